/*
 * Measures how much memory a picture's refused decode takes. The decode first runs in this
 * process, counting both resident growth and bytes made. Only when either count is over
 * PICTURE_REFUSED_MOST_GROWTH is it repeated in a separate decoder program built without the
 * sanitizers. That program gets the picture on its standard input and reports "growth shown" on
 * its standard output, both through memory files.
 */
#include "tests/support/RefusedDecodeGrowth.h"

#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/image/ImageDecode.h"
#include "tests/support/ResidentGrowth.h"

extern char** environ;

namespace test_support {
namespace {

// Keeps writing until every byte is out, retrying after EINTR; a write that fails or writes
// nothing returns false.
bool WriteWhole(int file, const uint8_t* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = write(file, data, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

// What the process printed ("GROWTH SHOWN"), or why it printed nothing.
DecodeGrowth ReadMeasure(int output, int status) {
  DecodeGrowth result;
  if (WIFSIGNALED(status)) {
    result.failure = "ended by signal " + std::to_string(WTERMSIG(status));
    return result;
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    result.failure = "ended with status " + std::to_string(WEXITSTATUS(status));
    return result;
  }
  char text[64] = {};
  long long growth = -1;
  int shown = 0;
  // The child's writes moved the file offset it shares with this descriptor, so pread reads from
  // offset 0 regardless. It reads at most 63 bytes, and the zeroed buffer keeps the text
  // terminated.
  if (pread(output, text, sizeof text - 1, 0) <= 0 || std::sscanf(text, "%lld %d", &growth, &shown) != 2) {
    result.failure = "printed no measure";
    return result;
  }
  result.growth = growth;
  result.shown = shown != 0;
  return result;
}

}  // namespace

DecodeGrowth RunWithoutSanitizers(const uint8_t* data, std::size_t size, const std::vector<std::string>& blocks) {
#ifndef PLAIN_DECODE_GROWTH
  static_cast<void>(data);
  static_cast<void>(size);
  static_cast<void>(blocks);
  return {false, -1, "this build has no decoders without the sanitizers"};
#else
  // Memory files, not pipes: neither side waits for the other, and a child
  // that ends early raises no SIGPIPE here.
  const int input = memfd_create("picture", MFD_CLOEXEC);
  const int output = memfd_create("growth", MFD_CLOEXEC);
  DecodeGrowth result{false, -1, "cannot make its memory files"};
  // The write left the offset at the end, and the child's standard input shares it, so it is
  // rewound to make the child read the picture from its first byte.
  if (input >= 0 && output >= 0 && WriteWhole(input, data, size) && lseek(input, 0, SEEK_SET) == 0) {
    std::vector<std::string> arguments{PLAIN_DECODE_GROWTH};
    // Arguments are the program's path, then "blocks" followed by the block names, added only when
    // names are given.
    if (!blocks.empty()) arguments.emplace_back("blocks");
    arguments.insert(arguments.end(), blocks.begin(), blocks.end());
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output, STDOUT_FILENO);
    pid_t child = 0;
    if (posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
      result.failure = std::string("cannot start ") + argv[0];
    } else {
      int status = 0;
      // A wait cut short by a signal is repeated until the child's status is collected.
      while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
      }
      result = ReadMeasure(output, status);
    }
    posix_spawn_file_actions_destroy(&actions);
  }
  if (input >= 0) close(input);
  if (output >= 0) close(output);
  return result;
#endif
}

DecodeGrowth MeasureRefusedDecode(const uint8_t* data, std::size_t size) {
  DecodeGrowth here;
  // The picture lives past the measure: freeing a large one is not its
  // decode.
  DecodedImage image;
  int64_t made = -1;
  here.growth =
      ResidentGrowthDuring([&] { made = BytesMadeDuring([&] { here.shown = DecodeImage(data, size, &image); }); });
  // A shown picture, or a measure that failed, is returned as it stands.
  if (here.shown || here.growth < 0) return here;
  if (here.growth <= PICTURE_REFUSED_MOST_GROWTH && made <= PICTURE_REFUSED_MOST_GROWTH) return here;
  return RunWithoutSanitizers(data, size);
}

}  // namespace test_support

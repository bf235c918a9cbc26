// The replacing write as its caller chooses it: flushed, the new file and
// then its folder reach the disk before it returns (the test interface's
// flush log names each flush), unflushed, the file is only renamed into
// place. Either way the new file keeps the permission bits of the file it
// replaces.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/PlatformFileBelow.h"
#include "platform/PlatformTest.h"
#include "tests/support/RestoreGlobals.h"
#include "tools/fixture/TempFolder.h"

namespace {

namespace fs = std::filesystem;

const char* const NEW_TEXT = "new text";

// Each entry point of the replacing write, replacing game/out.txt with
// NEW_TEXT (a copy copies game/source.txt, which holds it).
const struct {
  const char* name;
  std::function<bool(const std::string& game, PlatformReplaceFlush flush)> replace;
} WRITERS[] = {
    {"write below the folder",
     [](const std::string& game, PlatformReplaceFlush flush) {
       return PlatformWriteFileBelowReplacing(
           game, "out.txt", [](std::FILE* file) { return std::fputs(NEW_TEXT, file) >= 0; }, flush);
     }},
    {"write by path",
     [](const std::string& game, PlatformReplaceFlush flush) {
       return PlatformWriteFileReplacing(
           game + "/out.txt", [](std::FILE* file) { return std::fputs(NEW_TEXT, file) >= 0; }, flush);
     }},
    {"copy", [](const std::string& game,
                PlatformReplaceFlush flush) { return PlatformCopyFileBelow(game, "source.txt", "out.txt", flush); }},
};

const struct {
  const char* name;
  PlatformReplaceFlush flush;
} FLUSHES[] = {{"flushed", PLATFORM_REPLACE_FLUSHED}, {"unflushed", PLATFORM_REPLACE_UNFLUSHED}};

// The permission bits in octal, as "0644".
std::string ModeOf(const std::string& path) {
  char text[8];
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(fs::status(path).permissions()));
  return text;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A game folder with source.txt, and a flush log beside it (not in it).
class ReplacingWrite : public ::testing::Test {
 protected:
  ReplacingWrite() : folder_("replacing_write"), savedMask_(umask(022)) {
    folder_.Write("game/source.txt", NEW_TEXT);
    PlatformTestSettings settings = PlatformGetTestSettings();
    settings.flushLogPath = Log();
    PlatformSetTestSettings(settings);
  }
  ~ReplacingWrite() override { umask(savedMask_); }
  std::string Game() const { return folder_ / "game"; }
  std::string Log() const { return folder_ / "flush.log"; }

  fixture::TempFolder folder_;
  const mode_t savedMask_;
  const RestoreTestSettings restoreSettings_;
};

TEST_F(ReplacingWrite, OnlyAFlushedWriteFlushesTheFileAndThenItsFolder) {
  for (const auto& writer : WRITERS) {
    for (const auto& flush : FLUSHES) {
      SCOPED_TRACE(std::string(writer.name) + ", " + flush.name);
      for (const bool replacing : {false, true}) {
        fs::remove(Log());
        if (replacing) folder_.Write("game/out.txt", "old text");
        ASSERT_TRUE(writer.replace(Game(), flush.flush));
        EXPECT_EQ(ReadFile(folder_ / "game/out.txt"), NEW_TEXT);
        EXPECT_EQ(ReadFile(Log()), flush.flush == PLATFORM_REPLACE_FLUSHED ? "file out.txt\nfolder out.txt\n" : "");
        EXPECT_FALSE(fs::exists(folder_ / "game/out.txt.tmp"));
        EXPECT_FALSE(fs::exists(folder_ / "game/out.txt.copy"));
        fs::remove(folder_ / "game/out.txt");
      }
    }
  }
}

// With the umask at 022, as set above: a new file is made 0644; a replaced
// file's bits are set on the new one beyond what the umask lets through.
TEST_F(ReplacingWrite, TheNewFileKeepsTheReplacedFilesPermissionBits) {
  const struct {
    const char* name;
    int oldMode;  // -1: no file to replace
    const char* expected;
  } cases[] = {
      {"private", 0600, "0600"},     {"group writable", 0664, "0664"}, {"all writable", 0666, "0666"},
      {"group reads", 0640, "0640"}, {"executable", 0755, "0755"},     {"no file there", -1, "0644"},
  };
  const std::string out = folder_ / "game/out.txt";
  for (const auto& writer : WRITERS) {
    for (const auto& flush : FLUSHES) {
      for (const auto& c : cases) {
        SCOPED_TRACE(std::string(writer.name) + ", " + flush.name + ", " + c.name);
        fs::remove(out);
        if (c.oldMode >= 0) {
          folder_.Write("game/out.txt", "old text");
          fs::permissions(out, fs::perms(c.oldMode));
        }
        ASSERT_TRUE(writer.replace(Game(), flush.flush));
        EXPECT_EQ(ReadFile(out), NEW_TEXT);
        EXPECT_EQ(ModeOf(out), c.expected);
      }
    }
  }
}

}  // namespace

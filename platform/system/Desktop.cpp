// Handing a web address or a file to the desktop's default program. Only
// http and https addresses and files that exist are passed, as one argument
// of xdg-open (no shell), so the text cannot become a command or an option.
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <thread>

#include "platform/PlatformSystem.h"
#include "platform/PlatformTest.h"

extern char** environ;

namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    const char c = text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
    if (c != prefix[i]) return false;
  }
  return true;
}

bool HasControlCharacters(std::string_view text) {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return true;
  }
  return false;
}

// The argument for xdg-open, or empty when the target is refused.
std::string DesktopTarget(const std::string& pathOrUrl) {
  if (pathOrUrl.empty() || HasControlCharacters(pathOrUrl)) return {};
  if (StartsWithNoCase(pathOrUrl, "http://") || StartsWithNoCase(pathOrUrl, "https://")) return pathOrUrl;
  struct stat info {};
  if (stat(pathOrUrl.c_str(), &info) != 0) return {};
  if (pathOrUrl.front() == '/') return pathOrUrl;
  // Absolute, so that a name beginning with "-" is not read as an option.
  char folder[4096];
  if (getcwd(folder, sizeof folder) == nullptr) return {};
  return std::string(folder) + "/" + pathOrUrl;
}

}  // namespace

int32_t PlatformOpenWithDesktop(const std::string& pathOrUrl) {
  const std::string target = DesktopTarget(pathOrUrl);
  if (target.empty()) return -1;
  // Tests see what would have opened, without a program starting.
  if (const std::string& log = PlatformGetTestSettings().desktopLogPath; !log.empty()) {
    return PlatformAppendTestLogLine(log, target) ? 0 : -1;
  }
  std::string program = "xdg-open";
  char* argv[] = {program.data(), const_cast<char*>(target.c_str()), nullptr};
  pid_t child = 0;
  if (posix_spawnp(&child, "xdg-open", nullptr, nullptr, argv, environ) != 0) return -1;
  // Reap the helper whenever it ends, without holding up the game.
  std::thread([child] { waitpid(child, nullptr, 0); }).detach();
  return 0;
}

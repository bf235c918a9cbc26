// The platform's own log, "Log.txt" in the current folder (the game folder),
// kept only when the game asks for it; written like every file of the game
// folder, never through a link or into a pipe planted under its name.
#include <cstdio>

#include "platform/PlatformFile.h"
#include "platform/PlatformSystem.h"

namespace {

constexpr const char* LOG_FILE_NAME = "Log.txt";

bool gLogOn = false;
bool gLogStarted = false;  // each run starts a fresh log, later openings append
std::FILE* gLogFile = nullptr;

}  // namespace

void PlatformSetLogOutput(int32_t on) {
  gLogOn = on != 0;
  if (!gLogOn && gLogFile != nullptr) {
    std::fclose(gLogFile);
    gLogFile = nullptr;
  }
}

void PlatformWriteLog(std::string_view utf8Text) {
  if (!gLogOn) return;
  if (gLogFile == nullptr) {
    gLogFile = PlatformOpenFileForWriting(LOG_FILE_NAME, gLogStarted ? "ab" : "wb");
    if (gLogFile == nullptr) return;
    gLogStarted = true;
  }
  std::fwrite(utf8Text.data(), 1, utf8Text.size(), gLogFile);
  std::fflush(gLogFile);
}

// The platform's own log, "Log.txt", kept only when the game asks for it.
#include <cstdio>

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
    gLogFile = std::fopen(LOG_FILE_NAME, gLogStarted ? "abe" : "wbe");
    if (gLogFile == nullptr) return;
    gLogStarted = true;
  }
  std::fwrite(utf8Text.data(), 1, utf8Text.size(), gLogFile);
  std::fflush(gLogFile);
}

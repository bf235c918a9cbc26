// The program's entry point: for now a plain frame loop until the window is
// closed; the runtime core's start-up takes its place.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/PlatformSystem.h"
#include "platform/PlatformWindow.h"

namespace {

constexpr int32_t SCREEN_WIDTH = 640;
constexpr int32_t SCREEN_HEIGHT = 480;
constexpr int32_t FRAME_WAIT_MS = 16;

}  // namespace

int main(int argc, char** argv) {
  const std::string gameFolder = PlatformGetGameFolder(argc > 0 ? argv[0] : "", "Data/");
  if (chdir(gameFolder.c_str()) != 0) std::perror(gameFolder.c_str());
  PlatformSetScreenMode(SCREEN_WIDTH, SCREEN_HEIGHT, 32, 60);
  if (PlatformInit() != 0) {
    PlatformMessageBox("Error", "The game window could not be opened.", PLATFORM_MESSAGE_BOX_OK);
    return 1;
  }
  while (PlatformProcessMessages() == 0) {
    PlatformFlipScreen();
    PlatformWait(FRAME_WAIT_MS);
  }
  PlatformEnd();
  return 0;
}

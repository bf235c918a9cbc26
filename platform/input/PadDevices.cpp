#include "platform/input/PadDevices.h"

#include <SDL.h>
#include <dirent.h>
#include <sys/stat.h>

#include <string_view>

namespace {

constexpr const char* DEVICE_FOLDER = "/dev";

// The device folder's change time when pads last could not start.
bool gLooked = false;
timespec gLookedAt{};

bool SameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

}  // namespace

bool HasInputDeviceNodes(const std::string& deviceFolder) {
  DIR* dir = opendir(deviceFolder.c_str());
  if (dir == nullptr) return false;
  bool found = false;
  while (const dirent* entry = readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name == "input" || name.starts_with("hidraw")) {
      found = true;
      break;
    }
  }
  closedir(dir);
  return found;
}

bool EnsurePadSubsystem() {
  if (SDL_WasInit(SDL_INIT_JOYSTICK) != 0) return true;
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return false;
  struct stat folder {};
  if (stat(DEVICE_FOLDER, &folder) != 0) return false;
  if (gLooked && SameTime(folder.st_mtim, gLookedAt)) return false;
  // Optional: a machine without it still runs the game.
  if (HasInputDeviceNodes(DEVICE_FOLDER)) SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
  if (SDL_WasInit(SDL_INIT_JOYSTICK) != 0) return true;
  gLooked = true;
  gLookedAt = folder.st_mtim;
  return false;
}

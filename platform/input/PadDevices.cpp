#include "platform/input/PadDevices.h"

#include <SDL.h>
#include <dirent.h>
#include <sys/stat.h>

#include <string_view>

namespace {

constexpr const char* DEVICE_FOLDER = "/dev";
// A pad plugged in later is found within this time.
constexpr Uint64 LOOK_AGAIN_MS = 1000;

// When and at which change time of the device folder pads last could not start.
bool gLooked = false;
Uint64 gLookedTicks = 0;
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
  const Uint64 now = SDL_GetTicks64();
  if (gLooked && now - gLookedTicks < LOOK_AGAIN_MS) return false;
  struct stat folder {};
  if (stat(DEVICE_FOLDER, &folder) != 0) return false;
  if (gLooked && SameTime(folder.st_mtim, gLookedAt)) {
    gLookedTicks = now;
    return false;
  }
  // Optional: a machine without it still runs the game.
  if (HasInputDeviceNodes(DEVICE_FOLDER)) SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
  if (SDL_WasInit(SDL_INIT_JOYSTICK) != 0) return true;
  gLooked = true;
  gLookedTicks = now;
  gLookedAt = folder.st_mtim;
  return false;
}

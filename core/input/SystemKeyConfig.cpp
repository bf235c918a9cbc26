// The key configuration as the game reaches it: inside a Game_System record,
// gSystem unless another is given.
#include "core/Game_System.h"
#include "core/input/KeyConfig.h"

namespace {

Game_System& SystemOrLive(Game_System* system) { return system != nullptr ? *system : gSystem; }

}  // namespace

void SetKeyConfig(int32_t code, int32_t slot, bool keyboard, Game_System* system) {
  SetKeyConfig(SystemOrLive(system).keyConfig, code, slot, keyboard);
}

int32_t GetKeyConfig(int32_t slot, bool keyboard, Game_System* system) {
  return GetKeyConfig(SystemOrLive(system).keyConfig, slot, keyboard);
}

std::string GetKeyConfigText(int32_t slot, bool keyboard) {
  return GetKeyConfigText(gSystem.keyConfig, slot, keyboard);
}

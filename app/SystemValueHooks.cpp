/*
 * Adapts the game's globals (the map, the player, the interpreters, the sound manager and the font
 * cache) to the plain functions of a SystemValueLinks table. InstallSystemValueHooks fills the
 * table and hands it to InstallSystemValueLinks in one call. From then on the variable store reads
 * and changes these values through the table. The adapters keep no state of their own.
 */
#include "app/SystemValueHooks.h"

#include "app/DrawingRate.h"
#include "app/testplay/GraphicsReload.h"
#include "core/Globals.h"
#include "data/SystemValueLinks.h"
#include "interpreter/Game_Interpreter.h"
#include "interpreter/InterpreterFrame.h"
#include "interpreter/ProcessingLocation.h"
#include "map/Game_Map.h"
#include "map/Game_Player.h"
#include "presentation/FontCache.h"
#include "presentation/SoundManager.h"

namespace {

// A copy of the map's size, scroll and loop state at the moment of the call; each loop field
// becomes true for any nonzero value.
SystemMapView MapView() {
  SystemMapView view;
  view.present = gMap.HasMap();
  view.width = gMap.GetWidth();
  view.height = gMap.GetHeight();
  view.scrollX = gMap.scrollX;
  view.scrollY = gMap.scrollY;
  view.loopX = gMap.loopX != 0;
  view.loopY = gMap.loopY != 0;
  return view;
}

// Both scroll values go into the map as given.
void SetMapScroll(int32_t scrollX, int32_t scrollY) {
  gMap.scrollX = scrollX;
  gMap.scrollY = scrollY;
}

bool IsHeroMoving() { return gPlayer.CheckMoving(); }

// False when no main interpreter is found, as well as when the one found is idle.
bool IsMainInterpreterRunning() {
  const Game_Interpreter* main = FindMainInterpreter();
  return main != nullptr && main->IsRunning();
}

std::string RunningCallTrace() { return FormatCallTrace(RunningInterpreter(), false); }

void ChangeMusicVolume(int32_t kind, int32_t percent) { gSoundManager.ChangeMusicVolume(kind, percent); }
void ChangeMasterVolume(int32_t kind, int32_t percent) { gSoundManager.ChangeMasterVolume(kind, percent); }
int32_t MusicTempo(int32_t kind) { return gSoundManager.MusicTempo(kind); }
void SetMusicTempo(int32_t kind, int32_t percent) { gSoundManager.SetMusicTempo(kind, percent); }

void ClearFontCache() { gFontCache.Clear(); }
void SetFontFaceOfSlot(int32_t slot, const std::string& name) { SetFontFace(slot, name); }

}  // namespace

intptr_t WindowMessageHook(PlatformWindowHandle /*window*/, uint32_t message, uintptr_t wParam, intptr_t /*lParam*/) {
  // Any other system command, and every other message, leaves gWindowMaximized as it was.
  if (message == PLATFORM_WM_SYSCOMMAND) {
    if (wParam == PLATFORM_SC_MAXIMIZE) gWindowMaximized = 1;
    if (wParam == PLATFORM_SC_RESTORE) gWindowMaximized = 0;
  }
  return 0;
}

void InstallSystemValueHooks() {
  SystemValueLinks links;
  links.getMapView = MapView;
  links.setMapScroll = SetMapScroll;
  links.isHeroMoving = IsHeroMoving;
  links.isMainInterpreterRunning = IsMainInterpreterRunning;
  links.runningCallTrace = RunningCallTrace;
  links.changeMusicVolume = ChangeMusicVolume;
  links.changeMasterVolume = ChangeMasterVolume;
  links.getMusicTempo = MusicTempo;
  links.setMusicTempo = SetMusicTempo;
  links.clearFontCache = ClearFontCache;
  links.setFontFace = SetFontFaceOfSlot;
  // The drawing rate and the full graphics reload go into the table as they are, with no adapter.
  links.setDrawingRateLevel = SetDrawingRateLevel;
  links.reloadAllGraphics = ReloadAllGraphics;
  InstallSystemValueLinks(links);
}

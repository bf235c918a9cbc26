#pragma once
// What the system values and strings ask of the layers above the data: the
// map view, the hero, the main interpreter, the sound manager, the fonts and
// the application shell. The application installs these at
// start-up; a link left unset gives its value's neutral answer (0) and makes
// its write do nothing.
#include <cstdint>
#include <string>

// The current map as the scroll values see it; no map: present false.
struct SystemMapView {
  bool present = false;
  int32_t width = 0;    // tiles
  int32_t height = 0;   // tiles
  int32_t scrollX = 0;  // quarter pixels
  int32_t scrollY = 0;
  bool loopX = false;
  bool loopY = false;
};

struct SystemValueLinks {
  // Map and hero.
  SystemMapView (*getMapView)() = nullptr;
  void (*setMapScroll)(int32_t scrollX, int32_t scrollY) = nullptr;  // quarter pixels
  bool (*isHeroMoving)() = nullptr;
  // The event interpreter.
  bool (*isMainInterpreterRunning)() = nullptr;
  std::string (*runningCallTrace)() = nullptr;  // outermost first
  // Sound: kind 0 music, 1 background sound.
  void (*changeMusicVolume)(int32_t kind, int32_t percent) = nullptr;
  void (*changeMasterVolume)(int32_t kind, int32_t percent) = nullptr;
  int32_t (*getMusicTempo)(int32_t kind) = nullptr;
  void (*setMusicTempo)(int32_t kind, int32_t percent) = nullptr;
  // Fonts.
  void (*clearFontCache)() = nullptr;
  void (*setFontFace)(int32_t slot, const std::string& name) = nullptr;
  // The application shell: the drawing-rate level, and the reload of every
  // graphic after a switch of the screen mode.
  void (*setDrawingRateLevel)(int32_t level) = nullptr;
  void (*reloadAllGraphics)() = nullptr;
};

void InstallSystemValueLinks(const SystemValueLinks& links);
// The links in force (every one unset before an install).
const SystemValueLinks& SystemValueLinksInstalled();

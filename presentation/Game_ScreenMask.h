#pragma once
// The screen mask: the platform's per-pixel layer that, while in use, limits
// where later drawing shows. Map tiles, characters and pictures switch its use
// around their own drawing. One instance, gScreenMask.
#include <cstdint>

class Game_ScreenMask {
 public:
  // Only once the mask screen exists: 0 or -1 draws unmasked, 1 through the
  // mask; other values change nothing.
  void SetUse(int32_t state) const;

  int32_t created = 0;
};

extern Game_ScreenMask gScreenMask;

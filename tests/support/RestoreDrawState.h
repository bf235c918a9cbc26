#pragma once
// The platform's draw state (target, mask, blend mode, brightness, sampling)
// has no reader, so a test that draws cannot copy it: RestoreDrawState puts
// it back to the state the program starts with when it goes.
#include "platform/PlatformImage.h"

inline void ResetDrawState() {
  PlatformSetDrawScreen(DRAW_SCREEN_BACK);
  PlatformUseMaskScreen(0);
  PlatformSetBlendMode(BLEND_MODE_NONE, 255);
  PlatformSetDrawBright(255, 255, 255);
  PlatformSetDrawMode(DRAW_MODE_NEAREST);
}

class RestoreDrawState {
 public:
  RestoreDrawState() = default;
  ~RestoreDrawState() { ResetDrawState(); }
  RestoreDrawState(const RestoreDrawState&) = delete;
  RestoreDrawState& operator=(const RestoreDrawState&) = delete;
};

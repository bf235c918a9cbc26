#pragma once
// The draw state that every drawing operation reads: blend mode and its
// parameter, draw brightness and sampling.
#include <cstdint>

struct DrawState {
  int32_t blendMode = 0;
  uint32_t blendParam = 255;
  uint32_t brightRed = 255;
  uint32_t brightGreen = 255;
  uint32_t brightBlue = 255;
  bool bilinear = false;

  bool FullBright() const { return (brightRed & brightGreen & brightBlue) == 255; }
};

DrawState& CurrentDrawState();

#pragma once
// The mask screen as the compositor sees it.
#include <cstdint>
#include <vector>

struct MaskPlane {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> bits;  // 0 lets drawing through
};

// The mask screen while drawing is limited by it, else null.
const MaskPlane* ActiveMaskScreen();

#pragma once
// Where a picture's anchor point sits in its w x h box, measured from the
// top-left corner: 0 top-left, 1 centre, 2 bottom-left, 3 top-right,
// 4 bottom-right, 5 top-centre, 6 bottom-centre; any other code is top-left.
// Whole-pixel boxes halve by integer division.
#include <cstdint>

template <typename Number>
Number AnchorOffsetX(int32_t anchor, Number w) {
  switch (anchor) {
    case 1:
    case 5:
    case 6: return w / 2;
    case 3:
    case 4: return w;
    default: return 0;
  }
}

template <typename Number>
Number AnchorOffsetY(int32_t anchor, Number h) {
  switch (anchor) {
    case 1: return h / 2;
    case 2:
    case 4:
    case 6: return h;
    default: return 0;
  }
}

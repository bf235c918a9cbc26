#pragma once
// The number comparison of events: the conditions of number branches and the
// start conditions of common events and map-event pages.
#include <cstdint>

// 0 >, 1 >=, 2 ==, 3 <=, 4 <, 5 !=, 6 all bits of right set in left; any other
// comparison never holds.
inline bool CompareEventNumbers(int32_t comparison, int32_t left, int32_t right) {
  switch (comparison) {
    case 0: return left > right;
    case 1: return left >= right;
    case 2: return left == right;
    case 3: return left <= right;
    case 4: return left < right;
    case 5: return left != right;
    case 6: return (left & right) == right;
    default: return false;
  }
}

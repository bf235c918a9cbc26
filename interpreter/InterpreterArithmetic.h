#pragma once
// Arithmetic of event commands without undefined behaviour: the forms that
// have no limits wrap around in 32 bits, division by zero and INT_MIN / -1
// give the neutral results, and the limited forms clamp a 64-bit result.
#include <algorithm>
#include <cstdint>

inline int32_t WrapAdd(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
inline int32_t WrapSubtract(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
inline int32_t WrapMultiply(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}
inline int32_t WrapNegate(int32_t a) { return static_cast<int32_t>(0u - static_cast<uint32_t>(a)); }
// |INT_MIN| wraps to INT_MIN.
inline int32_t WrapAbs(int32_t a) { return a < 0 ? WrapNegate(a) : a; }

// a / b; a divisor of 0 counts as 1 (a stays), INT_MIN / -1 wraps to INT_MIN.
inline int32_t DivideOrKeep(int32_t a, int32_t b) {
  if (b == 0) return a;
  if (b == -1) return WrapNegate(a);
  return a / b;
}
// a mod b; a divisor of 0 counts as 1, so the remainder is 0 (as for -1).
inline int32_t RemainderOrZero(int32_t a, int32_t b) {
  if (b == 0 || b == -1) return 0;
  return a % b;
}

inline constexpr int64_t CALC_RESULT_LIMIT = 2000000000;
inline constexpr int32_t SIX_DIGIT_LIMIT = 999999;

// A 64-bit intermediate limited to -2000000000 ... 2000000000.
inline int32_t ClampCalcResult(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, -CALC_RESULT_LIMIT, CALC_RESULT_LIMIT));
}
// With the flag set, limited to -999999 ... 999999.
inline int32_t ClampToSixDigits(bool limit, int32_t value) {
  return limit ? std::clamp(value, -SIX_DIGIT_LIMIT, SIX_DIGIT_LIMIT) : value;
}

// x op= v for the eight assignments of the database commands (0 =, 1 +=,
// 2 -=, 3 *=, 4 /=, 5 remainder, 6 max, 7 min) in 32 bits with wrap-around;
// false for any other assignment, which stores nothing.
inline bool WrapAssign(int32_t assignment, int32_t& x, int32_t v) {
  switch (assignment) {
    case 0: x = v; return true;
    case 1: x = WrapAdd(x, v); return true;
    case 2: x = WrapSubtract(x, v); return true;
    case 3: x = WrapMultiply(x, v); return true;
    case 4: x = DivideOrKeep(x, v); return true;
    case 5: x = RemainderOrZero(x, v); return true;
    case 6: x = std::max(x, v); return true;
    case 7: x = std::min(x, v); return true;
    default: return false;
  }
}

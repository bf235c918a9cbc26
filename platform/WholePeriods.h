#pragma once
// Whole periods of a value, in one division: its floor quotient and
// remainder, and the value moved by whole periods into a range as a loop
// adding or taking one period a pass would move it. The cost stays the same
// however far the value lies (a drawn position on a looping map, say).
#include <cstdint>

// Division and remainder rounded towards minus infinity (b above 0): a
// position left of or above a map still falls in the tile it lies in.
constexpr int64_t FloorMod(int64_t a, int64_t b) {
  const int64_t r = a % b;
  return r < 0 ? r + b : r;
}
constexpr int64_t FloorDiv(int64_t a, int64_t b) { return (a - FloorMod(a, b)) / b; }

// value plus the fewest whole periods (period > 0) that bring it to at least floor.
constexpr int64_t RaiseByPeriods(int64_t value, int64_t floor, int64_t period) {
  return value >= floor ? value : floor + FloorMod(value - floor, period);
}

// value less the fewest whole periods (period > 0) that bring it to at most ceiling.
constexpr int64_t LowerByPeriods(int64_t value, int64_t ceiling, int64_t period) {
  return value <= ceiling ? value : ceiling - FloorMod(ceiling - value, period);
}

#pragma once
// A value moved by whole periods into a range, as a loop adding or taking
// one period a pass would move it, in one division: the cost stays the same
// however far the value lies (a drawn position on a looping map, say).
#include <cstdint>

// value plus the fewest whole periods (period > 0) that bring it to at least floor.
constexpr int64_t RaiseByPeriods(int64_t value, int64_t floor, int64_t period) {
  if (value >= floor) return value;
  return value + (floor - value + period - 1) / period * period;
}

// value less the fewest whole periods (period > 0) that bring it to at most ceiling.
constexpr int64_t LowerByPeriods(int64_t value, int64_t ceiling, int64_t period) {
  if (value <= ceiling) return value;
  return value - (value - ceiling + period - 1) / period * period;
}

#pragma once
// Values that change smoothly over a number of frames.
//
// Vocabulary. A change takes a value from its start to its target. A picture's
// main change (its shows, moves and erase) moves every pair on the picture's
// one timer: a pair is drawn as target + (start - target) * timer / total. An
// effect counts updates of its own: `left` of its `total` are still to run,
// and it is drawn as target - (target - start) * left / max(total, 1).
// Integers multiply first, in 64 bits, and truncate toward zero.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

// Where an effect counter stands: target - (target - start) * left / max(total, 1).
inline int32_t CountedEffectValue(int32_t target, int32_t start, int32_t left, int32_t total) {
  return static_cast<int32_t>(target - (static_cast<int64_t>(target) - start) * left / std::max(total, 1));
}

// A value of the main change: where it heads and where it set out from.
template <typename Value>
struct ChangePair {
  Value target{};
  Value start{};

  void Settle() { start = target; }
};

// An effect's change: values that set out together and share one count.
template <size_t N>
struct CountedChange {
  std::array<int32_t, N> target{};
  std::array<int32_t, N> start{};
  int32_t left = 0;
  int32_t total = 0;

  int32_t Current(size_t i = 0) const { return CountedEffectValue(target[i], start[i], left, total); }
  // Heads for new targets from the values drawn now, over frames updates.
  void Retarget(const std::array<int32_t, N>& to, int32_t frames) {
    for (size_t i = 0; i < N; ++i) {
      start[i] = Current(i);
      target[i] = to[i];
    }
    left = total = frames;
  }
  // One update; true when it ends the change.
  bool Step() { return left > 0 && --left < 1; }
  void Settle() { start = target; }
  // No change runs and every target is value.
  bool RestsAt(int32_t value) const {
    return left < 1 && std::all_of(target.begin(), target.end(), [value](int32_t v) { return v == value; });
  }
};

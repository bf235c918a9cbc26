#pragma once
// Values that change smoothly over a number of frames: pictures, screen tone
// and filters, the map zoom, a character's opacity.
//
// Vocabulary. A change takes a value from its start to its target. A picture's
// main change (its shows, moves and erase) moves every pair on the picture's
// one timer: a pair is drawn as target + (start - target) * timer / total. A
// counted change counts updates of its own: `left` of its `total` are still
// to run, and it is drawn as target - (target - start) * left / max(total, 1).
// Integers multiply first, in 64 bits, and truncate toward zero.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/Saturating.h"

// Where an effect counter stands: target - (target - start) * left / max(total, 1).
inline int32_t CountedEffectValue(int32_t target, int32_t start, int32_t left, int32_t total) {
  return static_cast<int32_t>(target - (static_cast<int64_t>(target) - start) * left / std::max(total, 1));
}

// The same, held to the 32-bit range: counters set straight from event
// values (below 0, or past their total) reach beyond it.
inline int32_t CountedValueHeld(int32_t target, int32_t start, int32_t left, int32_t total) {
  const int64_t value = target - (static_cast<int64_t>(target) - start) * left / std::max(total, 1);
  return SaturateToInt32(value);
}

// A count of frames left that a save brings, held to what a change's start
// and its frames make: from rest (the count of an ended change) up to its
// total. Past its total a count weighs the change beyond where it set out,
// below rest beyond its target, and the drawn value runs far off (a map
// zoomed to a dot, a screen of one colour). A total below rest leaves rest:
// a change started with fewer frames than none ends at once.
template <typename Value>
constexpr Value HeldSavedCount(Value left, Value total, Value rest) {
  return std::clamp(left, rest, std::max(total, rest));
}

// A value of the main change: where it heads and where it set out from.
template <typename Value>
struct ChangePair {
  Value target{};
  Value start{};

  void Settle() { start = target; }
};

// A counted change: values that set out together and share one count, all
// of one width (the width their save fields have).
template <size_t N, typename Value = int32_t>
struct CountedChange {
  std::array<Value, N> target{};
  std::array<Value, N> start{};
  Value left = 0;
  Value total = 0;

  Value Current(size_t i = 0) const { return static_cast<Value>(CountedEffectValue(target[i], start[i], left, total)); }
  Value CurrentHeld(size_t i = 0) const {
    return static_cast<Value>(CountedValueHeld(target[i], start[i], left, total));
  }
  // Heads for new targets from the values drawn now, over frames updates.
  void Retarget(const std::array<Value, N>& to, Value frames) {
    for (size_t i = 0; i < N; ++i) {
      start[i] = Current(i);
      target[i] = to[i];
    }
    StartCount(frames);
  }
  // Counts frames updates; fewer than none end the change at once, as a
  // picture's move of fewer ends, where counting from below 0 would weigh
  // the change beyond its target for good.
  void StartCount(Value frames) { left = total = std::max(frames, Value{0}); }
  // A loaded count held as HeldSavedCount holds it; an ended change counts 0.
  void HoldSavedCount() { left = ::HeldSavedCount(left, total, Value{0}); }
  // One update; true when it ends the change.
  bool Step() { return left > 0 && --left < 1; }
  void Settle() { start = target; }
  // No change runs and every target is value.
  bool RestsAt(Value value) const {
    return left < 1 && std::all_of(target.begin(), target.end(), [value](Value v) { return v == value; });
  }
};

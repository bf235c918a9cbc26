#include "core/Random.h"

#include "platform/PlatformWindow.h"

namespace {

constexpr uint64_t RANDOM_MULTIPLIER = 16807;
constexpr uint64_t RANDOM_MODULUS = 2147483647;
constexpr uint32_t RANDOM_REDRAW_ABOVE = 2000000000;

// Constant-initialised, so the first call may come from a static constructor.
uint32_t gSeed = 0;
bool gSeeded = false;

uint32_t ClockSeed() {
  // 0 is the generator's fixed point: a clock that reads 0 (a virtual test
  // clock at its start) must not make it the seed.
  const uint32_t ms = static_cast<uint32_t>(PlatformGetTimeMs());
  return ms != 0 ? ms : 1;
}

}  // namespace

int32_t Random(int32_t mode, int32_t value) {
  if (!gSeeded) {
    gSeed = ClockSeed();
    gSeeded = true;
  }
  if (mode == RANDOM_NEXT) {
    do {
      gSeed = static_cast<uint32_t>(gSeed * RANDOM_MULTIPLIER % RANDOM_MODULUS);
    } while (gSeed > RANDOM_REDRAW_ABOVE);
  } else if (mode == RANDOM_SET_SEED) {
    gSeed = static_cast<uint32_t>(value);
  }
  if (gSeed == 0) gSeed = ClockSeed();
  return static_cast<int32_t>(gSeed);
}

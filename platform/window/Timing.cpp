// Time and waiting. Under the test clock (GAME_TEST_CLOCK=virtual) time moves
// only by what the waits ask for, and they return at once.
#include <SDL.h>

#include <sched.h>
#include <algorithm>
#include <ctime>

#include "platform/PlatformTest.h"
#include "platform/PlatformWindow.h"
#include "platform/window/WindowState.h"

namespace platform_window {
namespace {

constexpr int64_t WAIT_SLICE_US = 10'000;

int64_t gVirtualUs = PLATFORM_VIRTUAL_CLOCK_START_US;

bool IsVirtual() { return PlatformGetTestSettings().virtualClock; }

int64_t MonotonicUs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1'000'000 + now.tv_nsec / 1'000;
}

void SleepUs(int64_t us) {
  timespec span{static_cast<time_t>(us / 1'000'000), static_cast<long>(us % 1'000'000) * 1'000};
  nanosleep(&span, nullptr);
}

// Waits up to us microseconds, returning early when an event arrives.
void WaitSlice(int64_t us) {
  if (us >= 1'000 && SDL_WasInit(SDL_INIT_EVENTS) != 0) {
    SDL_WaitEventTimeout(nullptr, static_cast<int>(us / 1'000));
  } else {
    SleepUs(us);
  }
}

void AdvanceVirtual(int64_t us) { gVirtualUs += std::max<int64_t>(us, 0); }

}  // namespace

void ResetVirtualClock() { gVirtualUs = PLATFORM_VIRTUAL_CLOCK_START_US; }

}  // namespace platform_window

using namespace platform_window;

int64_t PlatformGetTimeUs() { return IsVirtual() ? gVirtualUs : MonotonicUs(); }

int32_t PlatformGetTimeMs() {
  // Wraps at 32 bits, as the callers expect of a millisecond tick count.
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(PlatformGetTimeUs() / 1'000)));
}

int32_t PlatformWait(int32_t ms) {
  if (IsVirtual()) {
    AdvanceVirtual(static_cast<int64_t>(ms) * 1'000);
    return PlatformProcessMessages();
  }
  const int64_t deadline = MonotonicUs() + std::max<int64_t>(ms, 0) * 1'000;
  for (;;) {
    if (PlatformProcessMessages() != 0) return -1;
    const int64_t remaining = deadline - MonotonicUs();
    if (remaining <= 0) return 0;
    WaitSlice(std::min(remaining, WAIT_SLICE_US));
  }
}

int32_t PlatformSpinWaitUntilUs(int64_t untilUs) {
  if (IsVirtual()) {
    if (gVirtualUs <= untilUs) gVirtualUs = untilUs + 1;
    return PlatformProcessMessages();
  }
  for (;;) {
    if (PlatformProcessMessages() != 0) return -1;
    if (MonotonicUs() > untilUs) return 0;
  }
}

int32_t PlatformWaitKey() {
  // Under the test clock no one is there to press a key.
  if (IsVirtual() || SDL_WasInit(SDL_INIT_EVENTS) == 0) return PlatformProcessMessages();
  SDL_Event event;
  for (;;) {
    if (PlatformIsCloseRequested()) return -1;
    if (SDL_WaitEventTimeout(&event, static_cast<int>(WAIT_SLICE_US / 1'000)) == 0) continue;
    HandleEvent(event);
    // A held key's repeats are not a new press.
    if (event.type == SDL_KEYDOWN && event.key.repeat == 0) return PlatformIsCloseRequested() ? -1 : 0;
  }
}

void PlatformSleep(int32_t ms) {
  if (IsVirtual()) {
    AdvanceVirtual(static_cast<int64_t>(ms) * 1'000);
  } else if (ms <= 0) {
    sched_yield();
  } else {
    SleepUs(static_cast<int64_t>(ms) * 1'000);
  }
}

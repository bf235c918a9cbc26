#include "platform/image/UnfilledMemory.h"

#ifdef GAME_UNFILLED_PATTERNS
#include <atomic>
#include <cstring>

namespace {

// Pictures may be decoded on several threads while a test sets it.
std::atomic<int32_t> gUnfilledPattern{-1};

}  // namespace

void MarkUnfilled(void* at, std::size_t bytes) {
  const int32_t pattern = gUnfilledPattern.load(std::memory_order_relaxed);
  if (pattern >= 0 && bytes > 0) std::memset(at, pattern, bytes);
}

void SetUnfilledPattern(int32_t pattern) { gUnfilledPattern.store(pattern, std::memory_order_relaxed); }
#else
void MarkUnfilled(void*, std::size_t) {}
#endif

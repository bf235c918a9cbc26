/*
 * Records the largest single allocation made while a callback runs, using AddressSanitizer's
 * malloc hooks when the build has them and otherwise just running the callback and returning -1.
 * The hooks cannot be removed once installed, so gWatching switches them on only during the
 * callback, and gLargest holds the running maximum that the hook and the caller share.
 */
#include "LargestAllocation.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define IMAGE_TEST_ALLOCATOR_HOOKS 1
#endif
#elif defined(__SANITIZE_ADDRESS__)
#define IMAGE_TEST_ALLOCATOR_HOOKS 1
#endif

#ifdef IMAGE_TEST_ALLOCATOR_HOOKS
#include <sanitizer/allocator_interface.h>

#include <atomic>
#include <cstddef>
#endif

namespace image_test {

#ifdef IMAGE_TEST_ALLOCATOR_HOOKS
namespace {

// Hooks cannot be taken out again: they watch only while asked to.
std::atomic<bool> gWatching{false};
std::atomic<std::size_t> gLargest{0};

void OnAllocate(const volatile void*, std::size_t size) {
  if (!gWatching.load(std::memory_order_relaxed)) return;
  std::size_t seen = gLargest.load(std::memory_order_relaxed);
  // Retries until gLargest is at least size; a failed exchange reloads seen, so a larger value
  // stored by another thread ends the loop.
  while (size > seen && !gLargest.compare_exchange_weak(seen, size, std::memory_order_relaxed)) {
  }
}

void OnFree(const volatile void*) {}

}  // namespace

int64_t LargestAllocationDuring(const std::function<void()>& run) {
  // The function-local static installs the hooks once per process; a failed install falls back to
  // running without measuring.
  static const bool installed = __sanitizer_install_malloc_and_free_hooks(OnAllocate, OnFree) != 0;
  if (!installed) {
    run();
    return -1;
  }
  gLargest = 0;
  gWatching = true;
  run();
  gWatching = false;
  return static_cast<int64_t>(gLargest.load());
}
#else
int64_t LargestAllocationDuring(const std::function<void()>& run) {
  run();
  return -1;
}
#endif

}  // namespace image_test

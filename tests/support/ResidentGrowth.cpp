/*
 * Reads the process's memory figures from /proc/self/status and measures a function's run in two
 * ways. ResidentGrowthDuring resets the kernel's high-water mark through /proc/self/clear_refs,
 * reads VmRSS just before the run and VmHWM after it, and returns the rise. BytesMadeDuring, only
 * in an AddressSanitizer build, installs allocation hooks once and adds up each size allocated
 * while a flag is raised. Both still run the function when they cannot measure, so a caller's work
 * is never skipped.
 */
#include "tests/support/ResidentGrowth.h"

#include <atomic>
#include <cstdio>
#include <cstring>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// Set by either compiler's test for AddressSanitizer; it turns on the hooks below and the shadow
// estimate.
#define RESIDENT_GROWTH_SHADOW 1
#endif
#elif defined(__SANITIZE_ADDRESS__)
#define RESIDENT_GROWTH_SHADOW 1
#endif

#ifdef RESIDENT_GROWTH_SHADOW
#include <sanitizer/allocator_interface.h>
#endif

namespace test_support {
namespace {

// A field of /proc/self/status in bytes (the kernel gives kB); -1 if absent.
int64_t ReadStatusBytes(const char* field) {
  std::FILE* status = std::fopen("/proc/self/status", "r");
  if (status == nullptr) return -1;
  const std::size_t length = std::strlen(field);
  char line[256];
  int64_t bytes = -1;
  while (std::fgets(line, sizeof line, status) != nullptr) {
    long long kilobytes = 0;
    // The ':' check means a field only matches its exact name, not a longer name that starts the
    // same way.
    if (std::strncmp(line, field, length) == 0 && line[length] == ':' &&
        std::sscanf(line + length + 1, "%lld", &kilobytes) == 1) {
      // The kernel gives kB, so "VmRSS: 2048 kB" gives 2097152 bytes. The first matching line
      // wins.
      bytes = kilobytes * 1024;
      break;
    }
  }
  std::fclose(status);
  return bytes;
}

// Writing 5 sets the high-water mark to what is resident now.
bool ResetHighWaterMark() {
  std::FILE* file = std::fopen("/proc/self/clear_refs", "w");
  if (file == nullptr) return false;
  const bool written = std::fputs("5", file) >= 0;
  // Closing flushes the write, so a failed close also counts as a failed reset.
  return std::fclose(file) == 0 && written;
}

#ifdef RESIDENT_GROWTH_SHADOW
// Hooks cannot be taken out again: they count only while asked to.
std::atomic<bool> gCounting{false};
std::atomic<int64_t> gMadeBytes{0};

void OnAllocate(const volatile void*, std::size_t size) {
  if (gCounting.load(std::memory_order_relaxed))
    gMadeBytes.fetch_add(static_cast<int64_t>(size), std::memory_order_relaxed);
}

void OnFree(const volatile void*) {}
#endif

}  // namespace

int64_t ResidentGrowthDuring(const std::function<void()>& run) {
  if (!ResetHighWaterMark()) {
    run();
    return -1;
  }
  const int64_t before = ResidentBytes();
  run();
  const int64_t peak = ReadStatusBytes("VmHWM");
  if (before < 0 || peak < 0) return -1;
  // Clamped at 0, so the result is never negative.
  return peak > before ? peak - before : 0;
}

int64_t BytesMadeDuring(const std::function<void()>& run) {
#ifdef RESIDENT_GROWTH_SHADOW
  // The static installs the hooks once, on the first call. If that install fails, every later call
  // runs the function and returns -1.
  static const bool installed = __sanitizer_install_malloc_and_free_hooks(OnAllocate, OnFree) != 0;
  if (installed) {
    gMadeBytes = 0;
    gCounting = true;
    run();
    gCounting = false;
    return gMadeBytes.load();
  }
#endif
  run();
  return -1;
}

int64_t ResidentBytes() { return ReadStatusBytes("VmRSS"); }

int64_t SanitizerShadowBytes(std::size_t bytes) {
#ifdef RESIDENT_GROWTH_SHADOW
  // A 64 MiB block gives 8 MiB of shadow.
  return static_cast<int64_t>(bytes / 8);
#else
  static_cast<void>(bytes);
  return 0;
#endif
}

}  // namespace test_support

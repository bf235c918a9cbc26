#include "tests/support/ResidentGrowth.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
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
    if (std::strncmp(line, field, length) == 0 && line[length] == ':' &&
        std::sscanf(line + length + 1, "%lld", &kilobytes) == 1) {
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
  return std::fclose(file) == 0 && written;
}

#ifdef RESIDENT_GROWTH_SHADOW
// Blocks larger than this the sanitizer maps on their own, each with a
// shadow of its own; smaller ones share pages whose shadow is marked already.
constexpr std::size_t SANITIZER_OWN_MAPPING_BYTES = std::size_t{128} << 10;
// What the sanitizer's quarantine holds of freed blocks by default: a block
// freed beyond it is unmapped, its shadow with it.
constexpr int64_t SANITIZER_QUARANTINE_BYTES = int64_t{256} << 20;

// Hooks cannot be taken out again: they count only while asked to.
std::atomic<bool> gCounting{false};
std::atomic<int64_t> gMadeBytes{0};
std::atomic<int64_t> gLiveBytes{0};  // made less freed, while counting
std::atomic<int64_t> gMostLiveBytes{0};

void OnAllocate(const volatile void*, std::size_t size) {
  if (size <= SANITIZER_OWN_MAPPING_BYTES || !gCounting.load(std::memory_order_relaxed)) return;
  gMadeBytes.fetch_add(static_cast<int64_t>(size), std::memory_order_relaxed);
  const int64_t live =
      gLiveBytes.fetch_add(static_cast<int64_t>(size), std::memory_order_relaxed) + static_cast<int64_t>(size);
  int64_t most = gMostLiveBytes.load(std::memory_order_relaxed);
  while (live > most && !gMostLiveBytes.compare_exchange_weak(most, live, std::memory_order_relaxed)) {
  }
}

void OnFree(const volatile void* block) {
  if (!gCounting.load(std::memory_order_relaxed)) return;
  const std::size_t size = __sanitizer_get_allocated_size(const_cast<const void*>(block));
  if (size > SANITIZER_OWN_MAPPING_BYTES) gLiveBytes.fetch_sub(static_cast<int64_t>(size), std::memory_order_relaxed);
}

// The bytes whose shadow the sanitizer may hold at once of the blocks made
// while counting: every one made, but no more than those alive at most and
// a full quarantine of freed ones.
int64_t ShadowedBytes() { return std::min(gMadeBytes.load(), gMostLiveBytes.load() + SANITIZER_QUARANTINE_BYTES); }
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
  return peak > before ? peak - before : 0;
}

int64_t OwnResidentGrowthDuring(const std::function<void()>& run) {
#ifdef RESIDENT_GROWTH_SHADOW
  static const bool installed = __sanitizer_install_malloc_and_free_hooks(OnAllocate, OnFree) != 0;
  if (installed) {
    gMadeBytes = 0;
    gLiveBytes = 0;
    gMostLiveBytes = 0;
    gCounting = true;
    const int64_t growth = ResidentGrowthDuring(run);
    gCounting = false;
    if (growth < 0) return growth;
    return std::max<int64_t>(0, growth - SanitizerShadowBytes(static_cast<std::size_t>(ShadowedBytes())));
  }
#endif
  return ResidentGrowthDuring(run);
}

int64_t ResidentBytes() { return ReadStatusBytes("VmRSS"); }

int64_t SanitizerShadowBytes(std::size_t bytes) {
#ifdef RESIDENT_GROWTH_SHADOW
  return static_cast<int64_t>(bytes / 8);
#else
  static_cast<void>(bytes);
  return 0;
#endif
}

}  // namespace test_support

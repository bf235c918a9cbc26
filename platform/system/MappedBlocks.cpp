// Blocks mapped apart from the heap, at a huge-page boundary in whole huge
// pages, so that the kernel can back them with huge pages.
#include <sys/mman.h>

#include <cstdint>

#include "platform/PlatformMemory.h"

namespace {

constexpr size_t HUGE_PAGE_BYTES = size_t{2} << 20;

size_t RoundUpToHugePages(size_t bytes) { return (bytes + HUGE_PAGE_BYTES - 1) & ~(HUGE_PAGE_BYTES - 1); }

}  // namespace

void* PlatformMapBlock(size_t bytes) {
  if (bytes == 0 || bytes > SIZE_MAX - 2 * HUGE_PAGE_BYTES) return nullptr;
  const size_t mapped = RoundUpToHugePages(bytes);
  const size_t reserved = mapped + HUGE_PAGE_BYTES;
  void* area = mmap(nullptr, reserved, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (area == MAP_FAILED) return nullptr;
  const uintptr_t first = reinterpret_cast<uintptr_t>(area);
  const uintptr_t aligned = (first + HUGE_PAGE_BYTES - 1) & ~(HUGE_PAGE_BYTES - 1);
  if (aligned > first) munmap(area, aligned - first);
  const size_t tail = first + reserved - (aligned + mapped);
  if (tail > 0) munmap(reinterpret_cast<void*>(aligned + mapped), tail);
  void* block = reinterpret_cast<void*>(aligned);
  // Refused where the kernel has no huge pages: the block then has small ones.
  madvise(block, mapped, MADV_HUGEPAGE);
  return block;
}

void PlatformUnmapBlock(void* block, size_t bytes) {
  if (block != nullptr) munmap(block, RoundUpToHugePages(bytes));
}

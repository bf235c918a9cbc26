// SDL's large blocks (the window's framebuffer above all) in memory mapped
// apart and, where the kernel backs it so, in huge pages: the framebuffer is
// cleared when made and drawn all over at once, and a page fault for each of
// its hundreds of small pages costs more than drawing the frame itself. Small
// blocks stay with SDL's own allocator.
#include <SDL.h>
#include <sys/mman.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <mutex>

#include "platform/window/WindowState.h"

namespace platform_window {
namespace {

constexpr size_t HUGE_PAGE_BYTES = size_t{2} << 20;
// A 640 x 480 frame of 32-bit pixels and larger; below this the page faults
// of a block cost little.
constexpr size_t LARGE_BLOCK_BYTES = size_t{1} << 20;
constexpr size_t LARGE_BLOCK_SLOTS = 8;

struct LargeBlock {
  void* start = nullptr;
  size_t mapped = 0;  // whole huge pages
  size_t asked = 0;
};

std::mutex gLargeBlocksLock;
std::array<LargeBlock, LARGE_BLOCK_SLOTS> gLargeBlocks;
// SDL's own functions, for the small blocks and for any block made before
// these were installed.
SDL_malloc_func gSmallAllocate = nullptr;
SDL_calloc_func gSmallAllocateCleared = nullptr;
SDL_realloc_func gSmallReallocate = nullptr;
SDL_free_func gSmallRelease = nullptr;

size_t RoundUpToHugePages(size_t bytes) { return (bytes + HUGE_PAGE_BYTES - 1) & ~(HUGE_PAGE_BYTES - 1); }

// Whole huge pages at a huge-page boundary, or null.
void* MapHugePages(size_t mapped) {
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

// A large block in a free slot; null when there is none or mapping fails.
void* AllocateLarge(size_t bytes) {
  std::lock_guard<std::mutex> guard(gLargeBlocksLock);
  auto slot = std::find_if(gLargeBlocks.begin(), gLargeBlocks.end(),
                           [](const LargeBlock& block) { return block.start == nullptr; });
  if (slot == gLargeBlocks.end()) return nullptr;
  const size_t mapped = RoundUpToHugePages(bytes);
  void* start = MapHugePages(mapped);
  if (start != nullptr) *slot = LargeBlock{start, mapped, bytes};
  return start;
}

// The slot holding memory, or null for a small block.
LargeBlock* FindLarge(void* memory) {
  for (LargeBlock& block : gLargeBlocks) {
    if (block.start == memory) return &block;
  }
  return nullptr;
}

void* Allocate(size_t bytes) {
  if (bytes >= LARGE_BLOCK_BYTES) {
    if (void* block = AllocateLarge(bytes)) return block;
  }
  return gSmallAllocate(bytes);
}

void* AllocateCleared(size_t count, size_t size) {
  if (size != 0 && count >= LARGE_BLOCK_BYTES / size && count <= SIZE_MAX / size) {
    // Fresh mappings read as zero.
    if (void* block = AllocateLarge(count * size)) return block;
  }
  return gSmallAllocateCleared(count, size);
}

void Release(void* memory) {
  if (memory == nullptr) return;
  {
    std::lock_guard<std::mutex> guard(gLargeBlocksLock);
    if (LargeBlock* block = FindLarge(memory)) {
      munmap(block->start, block->mapped);
      *block = LargeBlock{};
      return;
    }
  }
  gSmallRelease(memory);
}

void* Reallocate(void* memory, size_t bytes) {
  size_t asked = 0;
  {
    std::lock_guard<std::mutex> guard(gLargeBlocksLock);
    if (LargeBlock* block = FindLarge(memory)) asked = block->asked;
  }
  // A small block stays small: its size is known only to its allocator.
  if (asked == 0 && (memory != nullptr || bytes < LARGE_BLOCK_BYTES)) return gSmallReallocate(memory, bytes);
  if (memory == nullptr) return Allocate(bytes);
  void* moved = Allocate(bytes);
  if (moved == nullptr) return nullptr;
  std::memcpy(moved, memory, std::min(asked, bytes));
  Release(memory);
  return moved;
}

}  // namespace

void InstallLargeBlockAllocator() {
  if (gSmallAllocate != nullptr) return;
  SDL_GetMemoryFunctions(&gSmallAllocate, &gSmallAllocateCleared, &gSmallReallocate, &gSmallRelease);
  if (SDL_SetMemoryFunctions(Allocate, AllocateCleared, Reallocate, Release) != 0) gSmallAllocate = nullptr;
}

}  // namespace platform_window

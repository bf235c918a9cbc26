// SDL's large blocks (the window's framebuffer above all) in memory mapped
// apart and, where the kernel backs it so, in huge pages: the framebuffer is
// cleared when made and drawn all over at once, and a page fault for each of
// its hundreds of small pages costs more than drawing the frame itself. Small
// blocks stay with SDL's own allocator.
#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <mutex>

#include "platform/PlatformMemory.h"
#include "platform/window/WindowState.h"

namespace platform_window {
namespace {

// A 640 x 480 frame of 32-bit pixels and larger; below this the page faults
// of a block cost little.
constexpr size_t LARGE_BLOCK_BYTES = size_t{1} << 20;
constexpr size_t LARGE_BLOCK_SLOTS = 8;

struct LargeBlock {
  void* start = nullptr;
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

// A large block in a free slot; null when there is none or mapping fails.
void* AllocateLarge(size_t bytes) {
  std::lock_guard<std::mutex> guard(gLargeBlocksLock);
  auto slot = std::find_if(gLargeBlocks.begin(), gLargeBlocks.end(),
                           [](const LargeBlock& block) { return block.start == nullptr; });
  if (slot == gLargeBlocks.end()) return nullptr;
  void* start = PlatformMapBlock(bytes);
  if (start != nullptr) *slot = LargeBlock{start, bytes};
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
      PlatformUnmapBlock(block->start, block->asked);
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

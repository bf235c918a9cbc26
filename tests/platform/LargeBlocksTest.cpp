// SDL's large blocks in memory of their own at huge-page boundaries: the
// window's framebuffer, and the blocks themselves through SDL's functions.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/PlatformWindow.h"
#include "platform/window/WindowState.h"

namespace {

constexpr uintptr_t HUGE_PAGE_BYTES = uintptr_t{2} << 20;
// SDL aligns its pixel blocks a little past the start of what it was given.
constexpr uintptr_t SDL_ALIGNMENT_SLACK = 4096;

uintptr_t OffsetInHugePage(const void* memory) { return reinterpret_cast<uintptr_t>(memory) % HUGE_PAGE_BYTES; }

}  // namespace

TEST(LargeBlocks, TheWindowFramebufferStartsAtAHugePage) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  PlatformSetScreenMode(640, 480, 32, 60);
  ASSERT_EQ(PlatformInit(), 0);
  SDL_Surface* surface = SDL_GetWindowSurface(PlatformGetMainWindow());
  ASSERT_NE(surface, nullptr);
  EXPECT_LT(OffsetInHugePage(surface->pixels), SDL_ALIGNMENT_SLACK);
  PlatformEnd();
}

TEST(LargeBlocks, SdlFunctionsKeepTheContentOfEveryBlock) {
  platform_window::InstallLargeBlockAllocator();
  const size_t large = size_t{3} << 20;
  auto* zeroed = static_cast<uint8_t*>(SDL_calloc(large, 1));
  ASSERT_NE(zeroed, nullptr);
  EXPECT_EQ(OffsetInHugePage(zeroed), 0u);
  EXPECT_EQ(std::vector<uint8_t>(zeroed, zeroed + large), std::vector<uint8_t>(large, 0));
  SDL_free(zeroed);

  struct Case {
    size_t from;
    size_t to;
  };
  // Large to larger and back to small, small to large, small to small.
  for (const Case& step : {Case{large, 2 * large}, Case{large, 100}, Case{100, large}, Case{100, 200}}) {
    auto* block = static_cast<uint8_t*>(SDL_malloc(step.from));
    ASSERT_NE(block, nullptr);
    for (size_t i = 0; i < step.from; ++i) block[i] = static_cast<uint8_t>(i * 7);
    auto* moved = static_cast<uint8_t*>(SDL_realloc(block, step.to));
    ASSERT_NE(moved, nullptr);
    const size_t kept = step.from < step.to ? step.from : step.to;
    for (size_t i = 0; i < kept; ++i) ASSERT_EQ(moved[i], static_cast<uint8_t>(i * 7)) << step.from << " " << i;
    std::memset(moved, 1, step.to);
    SDL_free(moved);
  }
}

// Showing the back buffer: a streaming texture stretched over the window, or
// letterboxed (aspect kept, black bars) in full screen. The flip also counts
// frames for the test interface and writes the screenshots it asks for.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/PlatformBackBuffer.h"
#include "platform/PlatformMovie.h"
#include "platform/PlatformSound.h"
#include "platform/PlatformTest.h"
#include "platform/PlatformWindow.h"
#include "platform/window/WindowState.h"

namespace platform_window {
namespace {

constexpr int32_t SCREENSHOT_PNG_LEVEL = 6;

int32_t gFlipCount = 0;

// The frame's place in an area of areaWidth x areaHeight.
PlatformRect FitFrame(int32_t areaWidth, int32_t areaHeight) {
  if (gWindow.windowed) return PlatformRect{0, 0, areaWidth, areaHeight};
  const double scale =
      std::min(static_cast<double>(areaWidth) / DrawingWidth(), static_cast<double>(areaHeight) / DrawingHeight());
  const int32_t width = static_cast<int32_t>(std::lround(DrawingWidth() * scale));
  const int32_t height = static_cast<int32_t>(std::lround(DrawingHeight() * scale));
  return PlatformRect{(areaWidth - width) / 2, (areaHeight - height) / 2, width, height};
}

void WriteTestScreenshots(int32_t frame) {
  for (const PlatformTestScreenshot& shot : PlatformGetTestSettings().screenshots) {
    if (shot.frame != frame) continue;
    if (!PlatformWritePng(shot.path.c_str(), PlatformGetBackBufferPixels(), SCREENSHOT_PNG_LEVEL)) {
      std::fprintf(stderr, "GAME_TEST_SCREENSHOT: cannot write %s\n", shot.path.c_str());
    }
  }
}

void Present() {
  if (gWindow.renderer == nullptr || !PrepareTexture()) return;
  const PlatformPixelView view = PlatformGetBackBufferPixels();
  if (view.pixels == nullptr) return;
  SDL_UpdateTexture(gWindow.texture, nullptr, view.pixels, view.stride * 4);
  SDL_SetTextureScaleMode(gWindow.texture,
                          gWindow.scalingFilter == SCALING_BILINEAR ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  int outputWidth = 0;
  int outputHeight = 0;
  if (SDL_GetRendererOutputSize(gWindow.renderer, &outputWidth, &outputHeight) != 0 || outputWidth < 1 ||
      outputHeight < 1) {
    return;
  }
  const PlatformRect frame = FitFrame(outputWidth, outputHeight);
  const SDL_Rect target{frame.x, frame.y, frame.width, frame.height};
  SDL_SetRenderDrawColor(gWindow.renderer, 0, 0, 0, 255);
  SDL_RenderClear(gWindow.renderer);
  SDL_RenderCopy(gWindow.renderer, gWindow.texture, nullptr, &target);
  SDL_RenderPresent(gWindow.renderer);
}

}  // namespace

bool PrepareTexture() {
  const PlatformPixelView view = PlatformGetBackBufferPixels();
  if (view.width < 1 || view.height < 1) return false;
  if (gWindow.texture != nullptr && gWindow.textureWidth == view.width && gWindow.textureHeight == view.height) {
    return true;
  }
  DestroyTexture();
  gWindow.texture = SDL_CreateTexture(gWindow.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                      view.width, view.height);
  if (gWindow.texture == nullptr) {
    std::fprintf(stderr, "Platform: no present texture: %s\n", SDL_GetError());
    return false;
  }
  SDL_SetTextureBlendMode(gWindow.texture, SDL_BLENDMODE_NONE);
  gWindow.textureWidth = view.width;
  gWindow.textureHeight = view.height;
  return true;
}

void DestroyTexture() {
  if (gWindow.texture != nullptr) SDL_DestroyTexture(gWindow.texture);
  gWindow.texture = nullptr;
  gWindow.textureWidth = 0;
  gWindow.textureHeight = 0;
}

void ResetFlipCount() { gFlipCount = 0; }

}  // namespace platform_window

using namespace platform_window;

namespace {

// Counts one frame for the test interface: screenshots and the frame limit.
int32_t CountTestFrame() {
  const int32_t frame = ++gFlipCount;
  WriteTestScreenshots(frame);
  return frame;
}

void EndAtTestFrameLimit(int32_t frame) {
  const int32_t limit = PlatformGetTestSettings().frameLimit;
  if (limit > 0 && frame >= limit) PlatformRequestClose();
}

}  // namespace

void PlatformFlipScreen() {
  const int32_t frame = CountTestFrame();
  PlatformRenderTestAudioFrame();
  Present();
  // Movie images show their next frame in the frame drawn now.
  PlatformUpdateMovies();
  EndAtTestFrameLimit(frame);
}

void PlatformShowBackBuffer() { Present(); }

void PlatformCountModalFrame() { EndAtTestFrameLimit(CountTestFrame()); }

int32_t PlatformGetFlipCount() { return gFlipCount; }

void PlatformSetScreenScalingFilter(int32_t filter, int32_t /*fitScaling: the present always fits*/) {
  gWindow.scalingFilter = filter;
}

PlatformRect PlatformGetPresentRect() {
  int width = DrawingWidth();
  int height = DrawingHeight();
  if (gWindow.window != nullptr) SDL_GetWindowSize(gWindow.window, &width, &height);
  return FitFrame(width, height);
}

namespace {

// floor(a * b / c) for c > 0, also for negative a.
int32_t ScaleFloor(int64_t a, int64_t b, int64_t c) {
  const int64_t product = a * b;
  return static_cast<int32_t>(product >= 0 ? product / c : -((-product + c - 1) / c));
}

}  // namespace

PlatformPoint PlatformWindowToDrawing(PlatformPoint window) {
  const PlatformRect frame = PlatformGetPresentRect();
  if (frame.width < 1 || frame.height < 1) return PlatformPoint{-1, -1};
  return PlatformPoint{ScaleFloor(window.x - frame.x, DrawingWidth(), frame.width),
                       ScaleFloor(window.y - frame.y, DrawingHeight(), frame.height)};
}

PlatformPoint PlatformDrawingToWindow(PlatformPoint drawing) {
  const PlatformRect frame = PlatformGetPresentRect();
  // The centre of the drawing pixel, so that the way back gives the same pixel.
  return PlatformPoint{frame.x + ScaleFloor(2 * int64_t{drawing.x} + 1, frame.width, 2 * int64_t{DrawingWidth()}),
                       frame.y + ScaleFloor(2 * int64_t{drawing.y} + 1, frame.height, 2 * int64_t{DrawingHeight()})};
}

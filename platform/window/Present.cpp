// Showing the back buffer: stretched over the window, or letterboxed (aspect
// kept, black bars) in full screen. The flip also counts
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
#include "platform/image/ImageStore.h"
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

// The back buffer's words read as the window surface's format: ours with the
// alpha byte ignored or kept. Another format is converted by the blit.
Uint32 FrameFormat(const SDL_Surface& window) {
  const Uint32 format = window.format->format;
  if (format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888) return format;
  return SDL_PIXELFORMAT_ARGB8888;
}

// The frame stretched into target: bilinear only between equal formats (the
// window formats above), nearest otherwise.
void BlitFrame(SDL_Surface& window, SDL_Rect target) {
  SDL_Surface& frame = *gWindow.frame;
  if (target.w == frame.w && target.h == frame.h) {
    SDL_BlitSurface(&frame, nullptr, &window, &target);
  } else if (gWindow.scalingFilter == SCALING_BILINEAR && frame.format->format == window.format->format) {
    SDL_SoftStretchLinear(&frame, nullptr, &window, &target);
  } else {
    SDL_BlitScaled(&frame, nullptr, &window, &target);
  }
}

// A windowed frame at the window's own size, in the word layout of the back
// buffer, needs no copy: the back buffer moves into the window's framebuffer.
bool ShowsFrameOneToOne(const SDL_Surface& window) {
  const Uint32 format = window.format->format;
  return gWindow.windowed && window.w == DrawingWidth() && window.h == DrawingHeight() &&
         window.pitch == window.w * static_cast<int>(sizeof(uint32_t)) &&
         (format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888);
}

bool BackBufferMade() { return PlatformGetBackBufferPixels().width > 0; }

// True when the frame now lives in the window's framebuffer; a back buffer
// not made yet is made there.
bool MoveFrameIntoWindow(SDL_Surface& window) {
  if (!ShowsFrameOneToOne(window)) return false;
  DestroyFrameSurface();
  auto* memory = static_cast<uint32_t*>(window.pixels);
  if (BackBufferMade()) {
    BackBufferBlock().pixels.Lend(memory);
  } else {
    MakeBackBufferIn(memory, window.w, window.h);
  }
  return true;
}

// SDL frees a framebuffer it has given up on the next SDL_GetWindowSurface,
// so the frame moves back into its own memory first.
int TakeFrameBackOnResize(void* /*data*/, SDL_Event* event) {
  if (event->type == SDL_WINDOWEVENT && event->window.event == SDL_WINDOWEVENT_SIZE_CHANGED &&
      gWindow.window != nullptr && event->window.windowID == SDL_GetWindowID(gWindow.window)) {
    TakeFrameFromWindow();
  }
  return 1;
}

void Present() {
  if (gWindow.window == nullptr) return;
  if (BackBufferBlock().pixels.IsLent()) {
    if (SDL_UpdateWindowSurface(gWindow.window) == 0) return;
    // The framebuffer was given up without a resize event: it is still
    // allocated until the surface is asked for again.
    TakeFrameFromWindow();
  }
  SDL_Surface* window = SDL_GetWindowSurface(gWindow.window);
  if (window == nullptr || window->w < 1 || window->h < 1) return;
  if (MoveFrameIntoWindow(*window)) {
    SDL_UpdateWindowSurface(gWindow.window);
    return;
  }
  if (!PrepareFrameSurface()) return;
  const PlatformRect frame = FitFrame(window->w, window->h);
  const SDL_Rect target{frame.x, frame.y, frame.width, frame.height};
  // Black bars where the frame leaves the window uncovered.
  if (target.x > 0 || target.y > 0 || target.w < window->w || target.h < window->h) {
    SDL_FillRect(window, nullptr, SDL_MapRGB(window->format, 0, 0, 0));
  }
  BlitFrame(*window, target);
  SDL_UpdateWindowSurface(gWindow.window);
}

}  // namespace

// The frame is drawn in the window's own framebuffer (shared memory under
// X11) when the window shows it one to one, and else copied there once a
// frame, scaled or letterboxed: no renderer, so
// no GL driver (tens of megabytes, and without a graphics card a software
// rasteriser with a thread per core) and no texture holding a second copy
// of the frame (PlatformInit asks SDL for a framebuffer without one). The
// frame loop paces itself, so no vertical sync.
bool PrepareFrameSurface() {
  SDL_Surface* window = SDL_GetWindowSurface(gWindow.window);
  if (window == nullptr) {
    std::fprintf(stderr, "Platform: no window surface: %s\n", SDL_GetError());
    return false;
  }
  const PlatformPixelView view = PlatformGetBackBufferPixels();
  if (view.width < 1 || view.height < 1) return false;
  const Uint32 format = FrameFormat(*window);
  SDL_Surface* frame = gWindow.frame;
  if (frame != nullptr && frame->pixels == view.pixels && frame->w == view.width && frame->h == view.height &&
      frame->pitch == view.stride * 4 && frame->format->format == format) {
    return true;
  }
  DestroyFrameSurface();
  // The surface only points at the back buffer's pixels, which it never writes.
  gWindow.frame = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(view.pixels), view.width, view.height, 32,
                                                     view.stride * 4, format);
  if (gWindow.frame == nullptr) {
    std::fprintf(stderr, "Platform: no frame surface: %s\n", SDL_GetError());
    return false;
  }
  SDL_SetSurfaceBlendMode(gWindow.frame, SDL_BLENDMODE_NONE);
  return true;
}

void DestroyFrameSurface() {
  if (gWindow.frame != nullptr) SDL_FreeSurface(gWindow.frame);
  gWindow.frame = nullptr;
}

bool AttachFrameToWindow() {
  SDL_Surface* window = SDL_GetWindowSurface(gWindow.window);
  if (window == nullptr || !MoveFrameIntoWindow(*window)) {
    if (!BackBufferMade()) PlatformResizeBackBuffer(DrawingWidth(), DrawingHeight());
    if (!PrepareFrameSurface()) return false;
  }
  SDL_AddEventWatch(TakeFrameBackOnResize, nullptr);
  return true;
}

void DetachFrameFromWindow() {
  SDL_DelEventWatch(TakeFrameBackOnResize, nullptr);
  DestroyFrameSurface();
  // The program ends after the window: copying the frame out would only
  // take memory at the last moment.
  BackBufferBlock().Reset(0, 0, 0);
}

void TakeFrameFromWindow() { BackBufferBlock().pixels.TakeBack(); }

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

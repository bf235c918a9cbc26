// The debug window: an SDL window of its own, drawn in software into its
// window surface. The view shows the text black on white with the game's
// glyph renderer; the scroll bars show where the view stands and jump there
// on a click; the wheel and the arrow and page keys scroll.
#include <SDL.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/PlatformDebugWindow.h"
#include "platform/font/FontTable.h"
#include "platform/font/TextLayout.h"
#include "platform/window/PlatformHooks.h"
#include "platform/window/WindowState.h"

namespace platform_window {
namespace {

constexpr int32_t WINDOW_WIDTH = 200;
constexpr int32_t WINDOW_HEIGHT = 480;
constexpr int32_t BAR = 12;           // scroll-bar thickness
constexpr int32_t VIEW_BOTTOM = 440;  // the view with its horizontal bar above the label row
// The view is 188 x 428 pixels, and the bars take the remaining strip on the right and below it.
constexpr int32_t VIEW_WIDTH = WINDOW_WIDTH - BAR;
constexpr int32_t VIEW_HEIGHT = VIEW_BOTTOM - BAR;
constexpr int32_t TEXT_MARGIN = 2;
constexpr int32_t FONT_SIZE = 12;
constexpr int32_t WHEEL_LINES = 3;
constexpr int32_t HORIZONTAL_STEP = 24;
constexpr int32_t MIN_THUMB = 10;
// The label row sits below the view and its horizontal bar, with the save button to its right.
constexpr SDL_Rect LABEL_RECT{0, 444, 141, 30};
constexpr SDL_Rect BUTTON_RECT{142, 445, 56, 30};

// Colours are in 0xAARRGGBB form, the same layout as pixels and as the ARGB8888 format used by the
// conversion in Redraw.
constexpr uint32_t WHITE = 0xFFFFFFFFu;
constexpr uint32_t BLACK = 0xFF000000u;
constexpr uint32_t FACE = 0xFFE0E0E0u;
constexpr uint32_t SHADOW = 0xFF808080u;
constexpr uint32_t THUMB = 0xFFA8A8A8u;

// State of the single debug window; everything is reset to these defaults when it opens or closes.
struct DebugWindow {
  SDL_Window* window = nullptr;
  PlatformDebugWindowSetup setup;
  std::string text;
  std::unique_ptr<platform_font::Font> font;
  // Measured size of the text in pixels, without TEXT_MARGIN; it drives scrolling and the thumb
  // sizes.
  int32_t contentWidth = 0;
  int32_t contentHeight = 0;
  int32_t scrollX = 0;
  int32_t scrollY = 0;
  // Set by clicks and scripted presses, and acted on and cleared only in RunDebugWindowActions.
  bool savePending = false;
  bool closePending = false;
  std::vector<uint32_t> pixels;  // WINDOW_WIDTH x WINDOW_HEIGHT, 0xAARRGGBB
};

DebugWindow gDebug;
// Returned by reference while the window is closed, so callers always get a reference that stays
// valid.
const std::string gNoText;
bool gObserverAdded = false;

bool Inside(const SDL_Rect& rect, int32_t x, int32_t y) {
  return x >= rect.x && y >= rect.y && x < rect.x + rect.w && y < rect.y + rect.h;
}

void Fill(const SDL_Rect& rect, uint32_t colour) {
  // Clips the rectangle to the window before filling row by row, so frames and text boxes may
  // reach the edges.
  const int32_t left = std::max(rect.x, 0);
  const int32_t right = std::min(rect.x + rect.w, WINDOW_WIDTH);
  const int32_t top = std::max(rect.y, 0);
  const int32_t bottom = std::min(rect.y + rect.h, WINDOW_HEIGHT);
  for (int32_t y = top; y < bottom; ++y) {
    std::fill(gDebug.pixels.begin() + y * WINDOW_WIDTH + left, gDebug.pixels.begin() + y * WINDOW_WIDTH + right,
              colour);
  }
}

void Frame(const SDL_Rect& rect, uint32_t topLeft, uint32_t bottomRight) {
  Fill({rect.x, rect.y, rect.w, 1}, topLeft);
  Fill({rect.x, rect.y, 1, rect.h}, topLeft);
  Fill({rect.x, rect.y + rect.h - 1, rect.w, 1}, bottomRight);
  Fill({rect.x + rect.w - 1, rect.y, 1, rect.h}, bottomRight);
}

// Black text over the pixels, darkened by each glyph's coverage, inside clip.
void DrawText(std::string_view text, int32_t x, int32_t y, const SDL_Rect& clip) {
  if (!gDebug.font) return;
  platform_font::ForEachGlyph(
      *gDebug.font, text, [&](char32_t, const platform_font::Glyph& glyph, int32_t penX, int32_t lineTop) {
        const platform_font::GlyphPlane& body = glyph.body;
        for (int32_t row = 0; row < body.height; ++row) {
          const int32_t py = y + lineTop + body.top + row;
          if (py < clip.y || py >= clip.y + clip.h) continue;
          for (int32_t column = 0; column < body.width; ++column) {
            const int32_t px = x + penX + body.left + column;
            if (px < clip.x || px >= clip.x + clip.w) continue;
            // Each glyph pixel scales the existing colour by 255 - coverage and forces full alpha;
            // for example, on white, coverage 255 gives black and coverage 128 gives 255*127/255 =
            // 127 grey.
            const uint32_t coverage = body.coverage[static_cast<size_t>(row * body.width + column)];
            uint32_t& pixel = gDebug.pixels[static_cast<size_t>(py * WINDOW_WIDTH + px)];
            const uint32_t keep = 255 - coverage;
            const uint32_t r = ((pixel >> 16) & 0xFF) * keep / 255;
            const uint32_t g = ((pixel >> 8) & 0xFF) * keep / 255;
            const uint32_t b = (pixel & 0xFF) * keep / 255;
            pixel = 0xFF000000u | (r << 16) | (g << 8) | b;
          }
        }
      });
}

// The farthest scroll that still shows the text's far edge plus its margin; for example, a content
// width of 300 gives 304 - 188 = 116, and narrower text gives 0.
int32_t MaxScrollX() { return std::max(0, gDebug.contentWidth + 2 * TEXT_MARGIN - VIEW_WIDTH); }
int32_t MaxScrollY() { return std::max(0, gDebug.contentHeight + 2 * TEXT_MARGIN - VIEW_HEIGHT); }

void ClampScroll() {
  gDebug.scrollX = std::clamp(gDebug.scrollX, 0, MaxScrollX());
  gDebug.scrollY = std::clamp(gDebug.scrollY, 0, MaxScrollY());
}

// The thumb of a bar of length track over content of a size with a view of
// visible pixels, scrolled by offset: its start and length along the track.
SDL_Point Thumb(int32_t track, int32_t content, int32_t visible, int32_t offset) {
  if (content <= visible) return {0, track};
  // A worked case: 1000 pixels of text make content 1004 over a 428 track, so the length is
  // 428*428/1004 = 182; at offset 288 of the 576 maximum, the start is 246*288/576 = 123.
  // MIN_THUMB keeps long text clickable.
  const int32_t length = std::max(MIN_THUMB, static_cast<int32_t>(int64_t{track} * visible / content));
  const int32_t start = static_cast<int32_t>(int64_t{track - length} * offset / std::max(1, content - visible));
  return {start, length};
}

void DrawScrollBars() {
  const SDL_Rect vertical{VIEW_WIDTH, 0, BAR, VIEW_HEIGHT};
  const SDL_Rect horizontal{0, VIEW_HEIGHT, VIEW_WIDTH, BAR};
  Fill(vertical, FACE);
  Fill(horizontal, FACE);
  Fill({VIEW_WIDTH, VIEW_HEIGHT, BAR, BAR}, FACE);
  const SDL_Point v = Thumb(VIEW_HEIGHT, gDebug.contentHeight + 2 * TEXT_MARGIN, VIEW_HEIGHT, gDebug.scrollY);
  const SDL_Point h = Thumb(VIEW_WIDTH, gDebug.contentWidth + 2 * TEXT_MARGIN, VIEW_WIDTH, gDebug.scrollX);
  // The point's x holds the thumb's start and y holds its length; the thumb is inset 2 pixels
  // inside the bar.
  Fill({VIEW_WIDTH + 2, v.x, BAR - 4, v.y}, THUMB);
  Fill({h.x, VIEW_HEIGHT + 2, h.y, BAR - 4}, THUMB);
}

void Redraw() {
  if (gDebug.window == nullptr) return;
  // Every redraw repaints all pixels from scratch, so the order below sets what lies on top. The
  // view frame is drawn over the text's edges, and the bars are drawn after it.
  gDebug.pixels.assign(static_cast<size_t>(WINDOW_WIDTH * WINDOW_HEIGHT), FACE);
  const SDL_Rect view{0, 0, VIEW_WIDTH, VIEW_HEIGHT};
  Fill(view, WHITE);
  DrawText(gDebug.text, TEXT_MARGIN - gDebug.scrollX, TEXT_MARGIN - gDebug.scrollY, view);
  Frame(view, SHADOW, WHITE);
  DrawScrollBars();
  Frame(LABEL_RECT, SHADOW, WHITE);
  // The label and the button text are clipped to their own boxes, so long strings are cut off
  // rather than spilling out.
  DrawText(gDebug.setup.label, LABEL_RECT.x + 2, LABEL_RECT.y + 8, LABEL_RECT);
  Frame(BUTTON_RECT, WHITE, BLACK);
  const int32_t labelWidth = gDebug.font ? platform_font::MeasureText(*gDebug.font, gDebug.setup.button) : 0;
  // Centres the button text; for example, a 40-pixel label starts at 142 + (56 - 40) / 2 = 150.
  DrawText(gDebug.setup.button, BUTTON_RECT.x + (BUTTON_RECT.w - labelWidth) / 2, BUTTON_RECT.y + 8, BUTTON_RECT);
  SDL_Surface* surface = SDL_GetWindowSurface(gDebug.window);
  // With no surface the pixels stay drawn here and reach the screen on the next redraw, such as an
  // expose event.
  if (surface == nullptr) return;
  // Converts the ARGB8888 buffer into whatever format the window surface uses.
  SDL_ConvertPixels(WINDOW_WIDTH, WINDOW_HEIGHT, SDL_PIXELFORMAT_ARGB8888, gDebug.pixels.data(), WINDOW_WIDTH * 4,
                    surface->format->format, surface->pixels, surface->pitch);
  SDL_UpdateWindowSurface(gDebug.window);
}

void ScrollBy(int32_t dx, int32_t dy) {
  gDebug.scrollX += dx;
  gDebug.scrollY += dy;
  // Every scroll path goes through this clamp, so callers may overshoot freely; End and Home rely
  // on that.
  ClampScroll();
  Redraw();
}

// Falls back to FONT_SIZE when no font was created, so scrolling and measuring still work without
// text.
int32_t LineHeight() { return gDebug.font ? gDebug.font->LineHeight() : FONT_SIZE; }

void HandleClick(int32_t x, int32_t y) {
  if (Inside(BUTTON_RECT, x, y)) {
    // The save only runs later, from RunDebugWindowActions, when the message loop calls it.
    gDebug.savePending = true;
  } else if (Inside({VIEW_WIDTH, 0, BAR, VIEW_HEIGHT}, x, y)) {
    // A click in the bar jumps proportionally rather than paging; for example, with a maximum of
    // 576, a click at y = 214 sets 576*214/428 = 288.
    gDebug.scrollY = static_cast<int32_t>(int64_t{MaxScrollY()} * y / VIEW_HEIGHT);
    // Applies the clamp and redraws the window without adding any offset.
    ScrollBy(0, 0);
  } else if (Inside({0, VIEW_HEIGHT, VIEW_WIDTH, BAR}, x, y)) {
    gDebug.scrollX = static_cast<int32_t>(int64_t{MaxScrollX()} * x / VIEW_WIDTH);
    ScrollBy(0, 0);
  }
}

void HandleKey(SDL_Keycode key) {
  // A page leaves one line of the previous view visible.
  const int32_t page = VIEW_HEIGHT - LineHeight();
  switch (key) {
    case SDLK_UP: ScrollBy(0, -LineHeight()); break;
    case SDLK_DOWN: ScrollBy(0, LineHeight()); break;
    case SDLK_PAGEUP: ScrollBy(0, -page); break;
    case SDLK_PAGEDOWN: ScrollBy(0, page); break;
    case SDLK_HOME: ScrollBy(-gDebug.scrollX, -gDebug.scrollY); break;
    // Adding the maximum to any current offset always clamps to the bottom.
    case SDLK_END: ScrollBy(0, MaxScrollY()); break;
    case SDLK_LEFT: ScrollBy(-HORIZONTAL_STEP, 0); break;
    case SDLK_RIGHT: ScrollBy(HORIZONTAL_STEP, 0); break;
    default: break;
  }
}

bool IsDebugWindowEvent(uint32_t windowId) {
  return gDebug.window != nullptr && windowId == SDL_GetWindowID(gDebug.window);
}

// Observers see every event in the program, so only events carrying this window's ID are handled.
// Once the window is closed, the null window makes every check fail.
void ObserveEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_WINDOWEVENT:
      if (!IsDebugWindowEvent(event.window.windowID)) return;
      // The close is only flagged here, and the setup's close action runs later in
      // RunDebugWindowActions.
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) gDebug.closePending = true;
      if (event.window.event == SDL_WINDOWEVENT_EXPOSED) Redraw();
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (IsDebugWindowEvent(event.button.windowID) && event.button.button == SDL_BUTTON_LEFT) {
        HandleClick(event.button.x, event.button.y);
      }
      break;
    case SDL_MOUSEWHEEL:
      if (IsDebugWindowEvent(event.wheel.windowID)) {
        // Wheel up (positive y) scrolls up three lines per notch, and a positive x scrolls right
        // by one step.
        ScrollBy(event.wheel.x * HORIZONTAL_STEP, -event.wheel.y * WHEEL_LINES * LineHeight());
      }
      break;
    case SDL_KEYDOWN:
      if (IsDebugWindowEvent(event.key.windowID)) HandleKey(event.key.keysym.sym);
      break;
    default: break;
  }
}

void MeasureContent() {
  gDebug.contentWidth = gDebug.font ? platform_font::MeasureText(*gDebug.font, gDebug.text) : 0;
  // The line count is the number of newlines plus one, so an empty text still counts as one line
  // high.
  const int32_t lines = static_cast<int32_t>(std::count(gDebug.text.begin(), gDebug.text.end(), '\n')) + 1;
  gDebug.contentHeight = lines * LineHeight();
}

}  // namespace

void RunDebugWindowActions() {
  // Taken before running: an action may close the window or handle messages.
  const PlatformDebugWindowAction save = gDebug.savePending ? gDebug.setup.save : nullptr;
  const PlatformDebugWindowAction close = gDebug.closePending ? gDebug.setup.close : nullptr;
  gDebug.savePending = false;
  gDebug.closePending = false;
  if (save != nullptr) {
    save();
    // Gives focus back to the main game window after the save.
    if (gWindow.window != nullptr) SDL_RaiseWindow(gWindow.window);
  }
  if (close != nullptr) close();
}

}  // namespace platform_window

using platform_window::gDebug;

PlatformWindowHandle PlatformOpenDebugWindow(const PlatformDebugWindowSetup& setup) {
  // Only one debug window can exist at a time; a second open, or a failure to start video, returns
  // null.
  if (gDebug.window != nullptr || !PlatformEnsureVideo()) return nullptr;
  // Clears any text, scroll position and pending flags left over from an earlier window.
  gDebug = platform_window::DebugWindow();
  gDebug.setup = setup;
  gDebug.window = SDL_CreateWindow(setup.title.c_str(), setup.x, setup.y, platform_window::WINDOW_WIDTH,
                                   platform_window::WINDOW_HEIGHT, SDL_WINDOW_SHOWN | SDL_WINDOW_SKIP_TASKBAR);
  if (gDebug.window == nullptr) return nullptr;
  // The font may be null; DrawText, LineHeight and MeasureContent each handle that case.
  gDebug.font = platform_font::Font::Create(
      platform_font::FontSpec{platform_font::DEFAULT_FACE, platform_window::FONT_SIZE, 0, 2, 0, false},
      platform_font::GlyphCacheCapacity());
  if (!platform_window::gObserverAdded) {
    // Kept for the whole run: removing it from inside the event loop would
    // disturb the loop's walk over the observers.
    PlatformAddEventObserver(platform_window::ObserveEvent);
    platform_window::gObserverAdded = true;
  }
  platform_window::MeasureContent();
  platform_window::Redraw();
  // Opening the debug window keeps keyboard focus on the main window.
  if (platform_window::gWindow.window != nullptr) SDL_RaiseWindow(platform_window::gWindow.window);
  return gDebug.window;
}

void PlatformCloseDebugWindow() {
  if (gDebug.window != nullptr) SDL_DestroyWindow(gDebug.window);
  // The event observer stays registered, but with a null window it ignores every event.
  gDebug = platform_window::DebugWindow();
}

bool PlatformIsDebugWindowOpen() { return gDebug.window != nullptr; }

void PlatformSetDebugWindowText(std::string_view utf8) {
  // Text is dropped while no window is open, so it must be set again after reopening.
  if (gDebug.window == nullptr) return;
  gDebug.text.assign(utf8);
  platform_window::MeasureContent();
  // New text scrolls to the bottom so that the newest lines are shown.
  gDebug.scrollY = platform_window::MaxScrollY();
  // Keeps scrollX in range when the new text is narrower than the old.
  platform_window::ClampScroll();
  platform_window::Redraw();
}

const std::string& PlatformGetDebugWindowText() {
  return gDebug.window != nullptr ? gDebug.text : platform_window::gNoText;
}

PlatformPoint PlatformGetDebugWindowScroll() { return {gDebug.scrollX, gDebug.scrollY}; }

void PlatformPressDebugWindowSave() {
  if (gDebug.window != nullptr) gDebug.savePending = true;
}

PlatformRect PlatformGetWindowFrameRect() {
  SDL_Window* window = platform_window::gWindow.window;
  if (window == nullptr) return {};
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  int top = 0;
  // The border sizes start at 0, so the window's own rectangle is returned when no border sizes
  // are filled in.
  int left = 0;
  int bottom = 0;
  int right = 0;
  SDL_GetWindowPosition(window, &x, &y);
  SDL_GetWindowSize(window, &width, &height);
  SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right);
  // Grows the client area outward by the decorations to give the outer frame.
  return {x - left, y - top, width + left + right, height + top + bottom};
}

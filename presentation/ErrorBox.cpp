/*
 * Draws an error report straight to the screen: a translucent dark band with the report's message,
 * location and detail written on it in white, presented at once with a screen flip. The overlay
 * font is set before any text is measured, because the width test that decides whether a text is
 * split uses the current font. The message and location may be split in two by SplitTextInHalves;
 * the detail is always drawn as one line.
 */
#include "presentation/ErrorBox.h"

#include <string_view>

#include "core/Globals.h"
#include "platform/PlatformFont.h"
#include "platform/PlatformImage.h"
#include "platform/PlatformWindow.h"
#include "presentation/ErrorBoxText.h"
#include "presentation/OverlayFont.h"

namespace {

constexpr int32_t ERROR_BOX_OPACITY = 240;
constexpr int32_t ERROR_BOX_TOP = 192;
constexpr int32_t ERROR_BOX_BOTTOM = 288;
constexpr int32_t ERROR_BOX_TEXT_X = 10;
constexpr int32_t ERROR_BOX_MESSAGE_Y = 200;
constexpr int32_t ERROR_BOX_LOCATION_Y = 234;
constexpr int32_t ERROR_BOX_DETAIL_Y = 260;
constexpr int32_t ERROR_BOX_SECOND_LINE_OFFSET = 10;

void DrawBoxLine(int32_t y, std::string_view text) {
  PlatformDrawText(ERROR_BOX_TEXT_X, y, text, PlatformGetColor(255, 255, 255), 0);
}

// A text wider than the screen goes on two lines, cut at half its length.
void DrawBoxText(int32_t y, const std::string& text) {
  // The width is measured in whatever font is current, so the call in ShowErrorBox must come after
  // SetOverlayFont.
  if (PlatformGetTextWidth(text) < gScreenWidth) {
    DrawBoxLine(y, text);
    return;
  }
  const TextHalves halves = SplitTextInHalves(text);
  DrawBoxLine(y, halves.first);
  // The second line sits 10 pixels lower: a message at 200 continues at 210 and a location at 234
  // at 244, both above the next text.
  DrawBoxLine(y + ERROR_BOX_SECOND_LINE_OFFSET, halves.second);
}

}  // namespace

// The detail is never split.
void ShowErrorBox(const std::string& message, const std::string& location, const std::string& detail) {
  SetOverlayFont();
  PlatformSetBlendMode(BLEND_MODE_ALPHA, ERROR_BOX_OPACITY);
  // The width is rounded down to a multiple of the screen scale: a width of 641 at scale 2 gives
  // 320 * 2 = 640.
  PlatformDrawBox(0, ERROR_BOX_TOP, gScreenWidth / gScreenScale * gScreenScale, ERROR_BOX_BOTTOM,
                  PlatformGetColor(0, 50, 0), 1);
  // The blend is reset after the band so that the texts are drawn fully opaque.
  PlatformSetBlendMode(BLEND_MODE_NONE, 255);
  PlatformSetDrawBright(255, 255, 255);
  DrawBoxText(ERROR_BOX_MESSAGE_Y, message);
  DrawBoxText(ERROR_BOX_LOCATION_Y, location);
  DrawBoxLine(ERROR_BOX_DETAIL_Y, detail);
  PlatformFlipScreen();
}

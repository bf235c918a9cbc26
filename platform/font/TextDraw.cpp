// Drawing texts through the compositor: each glyph is blended as one
// coloured image (its edge under its body), in the order of the text. Scaled
// and turned texts map every glyph through one affine map, each cut to its
// own quad.
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/PlatformFont.h"
#include "platform/font/FontTable.h"
#include "platform/font/TextLayout.h"
#include "platform/image/Compositor.h"

namespace platform_font {
namespace {

void DrawUnscaled(Font& font, int32_t x, int32_t y, std::string_view text, uint32_t colour, uint32_t edgeColour) {
  ForEachGlyph(font, text, [&](char32_t code, const Glyph&, int32_t penX, int32_t lineTop) {
    // The pointer comes from the font's tinted-glyph cache and is used at once, before the next
    // glyph is asked for, since a later addition can push this entry out. A width of 0 means the
    // glyph has no pixels (a space, say), so nothing is drawn.
    const TintedGlyph* tinted = font.GetTintedGlyph(code, colour, edgeColour);
    if (tinted->width <= 0) return;
    const TexelSource source{tinted->pixels.data(), tinted->width, tinted->width, tinted->height, true};
    CompositeRect(source, x + penX + tinted->left, y + lineTop + tinted->top, true);
  });
}

// textToTarget takes points of the text (unscaled pixels from its cell
// top-left) to the target.
void DrawMapped(Font& font, const AffineMap& textToTarget, std::string_view text, uint32_t colour,
                uint32_t edgeColour) {
  // The compositor samples by taking each covered target pixel back into the glyph, so it needs
  // the inverse. A map that cannot be inverted, such as a zero scale, draws nothing.
  AffineMap targetToText;
  if (!textToTarget.Invert(&targetToText)) return;
  const ClipBox clip = TargetClipBox();
  std::vector<Span> spans;
  ForEachGlyph(font, text, [&](char32_t code, const Glyph&, int32_t penX, int32_t lineTop) {
    const TintedGlyph* tinted = font.GetTintedGlyph(code, colour, edgeColour);
    if (tinted->width <= 0) return;
    // The glyph's box in text coordinates; its four corners mapped to the target give the quad it
    // covers.
    const double left = penX + tinted->left;
    const double top = lineTop + tinted->top;
    const double right = left + tinted->width;
    const double bottom = top + tinted->height;
    const PointF corners[4] = {textToTarget.Apply({left, top}), textToTarget.Apply({right, top}),
                               textToTarget.Apply({right, bottom}), textToTarget.Apply({left, bottom})};
    // Spans are refilled for each glyph. If none fall inside the clip, the glyph is off-target and
    // is skipped.
    spans.clear();
    RasterizeConvex(corners, 4, clip, spans);
    if (spans.empty()) return;
    // Taking left and top off the translation makes the map land in the glyph's own pixels. For
    // example, text point (left + 3, top + 2) becomes glyph pixel (3, 2).
    AffineMap targetToGlyph = targetToText;
    targetToGlyph.x0 -= left;
    targetToGlyph.y0 -= top;
    const TexelSource source{tinted->pixels.data(), tinted->width, tinted->width, tinted->height, true};
    CompositeMapped(source, targetToGlyph, spans, false, true);
  });
}

// Text point (centreX, centreY) to (x, y), scaled about it, then turned
// clockwise on the screen (y grows downwards).
AffineMap TextToTarget(double x, double y, double scaleX, double scaleY, double centreX, double centreY, double angle) {
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  AffineMap map;
  // Scaling comes before turning, so each scale multiplies its own column of the rotation.
  map.xx = scaleX * c;
  map.xy = -scaleY * s;
  map.yx = scaleX * s;
  map.yy = scaleY * c;
  // The translation is chosen so that the centre lands on (x, y). For example, with angle 0,
  // scaleX 2, centreX 10 and x 100, x0 is 80, and 2 * 10 + 80 gives 100.
  map.x0 = x - map.xx * centreX - map.xy * centreY;
  map.y0 = y - map.yx * centreX - map.yy * centreY;
  return map;
}

}  // namespace
}  // namespace platform_font

using namespace platform_font;

int32_t PlatformDrawText(int32_t x, int32_t y, std::string_view text, uint32_t colour, uint32_t edgeColour) {
  Font* font = DefaultFont();
  if (!font) return -1;
  DrawUnscaled(*font, x, y, text, colour, edgeColour);
  return 0;
}

int32_t PlatformDrawText(int32_t x, int32_t y, std::string_view text, uint32_t colour, uint32_t edgeColour,
                         int32_t handle) {
  Font* font = FindFont(handle);
  if (!font) return -1;
  DrawUnscaled(*font, x, y, text, colour, edgeColour);
  return 0;
}

int32_t PlatformDrawTextFormat(int32_t x, int32_t y, uint32_t colour, const char* format, ...) {
  if (!format) return -1;
  va_list arguments;
  va_start(arguments, format);
  va_list again;
  va_copy(again, arguments);
  // The first pass only measures. It uses up `arguments`, which is why `again` was copied
  // beforehand for the second pass.
  const int length = std::vsnprintf(nullptr, 0, format, arguments);
  va_end(arguments);
  std::string text(length > 0 ? static_cast<size_t>(length) : 0, '\0');
  // The size passed is one more than the text, so vsnprintf's terminating null fits in the
  // string's own end.
  if (length > 0) std::vsnprintf(text.data(), text.size() + 1, format, again);
  va_end(again);
  // A failed format still needs both lists ended first. Formatted text is drawn with the default
  // font and edge colour 0.
  if (length < 0) return -1;
  return PlatformDrawText(x, y, text, colour, 0);
}

int32_t PlatformDrawTextScaled(double x, double y, double scaleX, double scaleY, std::string_view text, uint32_t colour,
                               int32_t handle, uint32_t edgeColour) {
  Font* font = FindFont(handle);
  if (!font) return -1;
  DrawMapped(*font, TextToTarget(x, y, scaleX, scaleY, 0, 0, 0), text, colour, edgeColour);
  return 0;
}

int32_t PlatformDrawTextRotated(double x, double y, double scaleX, double scaleY, double centreX, double centreY,
                                double angle, std::string_view text, uint32_t colour, int32_t handle,
                                uint32_t edgeColour) {
  Font* font = FindFont(handle);
  if (!font) return -1;
  DrawMapped(*font, TextToTarget(x, y, scaleX, scaleY, centreX, centreY, angle), text, colour, edgeColour);
  return 0;
}

// Widths of texts and lengths of characters.
#include <algorithm>

#include "platform/PlatformFile.h"
#include "platform/PlatformFont.h"
#include "platform/font/FontTable.h"
#include "platform/font/TextLayout.h"

namespace platform_font {

int32_t MeasureText(Font& font, std::string_view text) {
  int32_t widest = 0;
  int32_t lineWidth = 0;
  int32_t lineTop = 0;
  // ForEachGlyph sets penX back to 0 at each "\n". So a line's width is the last glyph's pen
  // position plus its advance; advances 5 and 7 give 5 + 7 = 12. Empty text, or text with only
  // control characters, gives 0.
  ForEachGlyph(font, text, [&](char32_t, const Glyph& glyph, int32_t penX, int32_t top) {
    if (top != lineTop) {
      lineTop = top;
      lineWidth = 0;
    }
    lineWidth = penX + glyph.advance;
    widest = std::max(widest, lineWidth);
  });
  return widest;
}

}  // namespace platform_font

using namespace platform_font;

int32_t PlatformGetTextWidth(std::string_view text) {
  Font* font = DefaultFont();
  return font ? MeasureText(*font, text) : -1;
}

int32_t PlatformGetTextWidth(std::string_view text, int32_t handle) {
  Font* font = FindFont(handle);
  return font ? MeasureText(*font, text) : -1;
}

int32_t PlatformGetFontLineHeight(int32_t handle) {
  Font* font = FindFont(handle);
  return font ? font->LineHeight() : -1;
}

int32_t PlatformGetCharBytes(int32_t codePage, std::string_view text) {
  if (text.empty()) return 0;
  // For code page 65001 (UTF-8), an ill-formed sequence gives -1 instead of the length of the part
  // read as U+FFFD.
  if (codePage == 65001) {
    const Utf8Char read = ReadUtf8Char(text);
    return read.valid ? static_cast<int32_t>(read.length) : -1;
  }
  int bytes = 0;
  PlatformGetCharCode(text, codePage, &bytes);
  return bytes;
}

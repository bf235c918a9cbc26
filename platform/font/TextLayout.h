#pragma once
// Walking a text glyph by glyph: pen positions in whole pixels from the text's
// cell top-left. "\n" starts the next line one cell lower, "\r" and the other
// control characters take no room, ill-formed bytes read as U+FFFD.
#include <cstdint>
#include <string_view>

#include "platform/font/Font.h"
#include "platform/font/Utf8Reader.h"

namespace platform_font {

inline bool TakesNoRoom(char32_t code) { return code < 0x20 || code == 0x7F; }

// visit(char32_t code, const Glyph&, int32_t penX, int32_t lineTop) for
// every glyph. The glyph is valid only during the call (later glyphs may push
// it out of the cache).
template <typename Visit>
void ForEachGlyph(Font& font, std::string_view text, Visit&& visit) {
  int32_t penX = 0;
  int32_t lineTop = 0;
  while (!text.empty()) {
    const Utf8Char read = ReadUtf8Char(text);
    text.remove_prefix(read.length);
    if (read.code == '\n') {
      penX = 0;
      lineTop += font.LineHeight();
      continue;
    }
    if (TakesNoRoom(read.code)) continue;
    const Glyph* glyph = font.GetGlyph(read.code);
    visit(read.code, *glyph, penX, lineTop);
    penX += glyph->advance;
  }
}

// The widest line's sum of advances.
int32_t MeasureText(Font& font, std::string_view text);

}  // namespace platform_font

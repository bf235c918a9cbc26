#pragma once
// The glyphs of one font, least recently used first out.
#include <cstddef>
#include <list>
#include <unordered_map>
#include <utility>

#include "platform/font/Glyph.h"

namespace platform_font {

class GlyphCache {
 public:
  explicit GlyphCache(size_t capacity) : capacity_(capacity < 1 ? 1 : capacity) {}

  // The glyph of the code point, now the most recently used; null when absent.
  const Glyph* Find(char32_t code);
  // Keeps the glyph, dropping the least recently used one when full. The
  // pointer is valid until capacity more glyphs have been added.
  const Glyph* Add(char32_t code, Glyph glyph);
  size_t Size() const { return index_.size(); }

 private:
  using Entry = std::pair<char32_t, Glyph>;
  size_t capacity_;
  std::list<Entry> order_;  // most recently used first
  std::unordered_map<char32_t, std::list<Entry>::iterator> index_;
};

}  // namespace platform_font

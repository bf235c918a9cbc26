#pragma once
// Least-recently-used caches of a font's glyphs.
#include <cstddef>
#include <functional>
#include <list>
#include <unordered_map>
#include <utility>

#include "platform/font/Glyph.h"

namespace platform_font {

template <typename Key, typename Value, typename Hash = std::hash<Key>>
class LruCache {
 public:
  explicit LruCache(size_t capacity) : capacity_(capacity < 1 ? 1 : capacity) {}

  // The value of the key, now the most recently used; null when absent.
  const Value* Find(const Key& key) {
    const auto found = index_.find(key);
    if (found == index_.end()) return nullptr;
    if (found->second != order_.begin()) order_.splice(order_.begin(), order_, found->second);
    return &found->second->second;
  }

  // Keeps the value, dropping the least recently used one when full. The
  // pointer is valid until capacity more values have been added.
  const Value* Add(const Key& key, Value value) {
    if (const auto found = index_.find(key); found != index_.end()) {
      found->second->second = std::move(value);
      order_.splice(order_.begin(), order_, found->second);
      return &order_.front().second;
    }
    if (index_.size() >= capacity_) {
      index_.erase(order_.back().first);
      order_.pop_back();
    }
    order_.emplace_front(key, std::move(value));
    index_.emplace(key, order_.begin());
    return &order_.front().second;
  }

  size_t Size() const { return index_.size(); }

 private:
  using Entry = std::pair<Key, Value>;
  size_t capacity_;
  std::list<Entry> order_;  // most recently used first
  std::unordered_map<Key, typename std::list<Entry>::iterator, Hash> index_;
};

using GlyphCache = LruCache<char32_t, Glyph>;

// A glyph in colours: its edge (in the edge colour) under its body, as
// premultiplied 0xAARRGGBB pixels over the edge's area (the body's without an
// edge).
struct TintedGlyph {
  int32_t left = 0;
  int32_t top = 0;
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint32_t> pixels;
};

struct TintKey {
  char32_t code;
  uint32_t colour;
  uint32_t edgeColour;

  bool operator==(const TintKey&) const = default;
};

struct TintKeyHash {
  size_t operator()(const TintKey& key) const {
    return std::hash<uint64_t>()((uint64_t{key.code} << 32) ^ (uint64_t{key.colour} << 8) ^ key.edgeColour);
  }
};

using TintedGlyphCache = LruCache<TintKey, TintedGlyph, TintKeyHash>;

// The glyph's coverage in the colours.
TintedGlyph TintGlyph(const Glyph& glyph, uint32_t colour, uint32_t edgeColour);

}  // namespace platform_font

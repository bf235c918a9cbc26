/*
 * A least-recently-used glyph cache: order_ lists entries newest first and index_ maps each code
 * to its list node, so Find and Add move the entry to the front.
 */
#include "platform/font/GlyphCache.h"

namespace platform_font {

const Glyph* GlyphCache::Find(char32_t code) {
  const auto found = index_.find(code);
  if (found == index_.end()) return nullptr;
  if (found->second != order_.begin()) order_.splice(order_.begin(), order_, found->second);
  return &found->second->second;
}

const Glyph* GlyphCache::Add(char32_t code, Glyph glyph) {
  if (const auto found = index_.find(code); found != index_.end()) {
    found->second->second = std::move(glyph);
    order_.splice(order_.begin(), order_, found->second);
    return &order_.front().second;
  }
  // When full, the back entry is dropped, and pointers returned for it are no longer valid.
  if (index_.size() >= capacity_) {
    index_.erase(order_.back().first);
    order_.pop_back();
  }
  order_.emplace_front(code, std::move(glyph));
  index_.emplace(code, order_.begin());
  return &order_.front().second;
}

}  // namespace platform_font

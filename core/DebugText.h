#pragma once
// The debug text: lines in the data's code page, each ending in "\r\n" (a
// line here is everything up to and including a line feed; the last one may
// still be open). It holds at most its bound: an append that would pass it
// drops the oldest whole lines first, and a last line longer than the bound
// alone keeps its newest bytes.
//
// The held text is buffer_ from start_ on. Dropped lines only move start_;
// the bytes before it are given back once they make a quarter of the bound,
// so each byte appended is moved a few times at most, however the lines come.
#include <cstddef>
#include <string>
#include <string_view>

inline constexpr size_t DEBUG_TEXT_MAX_BYTES = size_t{64} << 20;

class Game_DebugText {
 public:
  Game_DebugText() = default;
  // A text of another bound (at least 1 byte), for tests.
  explicit Game_DebugText(size_t maxBytes) : maxBytes_(maxBytes) {}

  void Append(std::string_view bytes);
  void Clear();
  std::string_view View() const { return std::string_view(buffer_).substr(start_); }
  bool Empty() const { return start_ == buffer_.size(); }

 private:
  // Where the held text followed by bytes would start to hold the bound.
  size_t KeptFrom(std::string_view bytes) const;

  size_t maxBytes_ = DEBUG_TEXT_MAX_BYTES;
  size_t start_ = 0;
  std::string buffer_;
};

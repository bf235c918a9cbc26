#include "core/DebugText.h"

// The position in the held text followed by bytes from which the rest holds
// the bound: the first line start at or after the least cut, or the least cut
// itself when no line starts there before the end (the last line alone is too
// long).
size_t Game_DebugText::KeptFrom(std::string_view bytes) const {
  const std::string_view held = View();
  const size_t total = held.size() + bytes.size();
  if (total <= maxBytes_) return 0;
  const size_t least = total - maxBytes_;
  // A line starts after each line feed: the first feed from least - 1 on
  // gives the first line start from the least cut on.
  const size_t searchFrom = least - 1;
  size_t feed = std::string_view::npos;
  if (searchFrom < held.size()) feed = held.find('\n', searchFrom);
  if (feed == std::string_view::npos) {
    const size_t found = bytes.find('\n', searchFrom < held.size() ? 0 : searchFrom - held.size());
    if (found != std::string_view::npos) feed = held.size() + found;
  }
  return feed != std::string_view::npos && feed + 1 < total ? feed + 1 : least;
}

void Game_DebugText::Append(std::string_view bytes) {
  const size_t held = buffer_.size() - start_;
  const size_t from = KeptFrom(bytes);
  if (from >= held) {
    buffer_.assign(bytes.substr(from - held));
    start_ = 0;
    return;
  }
  start_ += from;
  if (start_ >= maxBytes_ / 4) {
    buffer_.erase(0, start_);
    start_ = 0;
  }
  buffer_.append(bytes);
}

void Game_DebugText::Clear() {
  buffer_.clear();
  start_ = 0;
}

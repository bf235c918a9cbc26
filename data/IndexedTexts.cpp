/*
 * Implements the list as one byte string plus a vector of running end offsets: text i runs from
 * the previous end (or 0) to ends_[i]. Reads slice the bytes without copying, Set splices the
 * bytes and shifts every later end, and empty texts added by InsertEmpty or a growing resize take
 * no bytes, only an end equal to their start.
 */
#include "data/IndexedTexts.h"

IndexedTexts::IndexedTexts(std::initializer_list<std::string_view> texts) {
  for (const std::string_view text : texts) push_back(text);
}

IndexedTexts::IndexedTexts(const std::vector<std::string>& texts) {
  for (const std::string& text : texts) push_back(text);
}

std::string_view IndexedTexts::operator[](size_t index) const {
  const uint32_t start = StartOf(index);
  return std::string_view(bytes_).substr(start, ends_[index] - start);
}

void IndexedTexts::Set(size_t index, std::string_view text) {
  const uint32_t start = StartOf(index);
  const uint32_t oldLength = ends_[index] - start;
  bytes_.replace(start, oldLength, text);
  // The texts after it move by the difference (unsigned wrap-around adds a
  // negative one).
  const uint32_t delta = static_cast<uint32_t>(text.size()) - oldLength;
  // Starting at index moves this text's own end too; for example, ends {3,7} with text 0 going
  // from "abc" to "a" gives delta -2 and ends {1,5}.
  for (size_t i = index; i < ends_.size(); ++i) ends_[i] += delta;
}

void IndexedTexts::push_back(std::string_view text) {
  bytes_.append(text);
  ends_.push_back(static_cast<uint32_t>(bytes_.size()));
}

void IndexedTexts::InsertEmpty(size_t index, size_t count) {
  // Each new end equals the start of the text now at index, so the new texts span zero bytes and
  // no later end moves.
  ends_.insert(ends_.begin() + static_cast<std::ptrdiff_t>(index), count, StartOf(index));
}

void IndexedTexts::resize(size_t count) {
  if (count < ends_.size()) {
    // Cutting at the start of text count drops exactly the bytes of the removed texts.
    bytes_.resize(StartOf(count));
    ends_.resize(count);
  } else {
    ends_.resize(count, static_cast<uint32_t>(bytes_.size()));
  }
}

void IndexedTexts::assign(size_t count, std::string_view text) {
  clear();
  for (size_t i = 0; i < count; ++i) push_back(text);
}

void IndexedTexts::clear() {
  bytes_.clear();
  ends_.clear();
}

std::vector<std::string> IndexedTexts::ToVector() const {
  std::vector<std::string> texts;
  texts.reserve(size());
  for (size_t i = 0; i < size(); ++i) texts.emplace_back((*this)[i]);
  return texts;
}

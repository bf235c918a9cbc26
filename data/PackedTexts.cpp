#include "data/PackedTexts.h"

namespace {

// Counts are stored in 7-bit groups, low group first, the high bit set on
// every byte but the last: a text shorter than 128 bytes takes one byte for
// its length, and so does the count of a list of fewer than 128 texts.
constexpr uint8_t GROUP_BITS = 7;
constexpr uint8_t GROUP_MASK = 0x7F;
constexpr uint8_t MORE_FOLLOWS = 0x80;
constexpr size_t MAX_COUNT_BYTES = 5;

// The bytes of a count, built in a small buffer.
struct EncodedCount {
  char bytes[MAX_COUNT_BYTES];
  size_t size = 0;

  explicit EncodedCount(uint32_t count) {
    while (count > GROUP_MASK) {
      bytes[size++] = static_cast<char>((count & GROUP_MASK) | MORE_FOLLOWS);
      count >>= GROUP_BITS;
    }
    bytes[size++] = static_cast<char>(count);
  }
  std::string_view View() const { return std::string_view(bytes, size); }
};

}  // namespace

PackedTexts::PackedTexts(std::initializer_list<std::string_view> texts) {
  for (std::string_view text : texts) push_back(text);
}

uint32_t PackedTexts::ReadCount(size_t& offset) const {
  uint32_t count = 0;
  for (uint8_t shift = 0;; shift += GROUP_BITS) {
    const auto byte = static_cast<uint8_t>(bytes_[offset++]);
    count |= static_cast<uint32_t>(byte & GROUP_MASK) << shift;
    if ((byte & MORE_FOLLOWS) == 0) return count;
  }
}

void PackedTexts::WriteListCount(uint32_t count) {
  size_t end = 0;
  ReadCount(end);
  bytes_.replace(0, end, EncodedCount(count).View());
}

uint32_t PackedTexts::size() const {
  size_t offset = 0;
  return bytes_.empty() ? 0 : ReadCount(offset);
}

size_t PackedTexts::OffsetOf(uint32_t index) const {
  size_t offset = 0;
  ReadCount(offset);
  for (uint32_t i = 0; i < index; ++i) {
    const uint32_t length = ReadCount(offset);
    offset += length;
  }
  return offset;
}

std::string_view PackedTexts::operator[](uint32_t index) const {
  size_t offset = OffsetOf(index);
  const uint32_t length = ReadCount(offset);
  return std::string_view(bytes_).substr(offset, length);
}

void PackedTexts::Set(uint32_t index, std::string_view text) {
  const size_t start = OffsetOf(index);
  size_t offset = start;
  const uint32_t length = ReadCount(offset);
  const EncodedCount newLength(static_cast<uint32_t>(text.size()));
  std::string replacement;
  replacement.reserve(newLength.size + text.size());
  replacement.append(newLength.View()).append(text);
  bytes_.replace(start, offset - start + length, replacement);
}

void PackedTexts::push_back(std::string_view text) {
  const uint32_t count = size();
  if (bytes_.empty()) bytes_.append(EncodedCount(0).View());
  bytes_.append(EncodedCount(static_cast<uint32_t>(text.size())).View()).append(text);
  WriteListCount(count + 1);
}

void PackedTexts::resize(uint32_t count) {
  const uint32_t old = size();
  if (count == 0) {
    bytes_.clear();
  } else if (count < old) {
    bytes_.resize(OffsetOf(count));
    WriteListCount(count);
  }
  for (uint32_t i = old; i < count; ++i) push_back({});
}

void PackedTexts::assign(uint32_t count, std::string_view text) {
  bytes_.clear();
  bytes_.reserve(MAX_COUNT_BYTES + count * (EncodedCount(static_cast<uint32_t>(text.size())).size + text.size()));
  for (uint32_t i = 0; i < count; ++i) push_back(text);
}

void PackedTexts::Assign(const std::vector<std::string>& texts) {
  size_t total = EncodedCount(static_cast<uint32_t>(texts.size())).size;
  for (const std::string& text : texts) total += EncodedCount(static_cast<uint32_t>(text.size())).size + text.size();
  std::string bytes;
  bytes.reserve(total);
  bytes_.swap(bytes);
  bytes_.clear();
  for (const std::string& text : texts) push_back(text);
}

std::vector<std::string> PackedTexts::ToVector() const {
  std::vector<std::string> texts;
  if (bytes_.empty()) return texts;
  size_t offset = 0;
  const uint32_t count = ReadCount(offset);
  texts.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t length = ReadCount(offset);
    texts.emplace_back(bytes_, offset, length);
    offset += length;
  }
  return texts;
}

#include "data/PackedTexts.h"

#include <cstring>

namespace {

constexpr size_t COUNT_BYTES = sizeof(uint32_t);

}  // namespace

PackedTexts::PackedTexts(std::initializer_list<std::string_view> texts) {
  for (std::string_view text : texts) push_back(text);
}

uint32_t PackedTexts::ReadCount(size_t offset) const {
  uint32_t count = 0;
  std::memcpy(&count, bytes_.data() + offset, COUNT_BYTES);
  return count;
}

void PackedTexts::WriteCount(size_t offset, uint32_t count) {
  std::memcpy(bytes_.data() + offset, &count, COUNT_BYTES);
}

uint32_t PackedTexts::size() const { return bytes_.empty() ? 0 : ReadCount(0); }

size_t PackedTexts::OffsetOf(uint32_t index) const {
  size_t offset = COUNT_BYTES;
  for (uint32_t i = 0; i < index; ++i) offset += COUNT_BYTES + ReadCount(offset);
  return offset;
}

std::string_view PackedTexts::operator[](uint32_t index) const {
  const size_t offset = OffsetOf(index);
  return std::string_view(bytes_).substr(offset + COUNT_BYTES, ReadCount(offset));
}

void PackedTexts::Set(uint32_t index, std::string_view text) {
  const size_t offset = OffsetOf(index);
  bytes_.replace(offset + COUNT_BYTES, ReadCount(offset), text);
  WriteCount(offset, static_cast<uint32_t>(text.size()));
}

void PackedTexts::push_back(std::string_view text) {
  const uint32_t count = size();
  if (bytes_.empty()) bytes_.assign(COUNT_BYTES, '\0');
  const size_t offset = bytes_.size();
  bytes_.append(COUNT_BYTES, '\0');
  WriteCount(offset, static_cast<uint32_t>(text.size()));
  bytes_.append(text);
  WriteCount(0, count + 1);
}

void PackedTexts::resize(uint32_t count) {
  const uint32_t old = size();
  if (count == 0) {
    bytes_.clear();
  } else if (count < old) {
    bytes_.resize(OffsetOf(count));
    WriteCount(0, count);
  }
  for (uint32_t i = old; i < count; ++i) push_back({});
}

void PackedTexts::assign(uint32_t count, std::string_view text) {
  bytes_.clear();
  bytes_.reserve(COUNT_BYTES + count * (COUNT_BYTES + text.size()));
  for (uint32_t i = 0; i < count; ++i) push_back(text);
}

void PackedTexts::Assign(const std::vector<std::string>& texts) {
  size_t total = COUNT_BYTES;
  for (const std::string& text : texts) total += COUNT_BYTES + text.size();
  std::string bytes;
  bytes.reserve(total);
  bytes_.swap(bytes);
  bytes_.clear();
  for (const std::string& text : texts) push_back(text);
}

std::vector<std::string> PackedTexts::ToVector() const {
  std::vector<std::string> texts;
  const uint32_t count = size();
  texts.reserve(count);
  size_t offset = COUNT_BYTES;
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t length = ReadCount(offset);
    texts.emplace_back(bytes_, offset + COUNT_BYTES, length);
    offset += COUNT_BYTES + length;
  }
  return texts;
}

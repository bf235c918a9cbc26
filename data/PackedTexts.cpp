#include "data/PackedTexts.h"

#include <algorithm>
#include <utility>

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

  explicit EncodedCount(size_t value) {
    auto count = static_cast<uint32_t>(value);
    while (count > GROUP_MASK) {
      bytes[size++] = static_cast<char>((count & GROUP_MASK) | MORE_FOLLOWS);
      count >>= GROUP_BITS;
    }
    bytes[size++] = static_cast<char>(count);
  }
  std::string_view View() const { return std::string_view(bytes, size); }
};

// The count at offset; offset moves past it.
uint32_t ReadCount(const char* bytes, size_t& offset) {
  uint32_t count = 0;
  for (uint8_t shift = 0;; shift += GROUP_BITS) {
    const auto byte = static_cast<uint8_t>(bytes[offset++]);
    count |= static_cast<uint32_t>(byte & GROUP_MASK) << shift;
    if ((byte & MORE_FOLLOWS) == 0) return count;
  }
}

// The offset of the length of text index among texts (the bytes after the list's count).
size_t OffsetOf(const char* texts, uint32_t index) {
  size_t offset = 0;
  for (uint32_t i = 0; i < index; ++i) {
    const uint32_t length = ReadCount(texts, offset);
    offset += length;
  }
  return offset;
}

}  // namespace

PackedTexts::PackedTexts(std::initializer_list<std::string_view> texts) {
  for (std::string_view text : texts) push_back(text);
}

PackedTexts::PackedTexts(const PackedTexts& other) {
  if (other.HoldsBlock()) {
    Store({other.Bytes()});
  } else {
    word_ = other.word_;
  }
}

PackedTexts::PackedTexts(PackedTexts&& other) noexcept : word_(std::exchange(other.word_, 0)) {}

PackedTexts& PackedTexts::operator=(const PackedTexts& other) {
  if (this == &other) return *this;
  if (other.HoldsBlock()) {
    Store({other.Bytes()});
  } else {
    Release();
    word_ = other.word_;
  }
  return *this;
}

PackedTexts& PackedTexts::operator=(PackedTexts&& other) noexcept {
  if (this != &other) {
    Release();
    word_ = std::exchange(other.word_, 0);
  }
  return *this;
}

PackedTexts::~PackedTexts() { Release(); }

void PackedTexts::Release() {
  if (HoldsBlock()) delete[] Block();
  word_ = 0;
}

void PackedTexts::HoldEmptyTexts(uint32_t count) {
  Release();
  if (count > 0) word_ = (uintptr_t{count} << 1) | EMPTY_TEXTS_TAG;
}

std::string_view PackedTexts::Bytes() const {
  if (!HoldsBlock()) return {};
  size_t offset = 0;
  const uint32_t count = ReadCount(Block(), offset);
  return std::string_view(Block(), offset + OffsetOf(Block() + offset, count));
}

std::string_view PackedTexts::TextBytes(std::string& scratch) const {
  if (HoldsBlock()) {
    size_t offset = 0;
    ReadCount(Block(), offset);
    return Bytes().substr(offset);
  }
  scratch.assign(size(), '\0');
  return scratch;
}

void PackedTexts::Store(std::initializer_list<std::string_view> parts) {
  size_t total = 0;
  for (std::string_view part : parts) total += part.size();
  char* block = new char[total];
  char* at = block;
  for (std::string_view part : parts) at = std::copy(part.begin(), part.end(), at);
  // The parts may lie in the old block: it goes only once they are copied.
  Release();
  word_ = reinterpret_cast<uintptr_t>(block);
}

uint32_t PackedTexts::size() const {
  if (word_ == 0) return 0;
  if (!HoldsBlock()) return static_cast<uint32_t>(word_ >> 1);
  size_t offset = 0;
  return ReadCount(Block(), offset);
}

std::string_view PackedTexts::operator[](uint32_t index) const {
  if (!HoldsBlock()) return {};
  size_t offset = 0;
  ReadCount(Block(), offset);
  offset += OffsetOf(Block() + offset, index);
  const uint32_t length = ReadCount(Block(), offset);
  return std::string_view(Block() + offset, length);
}

void PackedTexts::Set(uint32_t index, std::string_view text) {
  const Change change{index, text};
  SetSeveral({&change, 1});
}

void PackedTexts::SetSeveral(std::span<const Change> changes) {
  size_t made = 0;
  if (HoldsBlock()) {
    // Texts of the same length change in place, each found from the last
    // (an import rewriting texts of equal length allocates nothing).
    char* const block = reinterpret_cast<char*>(word_);
    size_t offset = 0;
    ReadCount(block, offset);
    uint32_t index = 0;
    for (; made < changes.size(); ++made) {
      const Change& change = changes[made];
      size_t at = offset + OffsetOf(block + offset, change.index - index);
      const uint32_t length = ReadCount(block, at);
      if (length != change.text.size()) break;
      std::copy(change.text.begin(), change.text.end(), block + at);
      offset = at + length;
      index = change.index + 1;
    }
  } else {
    // Empty texts into a list of only empty texts change nothing.
    while (made < changes.size() && changes[made].text.empty()) ++made;
  }
  if (made == changes.size()) return;
  std::string scratch;
  const std::string_view texts = TextBytes(scratch);
  const EncodedCount count(size());
  // The new list part by part: measured first, then copied into its block.
  auto forEachPart = [&](auto&& take) {
    take(count.View());
    size_t at = 0;
    uint32_t index = 0;
    for (const Change& change : changes.subspan(made)) {
      const size_t start = at + OffsetOf(texts.data() + at, change.index - index);
      size_t end = start;
      const uint32_t length = ReadCount(texts.data(), end);
      end += length;
      take(texts.substr(at, start - at));
      take(EncodedCount(change.text.size()).View());
      take(change.text);
      at = end;
      index = change.index + 1;
    }
    take(texts.substr(at));
  };
  size_t total = 0;
  forEachPart([&](std::string_view part) { total += part.size(); });
  char* const block = new char[total];
  char* out = block;
  forEachPart([&](std::string_view part) { out = std::copy(part.begin(), part.end(), out); });
  // The parts lay in the old block: it goes only once they are copied.
  Release();
  word_ = reinterpret_cast<uintptr_t>(block);
}

void PackedTexts::push_back(std::string_view text) {
  const uint32_t count = size();
  if (!HoldsBlock() && text.empty()) {
    HoldEmptyTexts(count + 1);
    return;
  }
  std::string scratch;
  const std::string_view texts = TextBytes(scratch);
  Store({EncodedCount(count + 1).View(), texts, EncodedCount(text.size()).View(), text});
}

void PackedTexts::resize(uint32_t count) {
  const uint32_t old = size();
  if (count == old) return;
  if (count == 0 || !HoldsBlock()) {
    HoldEmptyTexts(count);
    return;
  }
  std::string scratch;
  const std::string_view texts = TextBytes(scratch);
  if (count < old) {
    Store({EncodedCount(count).View(), texts.substr(0, OffsetOf(texts.data(), count))});
  } else {
    const std::string emptyTexts(count - old, '\0');
    Store({EncodedCount(count).View(), texts, emptyTexts});
  }
}

void PackedTexts::assign(uint32_t count, std::string_view text) {
  if (text.empty() || count == 0) {
    HoldEmptyTexts(count);
    return;
  }
  const EncodedCount length(text.size());
  std::string texts;
  texts.reserve(count * (length.size + text.size()));
  for (uint32_t i = 0; i < count; ++i) texts.append(length.View()).append(text);
  Store({EncodedCount(count).View(), texts});
}

void PackedTexts::Assign(const std::vector<std::string>& texts) {
  const auto count = static_cast<uint32_t>(texts.size());
  size_t total = EncodedCount(count).size;
  for (const std::string& text : texts) total += EncodedCount(text.size()).size + text.size();
  if (total == EncodedCount(count).size + count) {
    HoldEmptyTexts(count);
    return;
  }
  char* block = new char[total];
  const EncodedCount listCount(count);
  char* at = std::copy_n(listCount.bytes, listCount.size, block);
  for (const std::string& text : texts) {
    const EncodedCount length(text.size());
    at = std::copy_n(length.bytes, length.size, at);
    at = std::copy_n(text.data(), text.size(), at);
  }
  Release();
  word_ = reinterpret_cast<uintptr_t>(block);
}

std::vector<std::string> PackedTexts::ToVector() const {
  std::vector<std::string> texts(size());
  if (!HoldsBlock()) return texts;
  size_t offset = 0;
  ReadCount(Block(), offset);
  for (std::string& text : texts) {
    const uint32_t length = ReadCount(Block(), offset);
    text.assign(Block() + offset, length);
    offset += length;
  }
  return texts;
}

bool PackedTexts::operator==(const PackedTexts& other) const {
  // A count has one encoding, so two blocks of equal texts hold equal bytes;
  // a block may still hold only empty texts where the other list has none.
  if (HoldsBlock() && other.HoldsBlock()) return Bytes() == other.Bytes();
  return size() == other.size() && ToVector() == other.ToVector();
}

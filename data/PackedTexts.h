#pragma once
// A list of texts in one block of bytes: their count, then each text as its
// byte count and its bytes (counts in 7-bit groups, so a short text's length
// and a short list's count take one byte each). Records held by the ten
// thousand keep their texts so: a large User DB holds hundreds of thousands
// of short texts, and every common event a hundred self-variable names,
// mostly empty; as strings of their own each took a string record and, past
// fifteen bytes, an allocation besides. A list of up to fourteen empty texts
// needs no allocation at all.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

class PackedTexts {
 public:
  PackedTexts() = default;
  PackedTexts(std::initializer_list<std::string_view> texts);
  // count copies of text.
  PackedTexts(uint32_t count, std::string_view text) { assign(count, text); }

  uint32_t size() const;
  bool empty() const { return size() == 0; }
  // The text at index; index < size().
  std::string_view operator[](uint32_t index) const;
  void Set(uint32_t index, std::string_view text);
  void push_back(std::string_view text);
  void emplace_back() { push_back({}); }
  // Keeps the first count texts; new ones are empty.
  void resize(uint32_t count);
  void assign(uint32_t count, std::string_view text);
  // All texts at once, in one block of the exact size.
  void Assign(const std::vector<std::string>& texts);
  std::vector<std::string> ToVector() const;

  bool operator==(const PackedTexts&) const = default;
  bool operator==(const std::vector<std::string>& texts) const { return ToVector() == texts; }

 private:
  // The count at offset; offset moves past it.
  uint32_t ReadCount(size_t& offset) const;
  // The list's count in front, however many bytes it takes now.
  void WriteListCount(uint32_t count);
  // The offset of the byte count of text index (index <= size()).
  size_t OffsetOf(uint32_t index) const;

  std::string bytes_;
};

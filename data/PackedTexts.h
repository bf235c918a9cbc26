#pragma once
// A list of texts in one block of bytes: their count, then each text as its
// byte count and its bytes (counts in 7-bit groups, so a short text's length
// and a short list's count take one byte each). Records held by the ten
// thousand keep their texts so: a large User DB holds hundreds of thousands
// of short texts, and every common event a hundred self-variable names,
// mostly empty; as strings of their own each took a string record and, past
// fifteen bytes, an allocation besides.
//
// The list itself is one word: zero for no texts, a count of empty texts
// tagged in its low bit (so a list of only empty texts needs no block), or
// the address of a block of exactly its bytes, whose size is found by
// walking it.
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class PackedTexts {
 public:
  PackedTexts() = default;
  PackedTexts(std::initializer_list<std::string_view> texts);
  // count copies of text.
  PackedTexts(uint32_t count, std::string_view text) { assign(count, text); }
  PackedTexts(const PackedTexts& other);
  PackedTexts(PackedTexts&& other) noexcept;
  PackedTexts& operator=(const PackedTexts& other);
  PackedTexts& operator=(PackedTexts&& other) noexcept;
  ~PackedTexts();

  uint32_t size() const;
  bool empty() const { return size() == 0; }
  // The text at index; index < size().
  std::string_view operator[](uint32_t index) const;
  void Set(uint32_t index, std::string_view text);
  // Texts at rising indices, each below size(), set with one walk of the
  // list: those that keep their lengths in place, the rest in one new block.
  struct Change {
    uint32_t index;
    std::string_view text;
  };
  void SetSeveral(std::span<const Change> changes);
  void push_back(std::string_view text);
  void emplace_back() { push_back({}); }
  // Keeps the first count texts; new ones are empty.
  void resize(uint32_t count);
  void assign(uint32_t count, std::string_view text);
  // All texts at once, in one block of the exact size.
  void Assign(const std::vector<std::string>& texts);
  std::vector<std::string> ToVector() const;

  bool operator==(const PackedTexts& other) const;
  bool operator==(const std::vector<std::string>& texts) const { return ToVector() == texts; }

 private:
  bool HoldsBlock() const { return word_ != 0 && (word_ & EMPTY_TEXTS_TAG) == 0; }
  const char* Block() const { return reinterpret_cast<const char*>(word_); }
  // The bytes of the block; empty when there is none.
  std::string_view Bytes() const;
  // The bytes after the list's count: the block's, or count empty texts
  // written into scratch when there is no block.
  std::string_view TextBytes(std::string& scratch) const;
  // The list's bytes become the parts one after another, in a new block of
  // their exact size.
  void Store(std::initializer_list<std::string_view> parts);
  void HoldEmptyTexts(uint32_t count);
  void Release();

  static constexpr uintptr_t EMPTY_TEXTS_TAG = 1;

  uintptr_t word_ = 0;
};

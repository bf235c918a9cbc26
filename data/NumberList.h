#pragma once
// The numbers of one database data, with the calls of a vector its users
// need. A large User DB holds tens of thousands of such lists of about ten
// numbers: as vectors each took 24 bytes of record and a block besides.
// Here the list is one word: zero when empty, otherwise the address of a
// block of its numbers, with the count in the address's low four bits (free,
// as blocks are 16-byte aligned) for lists of up to 15 numbers, and in front
// of the numbers for longer ones. The numbers move only when the list is
// assigned or resized.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

class NumberList {
 public:
  using value_type = int32_t;
  using iterator = int32_t*;
  using const_iterator = const int32_t*;

  NumberList() = default;
  NumberList(std::initializer_list<int32_t> values) { Adopt(values.begin(), values.size()); }
  NumberList(const NumberList& other) { Adopt(other.data(), other.size()); }
  NumberList(NumberList&& other) noexcept;
  NumberList& operator=(const NumberList& other);
  NumberList& operator=(NumberList&& other) noexcept;
  NumberList& operator=(std::initializer_list<int32_t> values);
  ~NumberList() { Release(); }

  size_t size() const {
    if (word_ == 0) return 0;
    const size_t tagged = TaggedCount();
    return tagged != 0 ? tagged : static_cast<size_t>(*reinterpret_cast<const uint32_t*>(word_));
  }
  bool empty() const { return word_ == 0; }
  int32_t* data() { return Values(); }
  const int32_t* data() const { return Values(); }
  int32_t& operator[](size_t i) { return Values()[i]; }
  const int32_t& operator[](size_t i) const { return Values()[i]; }
  int32_t* begin() { return Values(); }
  int32_t* end() { return Values() + size(); }
  const int32_t* begin() const { return Values(); }
  const int32_t* end() const { return Values() + size(); }

  void assign(size_t count, int32_t value);
  // Keeps the first count numbers; new ones are value.
  void resize(size_t count, int32_t value = 0);
  void push_back(int32_t value) { resize(size() + 1, value); }

  bool operator==(const NumberList& other) const;
  bool operator==(const std::vector<int32_t>& values) const;

 private:
  static constexpr uintptr_t COUNT_TAG_MASK = 0xF;

  // Count 1 to 15 of a list that keeps it in its address; 0 otherwise.
  size_t TaggedCount() const { return word_ & COUNT_TAG_MASK; }
  // Inline, as the interpreter reads database cells through these.
  int32_t* Values() const {
    if (word_ == 0) return nullptr;
    if (TaggedCount() != 0) return reinterpret_cast<int32_t*>(word_ & ~COUNT_TAG_MASK);
    return reinterpret_cast<int32_t*>(word_) + 1;
  }
  // The list becomes a new block of count numbers, the first kept taken from
  // the old list and the rest value.
  void Rebuild(size_t count, size_t kept, int32_t value);
  void Adopt(const int32_t* values, size_t count);
  void Release();

  uintptr_t word_ = 0;
};

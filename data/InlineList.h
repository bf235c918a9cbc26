#pragma once
// A list of plain values that keeps up to N of them inside the object and
// moves to the heap only beyond that. Event commands hold their arguments in
// such a list, so that running a command touches its own cache lines only,
// and reading a list does not allocate per command. Size is the type of the
// count: a narrow one keeps small lists small; elements beyond what it
// counts are not kept.
//
// The inline elements are reached at a fixed offset in the object, not
// through a pointer: a list on the heap keeps the heap block's address in
// the bytes of its inline elements, and its capacity beyond N tells which.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <type_traits>

template <typename T, uint32_t N, typename Size = uint32_t>
class InlineList {
  static_assert(std::is_trivially_copyable_v<T>, "elements are copied as bytes");
  static_assert(N >= 1 && N < std::numeric_limits<Size>::max(), "the inline capacity is counted by Size");
  static_assert(N * sizeof(T) >= sizeof(T*), "the inline elements hold the heap block's address");

 public:
  InlineList() = default;
  InlineList(std::initializer_list<T> values) { Assign(values.begin(), static_cast<uint32_t>(values.size())); }
  InlineList(const InlineList& other) { Assign(other.data(), other.size_); }
  InlineList(InlineList&& other) noexcept { TakeFrom(other); }
  InlineList& operator=(const InlineList& other) {
    if (this != &other) Assign(other.data(), other.size_);
    return *this;
  }
  InlineList& operator=(InlineList&& other) noexcept {
    if (this != &other) {
      FreeHeap();
      TakeFrom(other);
    }
    return *this;
  }
  InlineList& operator=(std::initializer_list<T> values) {
    Assign(values.begin(), static_cast<uint32_t>(values.size()));
    return *this;
  }
  ~InlineList() { FreeHeap(); }

  uint32_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  T* data() { return OnHeap() ? HeapBlock() : inline_; }
  const T* data() const { return OnHeap() ? HeapBlock() : inline_; }
  T& operator[](uint32_t i) { return data()[i]; }
  const T& operator[](uint32_t i) const { return data()[i]; }
  T* begin() { return data(); }
  T* end() { return data() + size_; }
  const T* begin() const { return data(); }
  const T* end() const { return data() + size_; }
  // The value at i, or fallback when the list is shorter.
  T Get(uint32_t i, T fallback = T{}) const { return i < size_ ? data()[i] : fallback; }
  // The elements when the list holds at least count of them inline (as a
  // list of at most N does), else null: one test for several reads.
  const T* InlineAtLeast(uint32_t count) const { return !OnHeap() && size_ >= count ? inline_ : nullptr; }

  void reserve(uint32_t count) { Reserve(count); }
  // New elements are value-initialised.
  void resize(uint32_t count) {
    count = std::min<uint32_t>(count, MAX_SIZE);
    Reserve(count);
    T* values = data();
    std::fill(values + std::min<uint32_t>(size_, count), values + count, T{});
    size_ = static_cast<Size>(count);
  }
  void push_back(const T& value) {
    if (size_ == MAX_SIZE) return;
    if (size_ == capacity_) Reserve(std::clamp<uint32_t>(capacity_ * 2u, 1, MAX_SIZE));
    data()[size_++] = value;
  }
  void clear() { size_ = 0; }

  bool operator==(const InlineList& other) const {
    return size_ == other.size_ && std::equal(begin(), end(), other.begin());
  }

 private:
  static constexpr uint32_t MAX_SIZE = std::numeric_limits<Size>::max();

  bool OnHeap() const { return capacity_ > N; }
  T* HeapBlock() const {
    T* block;
    std::memcpy(static_cast<void*>(&block), inline_, sizeof block);
    return block;
  }
  void SetHeapBlock(T* block) { std::memcpy(static_cast<void*>(inline_), &block, sizeof block); }
  void FreeHeap() {
    if (OnHeap()) delete[] HeapBlock();
    capacity_ = N;
  }
  void Reserve(uint32_t count) {
    count = std::min<uint32_t>(count, MAX_SIZE);
    if (count <= capacity_) return;
    T* grown = new T[count];
    std::memcpy(static_cast<void*>(grown), data(), size_ * sizeof(T));
    if (OnHeap()) delete[] HeapBlock();
    SetHeapBlock(grown);
    capacity_ = static_cast<Size>(count);
  }
  void Assign(const T* values, uint32_t count) {
    count = std::min<uint32_t>(count, MAX_SIZE);
    size_ = 0;
    Reserve(count);
    if (count != 0) std::memcpy(static_cast<void*>(data()), values, count * sizeof(T));
    size_ = static_cast<Size>(count);
  }
  void TakeFrom(InlineList& other) {
    size_ = other.size_;
    capacity_ = other.capacity_;
    std::memcpy(static_cast<void*>(inline_), other.inline_, sizeof inline_);
    other.capacity_ = N;
    other.size_ = 0;
  }

  T inline_[N];
  Size size_ = 0;
  Size capacity_ = N;
};

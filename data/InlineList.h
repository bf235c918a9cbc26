#pragma once
// A list of plain values that keeps up to N of them inside the object and
// moves to the heap only beyond that. Event commands hold their arguments and
// their prepared data in such lists, so that running a command touches its
// own cache lines only, and reading or preparing a list does not allocate per
// command. Size is the type of the count: a narrow one keeps small lists
// small; elements beyond what it counts are not kept.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <type_traits>

template <typename T, uint32_t N, typename Size = uint32_t>
class InlineList {
  static_assert(std::is_trivially_copyable_v<T>, "elements are copied as bytes");
  static_assert(N >= 1 && N <= std::numeric_limits<Size>::max(), "the inline capacity is counted by Size");

 public:
  InlineList() = default;
  InlineList(std::initializer_list<T> values) { Assign(values.begin(), static_cast<uint32_t>(values.size())); }
  InlineList(const InlineList& other) { Assign(other.data_, other.size_); }
  InlineList(InlineList&& other) noexcept { TakeFrom(other); }
  InlineList& operator=(const InlineList& other) {
    if (this != &other) Assign(other.data_, other.size_);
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
  T* data() { return data_; }
  const T* data() const { return data_; }
  T& operator[](uint32_t i) { return data_[i]; }
  const T& operator[](uint32_t i) const { return data_[i]; }
  T* begin() { return data_; }
  T* end() { return data_ + size_; }
  const T* begin() const { return data_; }
  const T* end() const { return data_ + size_; }
  // The value at i, or fallback when the list is shorter.
  T Get(uint32_t i, T fallback = T{}) const { return i < size_ ? data_[i] : fallback; }

  void reserve(uint32_t count) { Reserve(count); }
  // New elements are value-initialised.
  void resize(uint32_t count) {
    count = std::min<uint32_t>(count, MAX_SIZE);
    Reserve(count);
    std::fill(data_ + std::min<uint32_t>(size_, count), data_ + count, T{});
    size_ = static_cast<Size>(count);
  }
  void push_back(const T& value) {
    if (size_ == MAX_SIZE) return;
    if (size_ == capacity_) Reserve(std::clamp<uint32_t>(capacity_ * 2u, 1, MAX_SIZE));
    data_[size_++] = value;
  }
  void clear() { size_ = 0; }

  bool operator==(const InlineList& other) const {
    return size_ == other.size_ && std::equal(begin(), end(), other.begin());
  }

 private:
  static constexpr uint32_t MAX_SIZE = std::numeric_limits<Size>::max();

  bool OnHeap() const { return data_ != inline_; }
  void FreeHeap() {
    if (OnHeap()) delete[] data_;
    data_ = inline_;
    capacity_ = N;
  }
  void Reserve(uint32_t count) {
    count = std::min<uint32_t>(count, MAX_SIZE);
    if (count <= capacity_) return;
    T* grown = new T[count];
    std::memcpy(static_cast<void*>(grown), data_, size_ * sizeof(T));
    if (OnHeap()) delete[] data_;
    data_ = grown;
    capacity_ = static_cast<Size>(count);
  }
  void Assign(const T* values, uint32_t count) {
    count = std::min<uint32_t>(count, MAX_SIZE);
    size_ = 0;
    Reserve(count);
    std::memcpy(static_cast<void*>(data_), values, count * sizeof(T));
    size_ = static_cast<Size>(count);
  }
  void TakeFrom(InlineList& other) {
    size_ = other.size_;
    if (other.OnHeap()) {
      data_ = other.data_;
      capacity_ = other.capacity_;
    } else {
      data_ = inline_;
      capacity_ = N;
      std::memcpy(static_cast<void*>(inline_), other.inline_, size_ * sizeof(T));
    }
    other.data_ = other.inline_;
    other.capacity_ = N;
    other.size_ = 0;
  }

  T* data_ = inline_;
  Size size_ = 0;
  Size capacity_ = N;
  T inline_[N];
};

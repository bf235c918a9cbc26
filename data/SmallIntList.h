#pragma once
// A list of int32 values that keeps up to SMALL_INT_LIST_INLINE values inside
// the object and moves to the heap only beyond that. Event commands hold their
// arguments in one, so that running a command touches one cache line and
// copying a command list does not allocate per command.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>

constexpr uint32_t SMALL_INT_LIST_INLINE = 8;

class SmallIntList {
 public:
  SmallIntList() = default;
  SmallIntList(std::initializer_list<int32_t> values) { Assign(values.begin(), static_cast<uint32_t>(values.size())); }
  SmallIntList(const SmallIntList& other) { Assign(other.data_, other.size_); }
  SmallIntList(SmallIntList&& other) noexcept { TakeFrom(other); }
  SmallIntList& operator=(const SmallIntList& other) {
    if (this != &other) Assign(other.data_, other.size_);
    return *this;
  }
  SmallIntList& operator=(SmallIntList&& other) noexcept {
    if (this != &other) {
      FreeHeap();
      TakeFrom(other);
    }
    return *this;
  }
  ~SmallIntList() { FreeHeap(); }

  uint32_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  int32_t* data() { return data_; }
  const int32_t* data() const { return data_; }
  int32_t& operator[](uint32_t i) { return data_[i]; }
  const int32_t& operator[](uint32_t i) const { return data_[i]; }
  int32_t* begin() { return data_; }
  int32_t* end() { return data_ + size_; }
  const int32_t* begin() const { return data_; }
  const int32_t* end() const { return data_ + size_; }
  // The value at i, or fallback when the list is shorter.
  int32_t Get(uint32_t i, int32_t fallback = 0) const { return i < size_ ? data_[i] : fallback; }

  // New elements are 0.
  void resize(uint32_t count) {
    Reserve(count);
    if (count > size_) std::memset(data_ + size_, 0, (count - size_) * sizeof(int32_t));
    size_ = count;
  }
  void push_back(int32_t value) {
    if (size_ == capacity_) Reserve(std::max<uint32_t>(capacity_ * 2, 1));
    data_[size_++] = value;
  }
  void clear() { size_ = 0; }

  bool operator==(const SmallIntList& other) const {
    return size_ == other.size_ && std::equal(begin(), end(), other.begin());
  }

 private:
  bool OnHeap() const { return data_ != inline_; }
  void FreeHeap() {
    if (OnHeap()) delete[] data_;
    data_ = inline_;
    capacity_ = SMALL_INT_LIST_INLINE;
  }
  void Reserve(uint32_t count) {
    if (count <= capacity_) return;
    int32_t* grown = new int32_t[count];
    std::memcpy(grown, data_, size_ * sizeof(int32_t));
    if (OnHeap()) delete[] data_;
    data_ = grown;
    capacity_ = count;
  }
  void Assign(const int32_t* values, uint32_t count) {
    size_ = 0;
    Reserve(count);
    std::memcpy(data_, values, count * sizeof(int32_t));
    size_ = count;
  }
  void TakeFrom(SmallIntList& other) {
    size_ = other.size_;
    if (other.OnHeap()) {
      data_ = other.data_;
      capacity_ = other.capacity_;
    } else {
      data_ = inline_;
      capacity_ = SMALL_INT_LIST_INLINE;
      std::memcpy(inline_, other.inline_, size_ * sizeof(int32_t));
    }
    other.data_ = other.inline_;
    other.capacity_ = SMALL_INT_LIST_INLINE;
    other.size_ = 0;
  }

  int32_t* data_ = inline_;
  uint32_t size_ = 0;
  uint32_t capacity_ = SMALL_INT_LIST_INLINE;
  int32_t inline_[SMALL_INT_LIST_INLINE];
};

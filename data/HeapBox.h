#pragma once
// An optional value kept on the heap, for records that hold many instances of
// which few need the value: an empty box is one null pointer. Copies copy the
// value; boxes compare by their values.
#include <memory>
#include <utility>

template <typename T>
class HeapBox {
 public:
  HeapBox() = default;
  explicit HeapBox(T value) : value_(std::make_unique<T>(std::move(value))) {}
  HeapBox(const HeapBox& other) : value_(other.value_ ? std::make_unique<T>(*other.value_) : nullptr) {}
  HeapBox(HeapBox&&) noexcept = default;
  HeapBox& operator=(const HeapBox& other) {
    if (this != &other) value_ = other.value_ ? std::make_unique<T>(*other.value_) : nullptr;
    return *this;
  }
  HeapBox& operator=(HeapBox&&) noexcept = default;
  ~HeapBox() = default;

  explicit operator bool() const { return value_ != nullptr; }
  T* get() const { return value_.get(); }
  T& operator*() const { return *value_; }
  T* operator->() const { return value_.get(); }
  // The boxed value, made value-initialised when the box is empty.
  T& Fill() {
    if (!value_) value_ = std::make_unique<T>();
    return *value_;
  }
  void Reset() { value_.reset(); }

  bool operator==(const HeapBox& other) const {
    return value_ ? other.value_ && *value_ == *other.value_ : !other.value_;
  }

 private:
  std::unique_ptr<T> value_;
};

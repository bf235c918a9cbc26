#pragma once
// The words of a picture's pixels. Made at a size, they are left as the
// allocator hands them over, not zero-filled: a large picture's pages are
// touched only as its rows are written, so a decode refused after some rows
// has cost those rows, and a frame or capture written whole is not written
// twice. Whoever makes them at a size writes every word before it is read.
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "platform/image/UnfilledMemory.h"

template <typename T>
struct UnfilledAllocator : std::allocator<T> {
  UnfilledAllocator() = default;
  template <typename U>
  UnfilledAllocator(const UnfilledAllocator<U>&) noexcept {}

  T* allocate(std::size_t count) {
    T* at = std::allocator<T>::allocate(count);
    MarkUnfilled(at, count * sizeof(T));
    return at;
  }

  // Made without a value: default-initialised, which for a word is nothing.
  template <typename U>
  void construct(U* at) noexcept {
    ::new (static_cast<void*>(at)) U;
  }
  template <typename U, typename... Arguments>
  void construct(U* at, Arguments&&... arguments) {
    ::new (static_cast<void*>(at)) U(std::forward<Arguments>(arguments)...);
  }
};

using PixelWords = std::vector<uint32_t, UnfilledAllocator<uint32_t>>;

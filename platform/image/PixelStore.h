#pragma once
// The pixels of a block: its own words, or memory lent to it. Only the back
// buffer borrows, from the window's framebuffer when that shows the frame
// one to one, so the frame is drawn where the window reads it instead of
// being kept twice and copied every flip.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/image/PixelWords.h"

class PixelStore {
 public:
  PixelStore() = default;
  PixelStore(const PixelStore& other) : owned_(other.begin(), other.end()) {}
  PixelStore(PixelStore&& other) noexcept { *this = std::move(other); }
  PixelStore& operator=(const PixelStore& other) {
    if (this != &other) *this = PixelWords(other.begin(), other.end());
    return *this;
  }
  PixelStore& operator=(PixelStore&& other) noexcept {
    if (this == &other) return *this;
    owned_ = std::move(other.owned_);
    lent_ = other.lent_;
    lentSize_ = other.lentSize_;
    other.owned_.clear();
    other.lent_ = nullptr;
    other.lentSize_ = 0;
    return *this;
  }
  PixelStore& operator=(PixelWords&& words) noexcept {
    owned_ = std::move(words);
    lent_ = nullptr;
    lentSize_ = 0;
    return *this;
  }

  uint32_t* data() { return lent_ != nullptr ? lent_ : owned_.data(); }
  const uint32_t* data() const { return lent_ != nullptr ? lent_ : owned_.data(); }
  std::size_t size() const { return lent_ != nullptr ? lentSize_ : owned_.size(); }
  bool empty() const { return size() == 0; }
  uint32_t& operator[](std::size_t i) { return data()[i]; }
  const uint32_t& operator[](std::size_t i) const { return data()[i]; }
  uint32_t* begin() { return data(); }
  uint32_t* end() { return data() + size(); }
  const uint32_t* begin() const { return data(); }
  const uint32_t* end() const { return data() + size(); }

  // These make the words the store's own again.
  void assign(std::size_t count, uint32_t value) { *this = PixelWords(count, value); }
  void swap(PixelWords& words) {
    TakeBack();
    owned_.swap(words);
  }

  bool IsLent() const { return lent_ != nullptr; }
  // Moves the words into memory of the same count, which the lender keeps
  // alive until TakeBack.
  void Lend(uint32_t* memory) {
    const std::size_t count = size();
    std::copy(begin(), end(), memory);
    owned_ = PixelWords();
    lent_ = memory;
    lentSize_ = count;
  }
  // The same with count words each set to value, for a store made anew.
  void LendFilled(uint32_t* memory, std::size_t count, uint32_t value) {
    std::fill(memory, memory + count, value);
    owned_ = PixelWords();
    lent_ = memory;
    lentSize_ = count;
  }
  // Copies the words out of the lent memory into the store's own.
  void TakeBack() {
    if (lent_ != nullptr) *this = PixelWords(begin(), end());
  }

 private:
  PixelWords owned_;
  uint32_t* lent_ = nullptr;
  std::size_t lentSize_ = 0;
};

/*
 * Builds and frees the one-word lists. Every change of count goes through Rebuild, which fills a
 * fresh block before releasing the old one, and copy assignment fills a separate list before
 * moving it in, so the list left behind is whole if an allocation throws. Release masks off the
 * count bits to get back the block's address.
 */
#include "data/NumberList.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <utility>

namespace {

constexpr size_t BLOCK_ALIGNMENT = 16;
constexpr size_t MAX_TAGGED_COUNT = 15;

// A block of at least bytes at an address with its low four bits clear.
// The system's allocator gives such addresses already; the second request
// only covers one that does not.
void* AllocateBlock(size_t bytes) {
  void* block = std::malloc(bytes);
  if (block == nullptr || reinterpret_cast<uintptr_t>(block) % BLOCK_ALIGNMENT != 0) {
    std::free(block);
    // The size is rounded up to a multiple of the alignment, as aligned_alloc asks: 12 bytes
    // become 16.
    block = std::aligned_alloc(BLOCK_ALIGNMENT, (bytes + BLOCK_ALIGNMENT - 1) / BLOCK_ALIGNMENT * BLOCK_ALIGNMENT);
  }
  if (block == nullptr) throw std::bad_alloc();
  return block;
}

}  // namespace

NumberList::NumberList(NumberList&& other) noexcept : word_(std::exchange(other.word_, 0)) {}

NumberList& NumberList::operator=(const NumberList& other) {
  if (this != &other) Adopt(other.data(), other.size());
  return *this;
}

NumberList& NumberList::operator=(NumberList&& other) noexcept {
  if (this != &other) {
    Release();
    word_ = std::exchange(other.word_, 0);
  }
  return *this;
}

NumberList& NumberList::operator=(std::initializer_list<int32_t> values) {
  Adopt(values.begin(), values.size());
  return *this;
}

void NumberList::Release() {
  // A long list's word is the plain block address with clear low bits, so the mask changes it not
  // at all.
  if (word_ != 0) std::free(reinterpret_cast<void*>(word_ & ~COUNT_TAG_MASK));
  word_ = 0;
}

void NumberList::Rebuild(size_t count, size_t kept, int32_t value) {
  uintptr_t word = 0;
  int32_t* values = nullptr;
  // Counts 1 to 15 fit the four clear address bits: a list of 3 has the word address|3.
  if (count > 0 && count <= MAX_TAGGED_COUNT) {
    values = static_cast<int32_t*>(AllocateBlock(count * sizeof(int32_t)));
    word = reinterpret_cast<uintptr_t>(values) | count;
  } else if (count > 0) {
    // One extra leading slot holds the count; the word's clear low bits make TaggedCount 0, so
    // size() reads this slot (16 numbers take 68 bytes).
    auto* block = static_cast<uint32_t*>(AllocateBlock((count + 1) * sizeof(int32_t)));
    block[0] = static_cast<uint32_t>(count);
    values = reinterpret_cast<int32_t*>(block + 1);
    word = reinterpret_cast<uintptr_t>(block);
  }
  // Values() still reads the old list here, so the old block is released only after copying;
  // resize keeps kept within the old size.
  std::copy_n(Values(), kept, values);
  std::fill(values + kept, values + count, value);
  Release();
  word_ = word;
}

void NumberList::Adopt(const int32_t* values, size_t count) {
  NumberList copy;
  // Rebuild with nothing kept, then a copy of the given numbers, leaves this list untouched until
  // the move below.
  copy.Rebuild(count, 0, 0);
  std::copy_n(values, count, copy.data());
  *this = std::move(copy);
}

void NumberList::assign(size_t count, int32_t value) { Rebuild(count, 0, value); }

void NumberList::resize(size_t count, int32_t value) {
  // An equal count keeps the existing block and its numbers.
  if (count != size()) Rebuild(count, std::min(count, size()), value);
}

bool NumberList::operator==(const NumberList& other) const {
  return size() == other.size() && std::equal(begin(), end(), other.begin());
}

bool NumberList::operator==(const std::vector<int32_t>& values) const {
  return size() == values.size() && std::equal(begin(), end(), values.begin());
}

#pragma once

#include <string>

// The most recent results of one function, SLOT_COUNT of them. Each call
// moves to the next slot first (the first result lands in slot 1), so a
// returned pointer stays valid through the next SLOT_COUNT - 1 calls.
template <typename Char, int SLOT_COUNT = 10>
class ResultRing {
 public:
  const Char* Store(std::basic_string<Char> text) {
    index_ = (index_ + 1) % SLOT_COUNT;
    slots_[index_] = std::move(text);
    return slots_[index_].c_str();
  }

 private:
  std::basic_string<Char> slots_[SLOT_COUNT];
  int index_ = 0;
};

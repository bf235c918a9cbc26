/*
 * Stores a prepared line's jump targets and operands either in the four inline words or in one
 * zero-filled heap block whose address sits in words 2 and 3, with state_ telling which. Set sizes
 * and fills the storage, and Reset frees any heap block and zeroes the rest. Copies go through
 * Set, so each line owns its own block, while moves hand the block over.
 */
#include "data/Game_PreparedLine.h"

#include <algorithm>

Game_PreparedLine::Game_PreparedLine(const Game_PreparedLine& other) { CopyFrom(other); }

Game_PreparedLine::Game_PreparedLine(Game_PreparedLine&& other) noexcept
    : targetCount_(other.targetCount_), operandCount_(other.operandCount_), state_(other.state_) {
  std::memcpy(words_, other.words_, sizeof words_);
  // Marks the source unprepared before its Reset, so Reset zeroes it without deleting the block
  // this line now owns.
  other.state_ = STATE_NONE;
  other.Reset();
}

Game_PreparedLine& Game_PreparedLine::operator=(const Game_PreparedLine& other) {
  if (this != &other) {
    Reset();
    CopyFrom(other);
  }
  return *this;
}

Game_PreparedLine& Game_PreparedLine::operator=(Game_PreparedLine&& other) noexcept {
  if (this != &other) {
    Reset();
    targetCount_ = other.targetCount_;
    operandCount_ = other.operandCount_;
    state_ = other.state_;
    std::memcpy(words_, other.words_, sizeof words_);
    other.state_ = STATE_NONE;
    other.Reset();
  }
  return *this;
}

void Game_PreparedLine::CopyFrom(const Game_PreparedLine& other) {
  if (other) Set(other.JumpTargets(), other.Operands());
}

void Game_PreparedLine::Set(std::span<const int32_t> targets, std::span<const Game_PreparedOperand> operands) {
  Reset();
  targetCount_ = static_cast<uint16_t>(targets.size());
  operandCount_ = static_cast<uint8_t>(operands.size());
  // Operands start after word 0 even without targets. One target and three operands need 4 words
  // and stay inline; two targets and three operands need 5 and go to the heap.
  const uint32_t words = OperandStart() + operandCount_;
  int32_t* block = words_;
  state_ = STATE_INLINE;
  if (words > INLINE_WORDS) {
    block = new int32_t[words]();
    std::memcpy(static_cast<void*>(&words_[2]), &block, sizeof block);
    state_ = STATE_HEAP;
  }
  std::copy(targets.begin(), targets.end(), block);
  if (!operands.empty()) std::memcpy(block + OperandStart(), operands.data(), operands.size_bytes());
  // On the heap, word 0 mirrors target 0 for FirstJumpTarget; inline, the copy already put it
  // there.
  words_[0] = targets.empty() ? 0 : targets[0];
}

void Game_PreparedLine::Reset() {
  if (state_ == STATE_HEAP) delete[] HeapBlock();
  targetCount_ = 0;
  operandCount_ = 0;
  state_ = STATE_NONE;
  std::fill(std::begin(words_), std::end(words_), 0);
}

void Game_PreparedLine::SetJumpTarget(uint32_t i, int32_t value) {
  if (i >= targetCount_) return;
  Block()[i] = value;
  if (i == 0) words_[0] = value;
}

bool Game_PreparedLine::operator==(const Game_PreparedLine& other) const {
  const auto targets = JumpTargets();
  const auto otherTargets = other.JumpTargets();
  const auto operands = Operands();
  const auto otherOperands = other.Operands();
  return state_ == other.state_ &&
         std::equal(targets.begin(), targets.end(), otherTargets.begin(), otherTargets.end()) &&
         std::equal(operands.begin(), operands.end(), otherOperands.begin(), otherOperands.end());
}

#pragma once
// What the preparation of common events adds to a line: its jump targets
// (element 0 its form) and, for number forms, its operands. The frequent
// forms (loop ends, skips, case labels, the variable operation with its form
// and three operands) fit in four words and live inside the command; longer
// ones (number branches, label jumps, database forms) in one heap block. A
// copy owns a copy. A large game prepares hundreds of thousands of lines.
#include <bit>
#include <cstdint>
#include <cstring>
#include <span>

// Where a prepared line reads or writes a number: a handle the interpreter's
// prepared-cell table resolves (interpreter/PreparedCells.h).
using Game_PreparedOperand = uint32_t;

class Game_PreparedLine {
 public:
  // The words kept inside the command; a form of more goes to the heap.
  static constexpr uint32_t INLINE_WORDS = 4;

  Game_PreparedLine() = default;
  Game_PreparedLine(const Game_PreparedLine& other);
  Game_PreparedLine(Game_PreparedLine&& other) noexcept;
  Game_PreparedLine& operator=(const Game_PreparedLine& other);
  Game_PreparedLine& operator=(Game_PreparedLine&& other) noexcept;
  ~Game_PreparedLine() { Reset(); }

  // Whether the line was prepared.
  explicit operator bool() const { return state_ != STATE_NONE; }
  void Set(std::span<const int32_t> targets, std::span<const Game_PreparedOperand> operands = {});
  void Reset();

  std::span<const int32_t> JumpTargets() const { return {Block(), targetCount_}; }
  std::span<const Game_PreparedOperand> Operands() const {
    return {reinterpret_cast<const Game_PreparedOperand*>(Block() + OperandStart()), operandCount_};
  }
  // Target 0 (0 without targets): in the command in either form, so that
  // loop ends and skips read it in one load.
  int32_t FirstJumpTarget() const { return words_[0]; }
  void SetJumpTarget(uint32_t i, int32_t value);
  // Word i inside the command, for a form whose targets and operands are
  // known to fit there: target 0 is word 0, the operands follow the targets.
  int32_t InlineWord(uint32_t i) const { return words_[i]; }
  // The low (half 0) or high (half 1) 16 bits of word i inside the command,
  // read alone.
  uint16_t InlineHalf(uint32_t i, uint32_t half) const {
    static_assert(std::endian::native == std::endian::little, "the low half comes first");
    uint16_t value;
    std::memcpy(&value, reinterpret_cast<const unsigned char*>(&words_[i]) + 2 * half, sizeof value);
    return value;
  }

  bool operator==(const Game_PreparedLine& other) const;

 private:
  enum : uint8_t { STATE_NONE, STATE_INLINE, STATE_HEAP };
  // Operands follow the targets, after word 0 at least.
  uint32_t OperandStart() const { return targetCount_ > 0 ? targetCount_ : 1; }
  const int32_t* Block() const { return state_ == STATE_HEAP ? HeapBlock() : words_; }
  int32_t* Block() { return state_ == STATE_HEAP ? HeapBlock() : words_; }
  int32_t* HeapBlock() const {
    int32_t* block;
    std::memcpy(static_cast<void*>(&block), &words_[2], sizeof block);
    return block;
  }
  void CopyFrom(const Game_PreparedLine& other);

  uint16_t targetCount_ = 0;
  uint8_t operandCount_ = 0;
  uint8_t state_ = STATE_NONE;
  // Inline: the targets, then the operands. On the heap: word 0 as above,
  // the block's address in words 2 and 3.
  int32_t words_[INLINE_WORDS] = {};
};

#pragma once
// The commands fuzz target's input: bytes read as event command lines, built
// so that nearly every input is a list of valid commands whose operands lean
// to the values where arithmetic breaks.
//
// Byte 0 holds the run options (COMMAND_RUN_* bits); then, up to
// COMMAND_INPUT_MAX_LINES times:
//   code byte     an index into CommandInputCodes() (wrapped)
//   shape byte    bits 0-4 the number of integer operands, bits 5-6 the
//                 number of texts, bit 7 a move route
//   indent byte   the indent, bits 0-2
//   operands      each one selector byte: below the bias table's size a value
//                 of the table; then small numbers from 0; then
//                 OPERAND_VARIABLE + base, a variable of that range's base
//                 plus the next byte; OPERAND_RAW and above, the next four
//                 bytes (little-endian)
//   texts         each one selector byte: below the text table's size a text
//                 of the table; else that many bytes past the table's size
//   move route    options byte (its low three bits count the move commands),
//                 then per move command its code byte and an argument-count
//                 byte (low two bits), the arguments as operands
// Bytes missing at the end read as 0.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "data/Game_EventCommand.h"

inline constexpr int32_t COMMAND_INPUT_MAX_LINES = 64;

// Run options of byte 0.
inline constexpr uint8_t COMMAND_RUN_AS_PAGE = 0x01;       // a map event's page, unprepared
inline constexpr uint8_t COMMAND_RUN_OLD_ORDER = 0x02;     // data before version 2.31: the older update order
inline constexpr uint8_t COMMAND_RUN_PARALLEL_TOO = 0x04;  // a parallel common event runs the lines too
// The game runs on for COMMAND_LONG_RUN_FRAMES more frames, updated but not
// drawn, and one last drawn frame: the effects the lines start reach the
// ends of their periods again and again.
inline constexpr uint8_t COMMAND_RUN_LONG = 0x08;
inline constexpr int32_t COMMAND_LONG_RUN_FRAMES = 120;
// The game drawn at screen scale 2, where the positions an event stores
// (the mouse's) are multiplied to the window's.
inline constexpr uint8_t COMMAND_RUN_SCALE_2 = 0x10;

inline constexpr uint8_t OPERAND_VARIABLE = 0xE0;
inline constexpr uint8_t OPERAND_RAW = 0xF0;

struct CommandInput {
  uint8_t runOptions = 0;
  Game_CommandList lines;  // without the end line
};

// The command codes the code byte picks from: every code with a handler but
// those that leave the process or reach the network, and a few without.
std::span<const int32_t> CommandInputCodes();
// Operand values the selector picks; normal variables 0 onward hold them too
// when a run starts.
std::span<const int32_t> CommandInputBiasValues();
// The ID of the normal variable that holds value (one of the bias values)
// when a run starts.
int32_t CommandInputVariableHolding(int32_t value);

CommandInput DecodeCommandInput(const uint8_t* data, size_t size);

// The other way, for the seeds: a line written so that it decodes back to
// itself (its code must be one of CommandInputCodes, its texts short enough
// for a length selector; a route of at most seven steps of at most three
// arguments, whose options are their count).
class CommandInputWriter {
 public:
  explicit CommandInputWriter(uint8_t runOptions) : bytes_{runOptions} {}
  void Add(int32_t code, const std::vector<int32_t>& operands, uint8_t indent = 0,
           const std::vector<std::string>& texts = {}, const std::vector<Game_MoveCommand>& route = {});
  const std::vector<uint8_t>& Bytes() const { return bytes_; }

 private:
  void AddOperand(int32_t value);

  std::vector<uint8_t> bytes_;
};

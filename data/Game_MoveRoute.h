#pragma once
// Move routes of pages, characters and commands, and their steps. The byte
// layout is the same in data files and in save files.
#include <cstdint>
#include <string>
#include <vector>

class DataFileReader;
class SaveStream;

// A route holds at most this many steps; a larger stored count fails the read.
constexpr int32_t MOVE_ROUTE_MAX_COMMANDS = 65536;
// A step's text is stored with a one-byte length that counts its NUL.
constexpr size_t MOVE_COMMAND_MAX_TEXT = 254;

struct Game_MoveCommand {
  uint8_t code = 0;
  std::vector<int32_t> ints;
  std::string text;

  // Layout: byte code; byte k, k int32; byte t, t bytes (text and NUL).
  bool Read(DataFileReader& reader);
  bool LoadState(SaveStream& stream);
  // A text longer than MOVE_COMMAND_MAX_TEXT bytes is cut at a character
  // boundary so that its length byte stays true.
  void SaveState(SaveStream& stream) const;

  bool operator==(const Game_MoveCommand&) const = default;
};

struct Game_MoveRoute {
  // Route options (options byte).
  static constexpr uint8_t OPTION_REPEAT = 0x01;
  static constexpr uint8_t OPTION_SKIP_BLOCKED = 0x02;

  uint8_t moveType = 0;        // b0
  uint8_t animationSpeed = 3;  // b1
  uint8_t moveSpeed = 3;       // b2
  uint8_t moveFrequency = 3;   // b3
  uint8_t flags = 3;           // b4, read through the accessors below
  uint8_t options = 2;         // b5
  std::vector<Game_MoveCommand> commands;

  bool IsStepAnimation() const { return flags & 0x01; }
  bool IsWalkAnimation() const { return flags & 0x02; }
  bool IsDirectionFixed() const { return flags & 0x04; }
  bool IsThrough() const { return flags & 0x08; }
  bool IsAboveAll() const { return flags & 0x10; }
  bool IsTallCollision() const { return flags & 0x20; }
  bool IsHalfTileUp() const { return flags & 0x40; }
  bool IsHalfTileLeft() const { return flags & 0x80; }

  // Layout: bytes b1, b2, b3, b0, b4, b5; int32 count (at most
  // MOVE_ROUTE_MAX_COMMANDS); the steps. A count over the limit returns false
  // with the route's steps as they were; from a data file it also marks the
  // reader damaged, since nothing after it can be read in step.
  bool Read(DataFileReader& reader);
  bool LoadState(SaveStream& stream);
  void SaveState(SaveStream& stream) const;

  bool operator==(const Game_MoveRoute&) const = default;
};

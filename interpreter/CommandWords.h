#pragma once
// The packed words of the event commands, each read by one named reader
// (the variable operation's flags word has its own, VariableOperationForm.h).
//
// A packed word holds several small fields in one integer of the command
// line: most fields take four bits (a nibble), counted from the low end, so
// "nibble 2" is bits 8-11. A handler reads its word once at the top through
// the reader here and then uses the fields by name.
#include <cstdint>

constexpr int32_t NibbleOf(int32_t word, int index) { return (word >> (4 * index)) & 0xF; }
constexpr bool BitOf(int32_t word, int bit) { return ((word >> bit) & 1) != 0; }

// The picture command (integer 1): nibble 0 the operation, 1 the image's
// source, 2 the blend mode, 3 the anchor, 4 relative (1) or absolute, 5 the
// zoom mode; bit 24 a range of pictures, 25 the picture follows the map, 26
// four corners, 27 a tiled frame.
struct PictureWord {
  int32_t operation;
  int32_t source;
  int32_t blend;
  int32_t anchor;
  bool relative;
  int32_t zoomMode;
  bool range;
  bool followsMap;
  bool fourCorner;
  bool tiledFrame;
};

constexpr PictureWord PictureWordOf(int32_t word) {
  return {.operation = NibbleOf(word, 0),
          .source = NibbleOf(word, 1),
          .blend = NibbleOf(word, 2),
          .anchor = NibbleOf(word, 3),
          .relative = NibbleOf(word, 4) == 1,
          .zoomMode = NibbleOf(word, 5),
          .range = BitOf(word, 24),
          .followsMap = BitOf(word, 25),
          .fourCorner = BitOf(word, 26),
          .tiledFrame = BitOf(word, 27)};
}

// The sound command (integer 1): nibble 0 the operation, 1 the kind, bits
// 8-23 a number written in the line, nibble 6 where the number comes from.
struct SoundWord {
  int32_t operation;
  int32_t kind;
  int32_t packedNumber;
  int32_t mode;
};

constexpr SoundWord SoundWordOf(int32_t word) {
  return {.operation = NibbleOf(word, 0),
          .kind = NibbleOf(word, 1),
          .packedNumber = (word >> 8) & 0xFFFF,
          .mode = NibbleOf(word, 6)};
}

// The number branch: integer 1's nibble 0 the count of conditions; each
// condition's word, nibble 0 the comparison and bit 4 the right side written
// in the line.
constexpr int32_t BranchConditionCountOf(int32_t word) { return NibbleOf(word, 0); }
constexpr int32_t BranchComparisonOf(int32_t word) { return NibbleOf(word, 0); }
constexpr bool IsBranchRightLiteral(int32_t word) { return BitOf(word, 4); }

// The common-event call (integer 2): nibble 0 the number arguments, nibble 1
// the text arguments, bit 12 + n the n-th text written in the line (only
// eight can be), bit 24 a value is handed back.
constexpr int32_t NumberArgumentCount(int32_t word) { return NibbleOf(word, 0); }
constexpr int32_t TextArgumentCount(int32_t word) { return NibbleOf(word, 1); }
constexpr bool IsLineText(int32_t word, int32_t argument) { return argument < 8 && BitOf(word, 12 + argument); }
constexpr bool WantsReturnValue(int32_t word) { return BitOf(word, 24); }

// A condition of the text branch: bits 0-23 the left text's variable, nibble
// 6 set when the right text is a variable, nibble 7 the comparison.
struct TextConditionWord {
  int32_t left;
  bool rightIsVariable;
  int32_t comparison;
};

constexpr TextConditionWord TextConditionWordOf(int32_t word) {
  return {.left = word & 0xFFFFFF, .rightIsVariable = NibbleOf(word, 6) != 0, .comparison = NibbleOf(word, 7)};
}

// The older screen-colour line (integer 1): the red, green and blue
// percentages in bytes 0, 1 and 2.
constexpr int32_t ColorPercentOf(int32_t word, int channel) { return (word >> (8 * channel)) & 0xFF; }

// The transition setting (integer 2): bits 0-15 the frames, bit 16 its option.
constexpr int32_t TransitionFramesOf(int32_t word) { return word & 0xFFFF; }
constexpr uint8_t TransitionOptionOf(int32_t word) { return BitOf(word, 16) ? 1 : 0; }

// The effect command (integer 1): nibble 0 the target, bits 4-11 the effect.
constexpr int32_t EffectTargetOf(int32_t word) { return NibbleOf(word, 0); }
constexpr int32_t EffectKindOf(int32_t word) { return (word >> 4) & 0xFF; }

// The key input (integer 1): nibble 0 the sub-kind, bits 4-7 the confirm,
// cancel and sub keys and waiting, nibble 2 the device, bit 12 the mask
// follows. The simulate-key and enable-keys lines keep their kind in the top
// nibble; the enable-keys mode is bits 8-9.
struct KeyInputForm {
  int32_t subKind = 0;
  bool confirm = false;
  bool cancel = false;
  bool sub = false;
  bool wait = false;
  int32_t device = 0;
  bool maskFollows = false;
};

constexpr KeyInputForm ReadKeyInputForm(int32_t word) {
  return {.subKind = NibbleOf(word, 0),
          .confirm = BitOf(word, 4),
          .cancel = BitOf(word, 5),
          .sub = BitOf(word, 6),
          .wait = BitOf(word, 7),
          .device = NibbleOf(word, 2),
          .maskFollows = BitOf(word, 12)};
}
constexpr int32_t KeyLineKindOf(int32_t word) { return static_cast<int32_t>(static_cast<uint32_t>(word) >> 28); }
constexpr int32_t EnableKeysModeOf(int32_t word) { return (word >> 8) & 0x3; }
// The simulated mouse line: bits 0-2 the left, right and middle buttons, bit
// 3 the position follows, bit 4 the wheel follows.
enum MouseButtonBit : int { MOUSE_BIT_LEFT = 0, MOUSE_BIT_RIGHT = 1, MOUSE_BIT_MIDDLE = 2 };
constexpr bool SimulatesMouseButton(int32_t word, MouseButtonBit button) { return BitOf(word, button); }
constexpr bool SimulatesMousePosition(int32_t word) { return BitOf(word, 3); }
constexpr bool SimulatesWheel(int32_t word) { return BitOf(word, 4); }
// The enable-devices line: nibble 0 the device, bit 8 set to disable.
constexpr int32_t EnabledDeviceOf(int32_t word) { return NibbleOf(word, 0); }
constexpr bool DisablesDevice(int32_t word) { return BitOf(word, 8); }

// The choice (integer 1): nibble 1 the cancel choice plus 2, nibble 2 its options.
constexpr int32_t ChoiceCancelIndexOf(int32_t word) { return NibbleOf(word, 1) - 2; }
constexpr int32_t ChoiceOptionsOf(int32_t word) { return NibbleOf(word, 2); }

// The party-graphics command (integer 1): nibble 0 the operation, nibble 1
// the setting, bit 8 the name is read through a variable.
constexpr int32_t PartyOperationOf(int32_t word) { return NibbleOf(word, 0); }
constexpr int32_t PartySettingOf(int32_t word) { return NibbleOf(word, 1); }
constexpr bool IsPartyNameIndirect(int32_t word) { return BitOf(word, 8); }

// The string command's flags (integer 2): nibble 0 where the text comes from;
// the rest is the variable operation's form.
constexpr int32_t StringSourceOf(int32_t flags) { return NibbleOf(flags, 0); }

// The extended variable query's flags (integer 2) share the variable
// operation's six digits, indirect destination and assignment; besides, bit 5
// positions in cells, nibble 3 what is queried, bits 16-23 a position's field.
constexpr int32_t QueryKindOf(int32_t flags) { return NibbleOf(flags, 3); }
constexpr bool IsQueryInCells(int32_t flags) { return BitOf(flags, 5); }
constexpr int32_t QueryPositionFieldOf(int32_t flags) { return (flags >> 16) & 0xFF; }

// The database command's flags (integer 4): nibble 0 where the destination
// comes from, 1 the assignment, 2 the database, 3 the direction.
constexpr int32_t DatabaseSourceModeOf(int32_t flags) { return NibbleOf(flags, 0); }
constexpr int32_t DatabaseAssignmentOf(int32_t flags) { return NibbleOf(flags, 1); }
constexpr int32_t DatabaseSelectorOf(int32_t flags) { return NibbleOf(flags, 2); }
constexpr int32_t DatabaseDirectionOf(int32_t flags) { return NibbleOf(flags, 3); }

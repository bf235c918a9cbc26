/*
 * Turns an arbitrary byte string into run options and a list of event command lines, while
 * CommandInputWriter produces bytes that decode back to chosen lines. The first byte gives the run
 * options; each line then reads a code index, a shape byte, an indent byte, its operands, its
 * texts and, when the shape asks, a move route. ByteReader hands out zeros once the bytes run out
 * and the code index is taken modulo the code table, so every input decodes to some list. Both
 * directions share the tables here, so changing their order or length changes what existing byte
 * strings mean.
 */
#include "tests/fuzz/CommandInput.h"

#include <algorithm>

#include "data/VariableIds.h"
#include "interpreter/EventCommandCodes.h"
#include "tools/fixture/SmallGame.h"

namespace {

constexpr int32_t CODES[] = {CMD_END_OF_LIST,
                             CMD_BLANK,
                             5,
                             CMD_MESSAGE,
                             CMD_CHOICE,
                             CMD_COMMENT,
                             CMD_FORCE_CLOSE_CHOICE,
                             CMD_FORCE_CLOSE_MESSAGE,
                             CMD_DEBUG_TEXT,
                             CMD_DEBUG_TEXT_CLEAR,
                             CMD_BRANCH_NUMBER,
                             CMD_BRANCH_STRING,
                             CMD_SET_VARIABLE,
                             CMD_SET_STRING,
                             CMD_KEY_INPUT,
                             CMD_SET_VARIABLE_EX,
                             CMD_SIMULATE_KEY,
                             CMD_ENABLE_KEYS,
                             CMD_MOVE_PLACE,
                             CMD_SOUND,
                             CMD_SYNTH_VOICE,
                             CMD_PICTURE,
                             CMD_SCREEN_COLOR,
                             CMD_SET_TRANSITION,
                             CMD_TRANSITION_PREPARE,
                             CMD_TRANSITION_EXECUTE,
                             CMD_LOOP,
                             CMD_BREAK_LOOP,
                             CMD_STOP_EVENT,
                             CMD_ERASE_EVENT,
                             CMD_RETURN_TO_TITLE,
                             CMD_QUIT_GAME,
                             CMD_CONTINUE_LOOP,
                             CMD_FREEZE_MAP_VIEW,
                             CMD_UNFREEZE_MAP_VIEW,
                             CMD_LOOP_COUNT,
                             CMD_WAIT,
                             CMD_MOVE_ROUTE,
                             CMD_WAIT_FOR_MOVES,
                             CMD_CALL_EVENT,
                             CMD_RESERVE_EVENT,
                             CMD_LABEL,
                             CMD_JUMP_TO_LABEL,
                             CMD_SAVE_LOAD,
                             CMD_READ_SAVE_DATA,
                             CMD_WRITE_SAVE_DATA,
                             CMD_MOVE_DURING_EVENTS_ON,
                             CMD_MOVE_DURING_EVENTS_OFF,
                             CMD_SET_CHIP_SETTING,
                             CMD_CHANGE_TILESET,
                             CMD_SET_MAP_CHIP,
                             CMD_DB_OPERATION,
                             CMD_DB_CSV,
                             CMD_DB_INSERT_REMOVE,
                             CMD_PARTY_GRAPHIC,
                             CMD_SHAKE_SCREEN,
                             CMD_SCROLL_SCREEN,
                             CMD_EFFECT,
                             CMD_INSERT_COMMON_FILE,
                             CMD_CASE,
                             CMD_CHOICE_CASE,
                             CMD_CASE_ELSE,
                             CMD_CHOICE_CASE_EXTRA,
                             CMD_LOOP_END,
                             CMD_BRANCH_END,
                             CMD_FILE_OPERATION,
                             CMD_SYSTEM_EXTENSION,
                             600,
                             CMD_FAST_IF_EQUAL,
                             CMD_FAST_CALC};

constexpr int32_t BIAS[] = {0,
                            1,
                            -1,
                            2,
                            3,
                            4,
                            8,
                            10,
                            16,
                            60,
                            100,
                            255,
                            256,
                            1000,
                            32767,
                            -32768,
                            65535,
                            65536,
                            100000,
                            999999,
                            1000000,
                            -1000000,
                            (1 << 24) - 1,
                            1 << 24,
                            (1 << 24) + 1,
                            -(1 << 24),
                            (1 << 30) - 1,
                            1 << 30,
                            (1 << 30) + 1,
                            -(1 << 30),
                            2000000000,
                            -2000000000,
                            INT32_MAX - 1,
                            INT32_MAX,
                            INT32_MIN + 1,
                            INT32_MIN};

constexpr int32_t VARIABLE_BASES[] = {
    VAR_ID_VARIABLE_BASE,      VAR_ID_THIS_COMMON_SELF_BASE, VAR_ID_THIS_EVENT_SELF_BASE, VAR_ID_STRING_BASE,
    VAR_ID_SYSTEM_VALUE_BASE,  VAR_ID_EVENT_INFO_BASE,       VAR_ID_PARTY_INFO_BASE,      VAR_ID_THIS_EVENT_INFO_BASE,
    VAR_ID_SYSTEM_STRING_BASE, VAR_ID_COMMON_SELF_BASE,      VAR_ID_RANDOM_BASE,          VAR_ID_MAP_SELF_BASE,
    VAR_ID_USER_DB_BASE,       VAR_ID_VARIABLE_DB_BASE,      VAR_ID_SYSTEM_DB_BASE,       VAR_ID_OLD_COMMON_SELF_BASE};

constexpr const char* TEXTS[] = {"",
                                 fixture::SMALL_GAME_PICTURE,
                                 fixture::SMALL_GAME_CHARACTER,
                                 fixture::SMALL_GAME_MUSIC,
                                 fixture::SMALL_GAME_SOUND,
                                 "L",
                                 "a",
                                 "\\v[0]",
                                 "\\v[1]",
                                 "\\cself[0]",
                                 "\\s[2000000]",
                                 "\\f[100]\\c[2]text",
                                 "<MAP_SCREENSHOT>",
                                 "<SCREENSHOT>",
                                 "0,0,2,2",
                                 "Save/x.txt",
                                 "../x"};

// Shape byte layout: bits 0-4 give the operand count (0-31), bits 5-6 the text count (0-3) and bit
// 7 whether a move route follows.
constexpr uint8_t SHAPE_INT_MASK = 0x1F;
constexpr uint8_t SHAPE_TEXT_SHIFT = 5;
constexpr uint8_t SHAPE_TEXT_MASK = 0x03;
constexpr uint8_t SHAPE_ROUTE = 0x80;
constexpr uint8_t INDENT_MASK = 0x07;
constexpr uint8_t ROUTE_COMMAND_MASK = 0x07;
constexpr uint8_t MOVE_ARGUMENT_MASK = 0x03;
// Operand selectors below this index pick a BIAS value; with 36 entries in BIAS that is selectors
// 0 to 35.
constexpr uint8_t SMALL_FIRST = static_cast<uint8_t>(std::size(BIAS));
// Text selectors below this, 17, pick a fixed text; a larger selector s reads s - 17 raw bytes, so
// up to 238.
constexpr uint8_t TEXT_LENGTH_FIRST = static_cast<uint8_t>(std::size(TEXTS));
// The restart sub-code of the system extension ends the process; the fuzz
// target's lines ask for the "nothing" sub-code in its place.
constexpr int32_t SYSTEM_EXT_RESTART = 14;
constexpr int32_t SYSTEM_EXT_NOTHING = 19;

// CODES must fit a one-byte index for the writer, and VARIABLE_BASES must cover exactly the
// selectors from OPERAND_VARIABLE up to OPERAND_RAW.
static_assert(std::size(CODES) <= 256 && std::size(VARIABLE_BASES) == OPERAND_RAW - OPERAND_VARIABLE);

class ByteReader {
 public:
  ByteReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool AtEnd() const { return at_ >= size_; }
  // Past the end every read is 0, so a truncated line still decodes, with missing counts and
  // operands read as zero.
  uint8_t Next() { return at_ < size_ ? data_[at_++] : 0; }
  std::string Text(size_t length) {
    // Takes at most the bytes that remain, so a length past the end yields a shorter string.
    const size_t taken = std::min(length, size_ - std::min(at_, size_));
    std::string text(reinterpret_cast<const char*>(data_ + at_), taken);
    at_ += taken;
    return text;
  }

  // Four selector ranges: a BIAS value, a small value counting from 0 at SMALL_FIRST, a variable
  // base plus the next byte, or four more bytes read as a raw value.
  int32_t Operand() {
    const uint8_t selector = Next();
    if (selector < SMALL_FIRST) return BIAS[selector];
    if (selector < OPERAND_VARIABLE) return selector - SMALL_FIRST;
    if (selector < OPERAND_RAW) return VARIABLE_BASES[selector - OPERAND_VARIABLE] + Next();
    uint32_t raw = 0;
    // Raw values are little-endian: bytes 01 00 00 00 give 1, and bytes missing at the end count
    // as zero.
    for (int shift = 0; shift < 32; shift += 8) raw |= static_cast<uint32_t>(Next()) << shift;
    return static_cast<int32_t>(raw);
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

Game_MoveRoute ReadRoute(ByteReader& reader) {
  Game_MoveRoute route;
  route.options = reader.Next();
  // Only the low three bits give the move count, at most 7, while the whole byte is kept as the
  // route options.
  const int32_t count = route.options & ROUTE_COMMAND_MASK;
  for (int32_t i = 0; i < count; ++i) {
    Game_MoveCommand& move = route.commands.emplace_back();
    move.code = reader.Next();
    // Each move takes zero to three operands.
    const int32_t arguments = reader.Next() & MOVE_ARGUMENT_MASK;
    for (int32_t k = 0; k < arguments; ++k) move.ints.push_back(reader.Operand());
  }
  return route;
}

}  // namespace

std::span<const int32_t> CommandInputCodes() { return CODES; }
std::span<const int32_t> CommandInputBiasValues() { return BIAS; }

// Returns VAR_ID_VARIABLE_BASE plus the value's position in BIAS, so -1 gives the base plus 2; a
// value not in BIAS gives the base plus 36, one past the list.
int32_t CommandInputVariableHolding(int32_t value) {
  return VAR_ID_VARIABLE_BASE +
         static_cast<int32_t>(std::find(std::begin(BIAS), std::end(BIAS), value) - std::begin(BIAS));
}

CommandInput DecodeCommandInput(const uint8_t* data, size_t size) {
  ByteReader reader(data, size);
  CommandInput input;
  input.runOptions = reader.Next();
  // Decoding stops at the end of the bytes or at COMMAND_INPUT_MAX_LINES lines, whichever comes
  // first; any bytes left over are ignored.
  while (!reader.AtEnd() && input.lines.size() < COMMAND_INPUT_MAX_LINES) {
    Game_EventCommand& line = input.lines.emplace_back();
    // Any byte is a valid code through the modulo, so several byte values map to the same code.
    line.SetCode(CODES[reader.Next() % std::size(CODES)]);
    const uint8_t shape = reader.Next();
    line.indent = reader.Next() & INDENT_MASK;
    for (int32_t i = 0; i < (shape & SHAPE_INT_MASK); ++i) line.ints.push_back(reader.Operand());
    // Checked after all operands are read, so the swap applies whichever encoding produced the
    // second operand.
    if (line.Code() == CMD_SYSTEM_EXTENSION && line.ints.Get(1) == SYSTEM_EXT_RESTART)
      line.ints[1] = SYSTEM_EXT_NOTHING;
    for (int32_t i = 0; i < ((shape >> SHAPE_TEXT_SHIFT) & SHAPE_TEXT_MASK); ++i) {
      const uint8_t selector = reader.Next();
      line.strings.push_back(selector < TEXT_LENGTH_FIRST ? std::string(TEXTS[selector])
                                                          : reader.Text(selector - TEXT_LENGTH_FIRST));
    }
    // The route is read only after the texts, in the same order the writer emits them.
    if ((shape & SHAPE_ROUTE) != 0) line.moveRoute.Fill() = ReadRoute(reader);
  }
  return input;
}

// Preconditions for a round trip: code in CODES, at most 31 operands and 3 texts, indent up to 7,
// each text up to 238 bytes, at most 7 moves of up to 3 operands each; larger counts spill into
// other bits and decode differently.
void CommandInputWriter::Add(int32_t code, const std::vector<int32_t>& operands, uint8_t indent,
                             const std::vector<std::string>& texts, const std::vector<Game_MoveCommand>& route) {
  const auto codeIndex = std::find(std::begin(CODES), std::end(CODES), code) - std::begin(CODES);
  bytes_.push_back(static_cast<uint8_t>(codeIndex));
  bytes_.push_back(
      static_cast<uint8_t>(operands.size() | texts.size() << SHAPE_TEXT_SHIFT | (route.empty() ? 0 : SHAPE_ROUTE)));
  bytes_.push_back(indent);
  for (const int32_t value : operands) AddOperand(value);
  for (const std::string& text : texts) {
    bytes_.push_back(static_cast<uint8_t>(TEXT_LENGTH_FIRST + text.size()));
    bytes_.insert(bytes_.end(), text.begin(), text.end());
  }
  if (route.empty()) return;
  // The move count is written as the whole route options byte, so the decoded route's options
  // equal its number of moves.
  bytes_.push_back(static_cast<uint8_t>(route.size()));
  for (const Game_MoveCommand& move : route) {
    bytes_.push_back(move.code);
    bytes_.push_back(static_cast<uint8_t>(move.ints.size()));
    for (const int32_t value : move.ints) AddOperand(value);
  }
}

// Values in BIAS take one byte, their index; every other value takes OPERAND_RAW and four
// little-endian bytes. The small-value and variable selectors are never written here.
void CommandInputWriter::AddOperand(int32_t value) {
  const auto bias = std::find(std::begin(BIAS), std::end(BIAS), value) - std::begin(BIAS);
  if (bias < SMALL_FIRST) {
    bytes_.push_back(static_cast<uint8_t>(bias));
    return;
  }
  bytes_.push_back(OPERAND_RAW);
  for (int shift = 0; shift < 32; shift += 8)
    bytes_.push_back(static_cast<uint8_t>(static_cast<uint32_t>(value) >> shift));
}

#include "tests/fuzz/CommandSweep.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <set>

#include "data/SystemValues.h"
#include "data/VariableIds.h"
#include "interpreter/EventCommandCodes.h"
#include "interpreter/InterpreterArithmetic.h"
#include "interpreter/VariableOperationForm.h"
#include "map/Game_Character.h"
#include "presentation/PictureEffects.h"
#include "tests/fuzz/CommandInput.h"
#include "tools/fixture/SmallGame.h"

namespace {

// Vocabulary. A form is one way of using a command: its line with ordinary
// operands (integers 1 on, as in Game_EventCommand::ints), the lines before
// it that set up what it works on and the lines after it that close its
// structure. Each swept operand of the line takes each swept value, written
// in the line and through a variable, in each run of the form.

constexpr int32_t SWEPT_VALUES[] = {INT32_MIN, INT32_MAX, -1, 1 << 30};
constexpr const char* SWEPT_VALUE_NAMES[] = {"min", "max", "minus1", "2p30"};
constexpr int32_t WAIT_FRAMES = 3;
// Frames of an ordinary change: it ends within the run's frames, so that the
// change and its end both run.
constexpr int32_t FRAMES = 3;
// The ordinary values of the effect command: amplitudes, swings, zooms and
// the pause of a picture's beat.
constexpr int32_t EFFECT_VALUE = 50;
// Every input runs long (COMMAND_RUN_LONG), so that each periodic effect
// with ordinary operands reaches the end of its period at least twice: the
// longest is a picture's beat, which swells and falls back over two periods
// of FRAMES and then pauses for EFFECT_VALUE updates.
static_assert(2 * (2 * FRAMES + EFFECT_VALUE + 1) <= COMMAND_LONG_RUN_FRAMES);

// Operands of the forms.
constexpr int32_t PLAYER = -2;
constexpr int32_t THIS_EVENT = -1;
constexpr int32_t FIRST_EVENT = 0;
constexpr int32_t NUMBER = VAR_ID_VARIABLE_BASE + 5;  // holds 4
constexpr int32_t RESULT = VAR_ID_VARIABLE_BASE + 100;
constexpr int32_t TEXT = VAR_ID_STRING_BASE;
constexpr int32_t OTHER_TEXT = VAR_ID_STRING_BASE + 1;
constexpr int32_t FIRST_COMMON_EVENT = COMMON_EVENT_ID_BASE;
// Packed words.
constexpr int32_t PICTURE_FROM_VARIABLE = 0x10;
constexpr int32_t PICTURE_TEXT = 0x20;
constexpr int32_t PICTURE_WINDOW = 0x30;
constexpr int32_t PICTURE_MOVE = 0x1;
constexpr int32_t PICTURE_ERASE = 0x2;
constexpr int32_t PICTURE_DELAY_RESET = 0x3;
constexpr int32_t PICTURE_RELATIVE = 0x10000;
constexpr int32_t PICTURE_SEPARATE_ZOOM = 0x300000;
constexpr int32_t PICTURE_RANGE = 1 << 24;
constexpr int32_t PICTURE_FOLLOWS_MAP = 1 << 25;
constexpr int32_t PICTURE_FOUR_CORNERS = 1 << 26;
constexpr int32_t PICTURE_TILED_FRAME = 1 << 27;
constexpr int32_t PICTURE_COLOR_FROM_VALUES = 0x2000000;
constexpr int32_t LITERAL_OPERANDS = VARIABLE_FLAG_A_LITERAL | VARIABLE_FLAG_B_LITERAL;
constexpr int32_t INDIRECT_ALL =
    VARIABLE_FLAG_INDIRECT_DESTINATION | VARIABLE_FLAG_INDIRECT_A | VARIABLE_FLAG_INDIRECT_B;
constexpr int32_t KEY_LINE_KIND = 1 << 28;
constexpr int32_t SIMULATED_MOUSE_POSITION = 1 << 3;
constexpr int32_t DB_READ = 0x1000;
constexpr int32_t DB_SYSTEM = 0x100;
constexpr int32_t SOUND_BY_VALUE = 0x1000000;
constexpr int32_t SOUND_BY_FILE = 0x2000000;
constexpr int32_t SOUND_EFFECT = 0x20;
constexpr int32_t SCREEN_FLASH = 1 << 24;
constexpr int32_t PARTY_NAME_FROM_VARIABLE = 0x100;

// The effect command's word: the target in nibble 0, the effect from bit 4.
int32_t Effect(int32_t target, int32_t kind) { return kind << 4 | target; }

struct SweepLine {
  int32_t code;
  std::vector<int32_t> operands;
  std::vector<std::string> texts = {};
  uint8_t indent = 0;
  std::vector<Game_MoveCommand> route = {};
};

struct SweepForm {
  std::string name;
  SweepLine line;
  // The operands swept (1 for integer 1): all when empty, none when NONE;
  // route arguments are always swept.
  std::vector<size_t> swept = {};
  std::vector<SweepLine> before = {};
  std::vector<SweepLine> after = {};
  // Run options of byte 0: prepared lines of a reserved common event, or a
  // map event's page, unprepared.
  std::vector<uint8_t> runs = {0};
};

const std::vector<size_t> NONE = {0};
const std::vector<uint8_t> BOTH_RUNS = {0, COMMAND_RUN_AS_PAGE};
const std::vector<uint8_t> PAGE_RUN = {COMMAND_RUN_AS_PAGE};

// A picture from the file, shown after delay frames.
SweepLine ShowPicture(int32_t number, int32_t delay = 5) {
  return {CMD_PICTURE,
          {0, number, 0, 1, 1, 0, 255, 40, 30, 100, 0, 0, PICTURE_COLOR_NORMAL, delay},
          {fixture::SMALL_GAME_PICTURE}};
}

// Effects work on the image shown: a picture still waiting for its delay
// has none, and its image filters are never worked out.
SweepLine ShowPictureNow(int32_t number) { return ShowPicture(number, 0); }

SweepLine SetText(int32_t variable, const std::string& text) { return {CMD_SET_STRING, {variable, 0}, {text}}; }

SweepLine SetNumber(int32_t variable, int32_t value) {
  return {CMD_SET_VARIABLE, {variable, value, 0, LITERAL_OPERANDS}};
}

// A number branch's case 1 with a one-frame body, and its end.
std::vector<SweepLine> CaseOneAndEnd() { return {{CMD_CASE, {1}}, {CMD_WAIT, {1}, {}, 1}, {CMD_BRANCH_END, {}}}; }

void AddFlowForms(std::vector<SweepForm>& forms) {
  forms.push_back({"choice", {CMD_CHOICE, {2}, {"a", "b"}}});
  forms.push_back({"branch_number",
                   {CMD_BRANCH_NUMBER, {2, NUMBER, 4, 0x10, NUMBER, VAR_ID_VARIABLE_BASE + 6, 0x2}},
                   {},
                   {},
                   {{CMD_CASE, {1}}, {CMD_WAIT, {1}, {}, 1}, {CMD_CASE, {2}}, {CMD_BRANCH_END, {}}},
                   BOTH_RUNS});
  forms.push_back(
      {"branch_text_variable", {CMD_BRANCH_STRING, {1, TEXT | 1 << 24, OTHER_TEXT}}, {}, {}, CaseOneAndEnd()});
  forms.push_back({"branch_text_written", {CMD_BRANCH_STRING, {1, TEXT | 2 << 28}, {"a"}}, {2}, {}, CaseOneAndEnd()});
  forms.push_back({"case_label",
                   {CMD_CASE, {1}},
                   {},
                   {{CMD_BRANCH_NUMBER, {1, NUMBER, 4, 0x10}}},
                   {{CMD_WAIT, {1}, {}, 1}, {CMD_CASE_ELSE, {2}}, {CMD_BRANCH_END, {}}},
                   BOTH_RUNS});
  forms.push_back({"else_label",
                   {CMD_CASE_ELSE, {2}},
                   {},
                   {{CMD_BRANCH_NUMBER, {1, NUMBER, 4, 0x10}}, {CMD_CASE, {1}}, {CMD_WAIT, {1}, {}, 1}},
                   {{CMD_WAIT, {1}, {}, 1}, {CMD_BRANCH_END, {}}},
                   BOTH_RUNS});
  // A choice without texts answers itself with its cancel value.
  for (const int32_t code : {CMD_CHOICE_CASE, CMD_CHOICE_CASE_EXTRA}) {
    forms.push_back({"choice_case_" + std::to_string(code),
                     {code, {1}},
                     {},
                     {{CMD_CHOICE, {2}}},
                     {{CMD_WAIT, {1}, {}, 1}, {CMD_BRANCH_END, {}}}});
  }
  forms.push_back(
      {"loop_count", {CMD_LOOP_COUNT, {3}}, {}, {}, {{CMD_WAIT, {1}, {}, 1}, {CMD_LOOP_END, {}}}, BOTH_RUNS});
  forms.push_back({"wait", {CMD_WAIT, {3}}});
  forms.push_back({"erase_event", {CMD_ERASE_EVENT, {FIRST_EVENT, FRAMES}}});
  forms.push_back({"erase_this_event", {CMD_ERASE_EVENT, {THIS_EVENT, FRAMES}}, {2}, {}, {}, PAGE_RUN});
  forms.push_back({"call_page", {CMD_CALL_EVENT, {FIRST_EVENT, 0}}});
  // Common event 0 holds these lines: the call repeats them, one level deeper each time.
  forms.push_back({"call_common_event",
                   {CMD_CALL_EVENT, {FIRST_COMMON_EVENT, 0x01000012, 5, NUMBER, TEXT, RESULT}},
                   {2, 3, 4, 5, 6}});
  forms.push_back({"reserve_event", {CMD_RESERVE_EVENT, {FIRST_EVENT, 0}}});
  forms.push_back({"insert_common_file", {CMD_INSERT_COMMON_FILE, {0, 0x100}, {"x"}}, {2}});
}

void AddVariableForms(std::vector<SweepForm>& forms) {
  const auto variable = [&](const std::string& name, std::vector<int32_t> operands, std::vector<size_t> swept,
                            std::vector<SweepLine> before = {}) {
    forms.push_back({"variable_" + name,
                     {CMD_SET_VARIABLE, std::move(operands)},
                     std::move(swept),
                     std::move(before),
                     {},
                     BOTH_RUNS});
  };
  variable("add", {RESULT, NUMBER, VAR_ID_VARIABLE_BASE + 6, OperationFlags(1, 0)}, {});
  variable("multiply", {RESULT, 7, 9, LITERAL_OPERANDS | VARIABLE_FLAG_SIX_DIGITS | OperationFlags(3, 2)}, {2, 3});
  variable("divide_remainder", {RESULT, 7, 3, LITERAL_OPERANDS | OperationFlags(4, 4)}, {2, 3});
  variable("real", {RESULT, 7, 3, LITERAL_OPERANDS | VARIABLE_FLAG_REAL | OperationFlags(3, 3)}, {2, 3});
  variable("angle", {RESULT, 30, 40, LITERAL_OPERANDS | OperationFlags(9, 0)}, {2, 3});
  variable("sine", {RESULT, 300, 0, LITERAL_OPERANDS | VARIABLE_FLAG_REAL | OperationFlags(10, 0)}, {2, 3});
  variable("random", {RESULT, 1, 6, LITERAL_OPERANDS | OperationFlags(0, 6)}, {2, 3});
  // The destination names the variable written; a and b name the operands.
  variable("indirect", {RESULT, VAR_ID_VARIABLE_BASE + 6, VAR_ID_VARIABLE_BASE + 7, LITERAL_OPERANDS | INDIRECT_ALL},
           {2, 3}, {SetNumber(RESULT, VAR_ID_VARIABLE_BASE + 101)});
  variable("range", {RESULT, 1, 2, LITERAL_OPERANDS | VARIABLE_FLAG_RANGE, 5}, {1, 5});
  variable("database_cell", {VAR_ID_VARIABLE_DB_BASE, 7, 0, LITERAL_OPERANDS, 0, 0, 0}, {5, 6, 7});
  forms.push_back({"variable_ex_character", {CMD_SET_VARIABLE_EX, {RESULT, 0x1000, PLAYER, 11}}});
  forms.push_back({"variable_ex_indirect",
                   {CMD_SET_VARIABLE_EX, {RESULT, 0x1010 | OperationFlags(3, 0), PLAYER, 6}},
                   {1},
                   {SetNumber(RESULT, 5)}});
  forms.push_back({"variable_ex_position", {CMD_SET_VARIABLE_EX, {RESULT, 0x2000 | 4 << 16, 1, 1}}, {3, 4}});
  forms.push_back({"variable_ex_position_cells", {CMD_SET_VARIABLE_EX, {RESULT, 0x2020 | 11 << 16, 2, 2}}, {3, 4}});
  forms.push_back({"variable_ex_other", {CMD_SET_VARIABLE_EX, {RESULT, 0x3000, 13}}, {3}});
  forms.push_back({"variable_ex_picture", {CMD_SET_VARIABLE_EX, {RESULT, 0x4000, 1, 0}}, {3, 4}, {ShowPicture(1)}});
  forms.push_back({"string_from_text", {CMD_SET_STRING, {OTHER_TEXT, 0}, {"abc"}}});
  forms.push_back({"string_cut_line", {CMD_SET_STRING, {OTHER_TEXT, 0x301, TEXT}}, {3}, {SetText(TEXT, "a\nb")}});
  forms.push_back({"string_read_named_file",
                   {CMD_SET_STRING, {OTHER_TEXT, 0x502, VAR_ID_STRING_BASE + 2, 65001}},
                   {3, 4},
                   {SetText(VAR_ID_STRING_BASE + 2, "Save/x.txt")}});
}

void AddInputForms(std::vector<SweepForm>& forms) {
  forms.push_back({"key_basic", {CMD_KEY_INPUT, {RESULT, 0x70}}});
  forms.push_back({"key_keyboard_mask", {CMD_KEY_INPUT, {RESULT, 0x1100, 5}}, {3}});
  forms.push_back({"key_touch", {CMD_KEY_INPUT, {RESULT, 0x601, 0}}, {3}});
  forms.push_back({"simulate_basic", {CMD_SIMULATE_KEY, {0x11}}});
  forms.push_back({"simulate_keyboard", {CMD_SIMULATE_KEY, {KEY_LINE_KIND, 130}}, {2}});
  forms.push_back({"simulate_mouse", {CMD_SIMULATE_KEY, {2 * KEY_LINE_KIND | 0x1F, 10, 20}}, {2, 3}});
  forms.push_back({"enable_basic_keys", {CMD_ENABLE_KEYS, {0x101}}});
  forms.push_back({"enable_keyboard_key", {CMD_ENABLE_KEYS, {KEY_LINE_KIND | 0x100, 130}}, {2}});
}

void AddMapForms(std::vector<SweepForm>& forms) {
  forms.push_back({"place_event", {CMD_MOVE_PLACE, {FIRST_EVENT, 3, 3, -1, 0}}});
  forms.push_back({"place_player", {CMD_MOVE_PLACE, {PLAYER, 3, 3, -1, 0x10}}, {2, 3, 4, 5}});
  forms.push_back({"place_registered_location", {CMD_MOVE_PLACE, {-10001, 0, 0, 0, 0}}, {2}});
  forms.push_back({"place_short", {CMD_MOVE_PLACE, {FIRST_EVENT, 3, 3, -1}}, {2, 3}});
  forms.push_back({"place_this_event", {CMD_MOVE_PLACE, {THIS_EVENT, 3, 3, -1, 1}}, {2, 3, 5}, {}, {}, PAGE_RUN});
  // Route steps with arguments: each argument swept, the character once.
  const struct {
    const char* name;
    uint8_t code;
    std::vector<int32_t> arguments;
  } steps[] = {{"jump", 21, {2, 1}},
               {"toward_character", 53, {FIRST_EVENT}},
               {"toward_tile", 54, {5, 5}},
               {"set_variable", 28, {RESULT, 3}},
               {"add_variable", 55, {RESULT, 3}},
               {"speed", 29, {4}},
               {"frequency", 30, {3}},
               {"animation_speed", 31, {3}},
               {"graphic", 44, {0}},
               {"opacity", 45, {128}},
               {"sound", 46, {0}},
               {"wait", 47, {FRAMES}},
               {"height", 58, {8}}};
  bool first = true;
  for (const auto& step : steps) {
    Game_MoveCommand move;
    move.code = step.code;
    move.ints = step.arguments;
    forms.push_back({std::string("route_") + step.name,
                     {CMD_MOVE_ROUTE, {PLAYER}, {}, 0, {move}},
                     first ? std::vector<size_t>{1} : NONE});
    first = false;
    // A map event runs its route in its own update.
    if (step.code == 21 || step.code == 54 || step.code == 58) {
      forms.push_back({std::string("route_event_") + step.name, {CMD_MOVE_ROUTE, {FIRST_EVENT}, {}, 0, {move}}, NONE});
    }
  }
  forms.push_back({"chip_setting", {CMD_SET_CHIP_SETTING, {5, 0x10}}});
  forms.push_back({"tileset", {CMD_CHANGE_TILESET, {0}}});
  forms.push_back({"map_chip", {CMD_SET_MAP_CHIP, {1, 2, 2, 3, 3, 5}}});
  forms.push_back({"party_set", {CMD_PARTY_GRAPHIC, {2, 2, 0}, {fixture::SMALL_GAME_CHARACTER}}, {1, 2}});
  forms.push_back({"party_named",
                   {CMD_PARTY_GRAPHIC, {PARTY_NAME_FROM_VARIABLE | 2, 2, TEXT}},
                   {3},
                   {SetText(TEXT, fixture::SMALL_GAME_CHARACTER)}});
  forms.push_back({"shake_screen", {CMD_SHAKE_SCREEN, {0x55, FRAMES}}});
  forms.push_back({"scroll_tiles", {CMD_SCROLL_SCREEN, {0, 3, 3}}});
  forms.push_back({"scroll_pixels", {CMD_SCROLL_SCREEN, {0x200, 3, 3}}, {2, 3}});
}

void AddPictureForms(std::vector<SweepForm>& forms) {
  // Word, number, frames, divisions, pattern, opacity, x, y, zoom, angle,
  // name variable, colour, delay, range end, colour percents, zoom y,
  // corners 2 to 4.
  const std::vector<int32_t> shared = {1, FRAMES, 1, 1, 0, 255, 100, 80, 150, 30, 0};
  const auto operands = [&](int32_t word, std::vector<int32_t> rest) {
    std::vector<int32_t> all{word};
    all.insert(all.end(), shared.begin(), shared.end());
    all.insert(all.end(), rest.begin(), rest.end());
    return all;
  };
  const std::vector<int32_t> lookAndRange = {PICTURE_COLOR_FROM_VALUES, 0, 2, 100, 50, 150, 80};
  const std::vector<int32_t> corners = {PICTURE_COLOR_NORMAL, 0, 1, 100, 100, 100, 100, 60, 10, 60, 60, 10, 60};
  forms.push_back(
      {"picture_show",
       {CMD_PICTURE, operands(PICTURE_RANGE | PICTURE_SEPARATE_ZOOM, lookAndRange), {fixture::SMALL_GAME_PICTURE}},
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 14, 15, 16, 17, 18, 19}});
  std::vector<int32_t> named = operands(PICTURE_FROM_VARIABLE | PICTURE_FOLLOWS_MAP, {});
  named[11] = TEXT;
  forms.push_back({"picture_show_named", {CMD_PICTURE, named}, {12}, {SetText(TEXT, fixture::SMALL_GAME_PICTURE)}});
  forms.push_back({"picture_show_text",
                   {CMD_PICTURE, operands(PICTURE_TEXT, {PICTURE_COLOR_NORMAL, 0}), {"\\f[12]text"}},
                   {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 14}});
  forms.push_back({"picture_show_window",
                   {CMD_PICTURE, operands(PICTURE_WINDOW | PICTURE_TILED_FRAME, {}), {fixture::SMALL_GAME_PICTURE}},
                   {2, 3, 4, 5, 6, 7, 8, 9, 10, 11}});
  forms.push_back({"picture_show_corners",
                   {CMD_PICTURE, operands(PICTURE_FOUR_CORNERS, corners), {fixture::SMALL_GAME_PICTURE}},
                   {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 14, 20, 21, 22, 23, 24, 25}});
  forms.push_back(
      {"picture_move",
       {CMD_PICTURE, operands(PICTURE_MOVE | PICTURE_RELATIVE | PICTURE_RANGE | PICTURE_SEPARATE_ZOOM, lookAndRange)},
       {2, 3, 6, 7, 8, 9, 10, 11, 13, 14, 15, 16, 17, 18, 19},
       {ShowPicture(1), ShowPicture(2)}});
  forms.push_back({"picture_move_corners",
                   {CMD_PICTURE, operands(PICTURE_MOVE | PICTURE_FOUR_CORNERS, corners)},
                   {2, 3, 6, 7, 8, 9, 10, 11, 13, 14, 20, 21, 22, 23, 24, 25},
                   {ShowPicture(1)}});
  forms.push_back({"picture_erase",
                   {CMD_PICTURE, {PICTURE_RANGE | PICTURE_ERASE, 1, FRAMES, 5, 0, 2}},
                   {2, 3, 4, 6},
                   {ShowPicture(1)}});
  forms.push_back(
      {"picture_delay_reset", {CMD_PICTURE, {PICTURE_RANGE | PICTURE_DELAY_RESET, 1, 2}}, {2, 3}, {ShowPicture(1)}});
}

void AddScreenForms(std::vector<SweepForm>& forms) {
  forms.push_back({"tone", {CMD_SCREEN_COLOR, {0, FRAMES, 150, 50, 100}}});
  forms.push_back({"flash", {CMD_SCREEN_COLOR, {SCREEN_FLASH, FRAMES, 200, 0, 100}}, {2, 3, 4, 5}});
  // Red, green and blue percentages packed in a byte each.
  forms.push_back({"tone_packed", {CMD_SCREEN_COLOR, {0x646464, FRAMES}}});
  // Each transition form is prepared and shown.
  const std::vector<SweepLine> shown = {{CMD_TRANSITION_PREPARE, {}}, {CMD_TRANSITION_EXECUTE, {}}};
  forms.push_back({"transition", {CMD_SET_TRANSITION, {1, 0, FRAMES}}, {}, {}, shown});
  forms.push_back({"transition_packed", {CMD_SET_TRANSITION, {1, 0x10000 | FRAMES}}, {2}, {}, shown});
  // Effects on pictures 1 and 2: the range and the word swept once.
  for (int32_t kind = 0; kind <= 27; ++kind) {
    forms.push_back({"effect_pictures_" + std::to_string(kind),
                     {CMD_EFFECT, {Effect(0, kind), FRAMES, 1, 2, EFFECT_VALUE, EFFECT_VALUE, EFFECT_VALUE}},
                     kind == 0 ? std::vector<size_t>{1, 2, 3, 4, 5, 6, 7} : std::vector<size_t>{2, 5, 6, 7},
                     {ShowPictureNow(1), ShowPictureNow(2)}});
  }
  for (const int32_t kind : {0, 1, 2, 3, 4, 5, 6, 7, 8, 51}) {
    forms.push_back({"effect_character_" + std::to_string(kind),
                     {CMD_EFFECT,
                      {Effect(1, kind), FRAMES, PLAYER, 0, EFFECT_VALUE, EFFECT_VALUE, EFFECT_VALUE},
                      {fixture::SMALL_GAME_CHARACTER}},
                     kind == 0 ? std::vector<size_t>{2, 3, 5, 6, 7} : std::vector<size_t>{2, 5, 6, 7}});
  }
  // Shaken, lifted and moved by pixels, a map event takes its own update and
  // touch tests.
  for (const int32_t kind : {1, 6, 7}) {
    forms.push_back({"effect_event_" + std::to_string(kind),
                     {CMD_EFFECT, {Effect(1, kind), FRAMES, FIRST_EVENT, 0, EFFECT_VALUE, EFFECT_VALUE, EFFECT_VALUE}},
                     {2, 5, 6, 7}});
  }
  forms.push_back({"effect_zoom", {CMD_EFFECT, {Effect(2, 0), FRAMES, 0, 0, 160, 120, 150}}, {2, 5, 6, 7}});
  // Screen filters: hue turned, hue set and blur of the first stage; the
  // second stage's kinds count their frames the same way. A blur of 3 is an
  // ordinary one (and each frame's blur costs what a few inputs do).
  const struct {
    int32_t kind;
    std::vector<int32_t> values;
    std::vector<size_t> swept;
  } filters[] = {{11, {30, 40, 50}, {2, 5, 6, 7}}, {12, {30, 40, 50}, {2, 5, 6, 7}}, {13, {3}, {2, 5}},
                 {16, {30, 40, 50}, {2}},          {17, {30, 40, 50}, {2}},          {18, {3}, {2}}};
  for (const auto& filter : filters) {
    std::vector<int32_t> operands = {Effect(2, filter.kind), FRAMES, 0, 0};
    operands.insert(operands.end(), filter.values.begin(), filter.values.end());
    forms.push_back({"effect_filter_" + std::to_string(filter.kind), {CMD_EFFECT, operands}, filter.swept});
  }
  forms.push_back(
      {"effect_mask_pictures", {CMD_EFFECT, {Effect(3, 1), FRAMES, 1, 2, 0, 0, 0}}, {3, 4}, {ShowPictureNow(1)}});
  forms.push_back(
      {"effect_mask_stamp", {CMD_EFFECT, {Effect(3, 5), 0, 0, 0, 5, 6, 0}, {fixture::SMALL_GAME_PICTURE}}, {5, 6, 7}});
  forms.push_back({"effect_mask_characters", {CMD_EFFECT, {Effect(3, 7), 0, PLAYER, FIRST_EVENT}}, {3, 4}});
}

void AddSoundAndDataForms(std::vector<SweepForm>& forms) {
  forms.push_back({"sound_music_file",
                   {CMD_SOUND, {SOUND_BY_FILE, FRAMES, 0, 0, 100, 100, 0}, {fixture::SMALL_GAME_MUSIC}},
                   {1, 2, 4, 5, 6, 7}});
  forms.push_back({"sound_effect_file",
                   {CMD_SOUND, {SOUND_BY_FILE | SOUND_EFFECT, 0, 0, 0, 100, 100, 0}, {fixture::SMALL_GAME_SOUND}},
                   {2, 4, 5, 6, 7}});
  forms.push_back(
      {"sound_effect_number", {CMD_SOUND, {SOUND_BY_VALUE | SOUND_EFFECT, 0, 1, 0, 0, 0, 0}}, {2, 3, 4, 7}});
  forms.push_back({"sound_preload_number", {CMD_SOUND, {SOUND_BY_VALUE | 1, 0, 1}}, {3}});
  forms.push_back({"sound_release_number", {CMD_SOUND, {SOUND_BY_VALUE | 2, 0, 1}}, {3}});
  forms.push_back({"save", {CMD_SAVE_LOAD, {0, 1}}});
  forms.push_back({"load", {CMD_SAVE_LOAD, {1, 1}}, {2}, {{CMD_SAVE_LOAD, {0, 1}}}});
  forms.push_back({"read_save_data", {CMD_READ_SAVE_DATA, {RESULT, 1, 5, 1}}});
  forms.push_back({"write_save_data", {CMD_WRITE_SAVE_DATA, {NUMBER, 1, 5, 1}}});
  forms.push_back({"database_write", {CMD_DB_OPERATION, {0, 0, 0, 0, NUMBER}}, {}, {}, {}, BOTH_RUNS});
  forms.push_back({"database_read", {CMD_DB_OPERATION, {0, 0, 0, DB_READ, RESULT}}, {1, 2, 3, 5}, {}, {}, BOTH_RUNS});
  forms.push_back({"database_read_system",
                   {CMD_DB_OPERATION, {7, 0, 0, DB_READ | DB_SYSTEM, RESULT}},
                   {1, 2, 3},
                   {},
                   {},
                   BOTH_RUNS});
  forms.push_back(
      {"database_write_indirect", {CMD_DB_OPERATION, {0, 0, 0, 0x1, RESULT}}, {5}, {SetNumber(RESULT, NUMBER)}});
  forms.push_back({"database_count", {CMD_DB_OPERATION, {0, -1, 0, DB_READ, RESULT}}, {1}});
  forms.push_back({"database_name", {CMD_DB_OPERATION, {0, 0, -3, DB_READ, OTHER_TEXT}}, {1, 2}});
  forms.push_back({"database_reset", {CMD_DB_OPERATION, {0, -2, 0, 0}}, {1}});
  const SweepLine exported = {CMD_DB_CSV, {0, 0, 0, 0x1000, 3}, {"Save/x.csv"}};
  forms.push_back({"database_export", exported, {1, 2, 4, 5}});
  forms.push_back({"database_import", {CMD_DB_CSV, {0, 0, 0, 0, 3}, {"Save/x.csv"}}, {1, 2, 5}, {exported}});
  forms.push_back({"database_insert", {CMD_DB_INSERT_REMOVE, {0, 0, 0, 0, 2}}, {1, 2, 4, 5}});
  forms.push_back({"database_remove", {CMD_DB_INSERT_REMOVE, {0, 0, 0, 0x1000, 1}}, {1, 2, 5}});
  forms.push_back({"database_copy", {CMD_DB_INSERT_REMOVE, {0, 0, 0, 0x2000, 1}}, {1, 2, 5}});
  forms.push_back({"frame_delay", {CMD_FILE_OPERATION, {5, 100}}});
  forms.push_back({"system_extension", {CMD_SYSTEM_EXTENSION, {19}}});
}

// Destinations: each swept value stored, by the variable operation and as
// a text by the string operation, into every field of the characters'
// information and every system value up to the last a write reaches; the
// frames then run what the stored value does.

// An information ID's last digit names the field; the graphic is the last.
constexpr int32_t INFO_FIELDS = 10;
static_assert(CHARACTER_INFO_GRAPHIC_FIELD == INFO_FIELDS - 1);
constexpr int32_t PARTY_SET_GRAPHIC = 2;

struct SweepDestination {
  std::string name;
  int32_t id;
  uint8_t run = 0;
  std::vector<SweepLine> before = {};
  std::vector<SweepLine> after = {};
};

std::vector<SweepDestination> Destinations() {
  std::vector<SweepDestination> destinations;
  for (int32_t field = 0; field < INFO_FIELDS; ++field) {
    const std::string fieldName = "field" + std::to_string(field);
    // The hero, the first follower and the last, a follower with a graphic
    // (the command counts the hero as member 1).
    for (const int32_t member : {0, 1, CHARACTER_FOLLOWER_COUNT}) {
      std::vector<SweepLine> before;
      if (member > 0) {
        before.push_back({CMD_PARTY_GRAPHIC, {PARTY_SET_GRAPHIC, member + 1, 0}, {fixture::SMALL_GAME_CHARACTER}});
      }
      destinations.push_back({"party" + std::to_string(member) + "_" + fieldName,
                              VAR_ID_PARTY_INFO_BASE + 10 * member + field, 0, before});
    }
    destinations.push_back({"event_" + fieldName, VAR_ID_EVENT_INFO_BASE + 10 * FIRST_EVENT + field});
    destinations.push_back({"this_event_" + fieldName, VAR_ID_THIS_EVENT_INFO_BASE + field, COMMAND_RUN_AS_PAGE});
    // The self variables of the page's event, which its pages' conditions read.
    destinations.push_back(
        {"this_event_self" + std::to_string(field), VAR_ID_THIS_EVENT_SELF_BASE + field, COMMAND_RUN_AS_PAGE});
  }
  // Many system values shape the message and choice windows: both are
  // shown while the frames run. The pointer is moved on the next frame, so
  // that its poll reads a position beside a stored one. Positions and window
  // sizes are multiplied by the screen scale: each value is stored at both.
  const std::vector<SweepLine> afterStore = {{CMD_SIMULATE_KEY, {2 * KEY_LINE_KIND | SIMULATED_MOUSE_POSITION, 10, 20}},
                                             {CMD_MESSAGE, {}, {"a"}},
                                             {CMD_CHOICE, {2}, {"a", "b"}}};
  for (int32_t n = 0; n <= SYSTEM_VALUE_WRITE_LAST; ++n) {
    const std::string name = "system_value" + std::to_string(n);
    destinations.push_back({name, VAR_ID_SYSTEM_VALUE_BASE + n, 0, {}, afterStore});
    destinations.push_back({name + "_scale2", VAR_ID_SYSTEM_VALUE_BASE + n, COMMAND_RUN_SCALE_2, {}, afterStore});
  }
  return destinations;
}

// Codes of the target that read no integer operand.
constexpr int32_t READ_NO_OPERAND[] = {CMD_END_OF_LIST,
                                       CMD_BLANK,
                                       5,
                                       CMD_MESSAGE,
                                       CMD_COMMENT,
                                       CMD_FORCE_CLOSE_CHOICE,
                                       CMD_FORCE_CLOSE_MESSAGE,
                                       CMD_DEBUG_TEXT,
                                       CMD_DEBUG_TEXT_CLEAR,
                                       CMD_SYNTH_VOICE,
                                       CMD_TRANSITION_PREPARE,
                                       CMD_TRANSITION_EXECUTE,
                                       CMD_LOOP,
                                       CMD_BREAK_LOOP,
                                       CMD_STOP_EVENT,
                                       CMD_RETURN_TO_TITLE,
                                       CMD_QUIT_GAME,
                                       CMD_CONTINUE_LOOP,
                                       CMD_FREEZE_MAP_VIEW,
                                       CMD_UNFREEZE_MAP_VIEW,
                                       CMD_WAIT_FOR_MOVES,
                                       CMD_LABEL,
                                       CMD_JUMP_TO_LABEL,
                                       CMD_MOVE_DURING_EVENTS_ON,
                                       CMD_MOVE_DURING_EVENTS_OFF,
                                       CMD_LOOP_END,
                                       CMD_BRANCH_END,
                                       600,
                                       CMD_FAST_IF_EQUAL,
                                       CMD_FAST_CALC};

std::vector<SweepForm> Forms() {
  std::vector<SweepForm> forms;
  AddFlowForms(forms);
  AddVariableForms(forms);
  AddInputForms(forms);
  AddMapForms(forms);
  AddPictureForms(forms);
  AddScreenForms(forms);
  AddSoundAndDataForms(forms);
  return forms;
}

void CheckEveryCodeHasAForm(const std::vector<SweepForm>& forms) {
  std::set<int32_t> covered(std::begin(READ_NO_OPERAND), std::end(READ_NO_OPERAND));
  for (const SweepForm& form : forms) covered.insert(form.line.code);
  for (const int32_t code : CommandInputCodes()) {
    if (covered.count(code) != 0) continue;
    std::fprintf(stderr, "the operand sweep has no form of command %d\n", code);
    std::exit(1);
  }
}

void AddLine(CommandInputWriter& writer, const SweepLine& line) {
  writer.Add(line.code, line.operands, line.indent, line.texts, line.route);
}

std::vector<uint8_t> Written(uint8_t run, const std::vector<SweepLine>& before, const SweepLine& line,
                             const std::vector<SweepLine>& after) {
  CommandInputWriter writer(run | COMMAND_RUN_LONG);
  for (const SweepLine& each : before) AddLine(writer, each);
  AddLine(writer, line);
  for (const SweepLine& each : after) AddLine(writer, each);
  writer.Add(CMD_WAIT, {WAIT_FRAMES});
  return writer.Bytes();
}

// The form with one operand changed: at in the line's integers (from 1), or
// route argument argument when at is 0.
std::vector<uint8_t> Input(const SweepForm& form, uint8_t run, size_t at, size_t argument, int32_t value) {
  SweepLine line = form.line;
  if (at > 0) {
    line.operands[at - 1] = value;
  } else {
    line.route[0].ints[argument] = value;
  }
  return Written(run, form.before, line, form.after);
}

// The variable operation holds its results to the calculation's limit, so
// a value beyond it is stored as a text by the string operation too (one
// within it would store the same number again). At screen scale 2 the
// numbers suffice: the limit and 2^30, doubled, pass the int32 range as the
// texts' values would.
void AddDestinationInputs(std::vector<SweepInput>& inputs) {
  for (const SweepDestination& destination : Destinations()) {
    const bool textsToo = (destination.run & COMMAND_RUN_SCALE_2) == 0;
    for (size_t v = 0; v < std::size(SWEPT_VALUES); ++v) {
      const std::string name = "sweep_store_" + destination.name + "_" + SWEPT_VALUE_NAMES[v];
      const int32_t value = SWEPT_VALUES[v];
      const SweepLine asNumber = SetNumber(destination.id, value);
      inputs.push_back({name, Written(destination.run, destination.before, asNumber, destination.after)});
      if (!textsToo || (value >= -CALC_RESULT_LIMIT && value <= CALC_RESULT_LIMIT)) continue;
      const SweepLine asText = {CMD_SET_STRING, {destination.id, 0, 0}, {std::to_string(value)}};
      inputs.push_back({name + "_text", Written(destination.run, destination.before, asText, destination.after)});
    }
  }
}

}  // namespace

std::vector<SweepInput> CommandSweepInputs() {
  const std::vector<SweepForm> forms = Forms();
  CheckEveryCodeHasAForm(forms);
  std::vector<SweepInput> inputs;
  for (const SweepForm& form : forms) {
    // Positions: integers from 1; 0 with an argument index for the route.
    std::vector<std::pair<size_t, size_t>> positions;
    for (size_t at = 1; at <= form.line.operands.size(); ++at) {
      if (form.swept.empty() || std::find(form.swept.begin(), form.swept.end(), at) != form.swept.end()) {
        positions.emplace_back(at, 0);
      }
    }
    if (!form.line.route.empty()) {
      for (size_t argument = 0; argument < form.line.route[0].ints.size(); ++argument)
        positions.emplace_back(0, argument);
    }
    for (const uint8_t run : form.runs) {
      for (const auto& [at, argument] : positions) {
        const std::string position = at > 0 ? std::to_string(at) : "route" + std::to_string(argument);
        for (size_t v = 0; v < std::size(SWEPT_VALUES); ++v) {
          const std::string name =
              "sweep_" + form.name + (run == 0 ? "_" : "_page_") + position + "_" + SWEPT_VALUE_NAMES[v];
          inputs.push_back({name, Input(form, run, at, argument, SWEPT_VALUES[v])});
          inputs.push_back(
              {name + "_var", Input(form, run, at, argument, CommandInputVariableHolding(SWEPT_VALUES[v]))});
        }
      }
    }
  }
  AddDestinationInputs(inputs);
  return inputs;
}

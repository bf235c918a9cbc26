#pragma once
// Event command codes: element 0 of a command's integers. The fast codes are
// written only by the preparation of common events and run by the dispatcher.
#include <cstdint>

#include "data/Game_EventCommand.h"  // CMD_END_OF_LIST

inline constexpr int32_t CMD_BLANK = 0;
inline constexpr int32_t CMD_MESSAGE = 101;
inline constexpr int32_t CMD_CHOICE = 102;
inline constexpr int32_t CMD_COMMENT = 103;
inline constexpr int32_t CMD_FORCE_CLOSE_CHOICE = 104;
inline constexpr int32_t CMD_FORCE_CLOSE_MESSAGE = 105;
inline constexpr int32_t CMD_DEBUG_TEXT = 106;
inline constexpr int32_t CMD_DEBUG_TEXT_CLEAR = 107;
inline constexpr int32_t CMD_BRANCH_NUMBER = 111;
inline constexpr int32_t CMD_BRANCH_STRING = 112;
inline constexpr int32_t CMD_SET_VARIABLE = 121;
inline constexpr int32_t CMD_SET_STRING = 122;
inline constexpr int32_t CMD_KEY_INPUT = 123;
inline constexpr int32_t CMD_SET_VARIABLE_EX = 124;
inline constexpr int32_t CMD_SIMULATE_KEY = 125;
inline constexpr int32_t CMD_ENABLE_KEYS = 126;
inline constexpr int32_t CMD_MOVE_PLACE = 130;
inline constexpr int32_t CMD_SOUND = 140;
inline constexpr int32_t CMD_SYNTH_VOICE = 141;
inline constexpr int32_t CMD_PICTURE = 150;
inline constexpr int32_t CMD_SCREEN_COLOR = 151;
inline constexpr int32_t CMD_SET_TRANSITION = 160;
inline constexpr int32_t CMD_TRANSITION_PREPARE = 161;
inline constexpr int32_t CMD_TRANSITION_EXECUTE = 162;
inline constexpr int32_t CMD_LOOP = 170;
inline constexpr int32_t CMD_BREAK_LOOP = 171;
inline constexpr int32_t CMD_STOP_EVENT = 172;
inline constexpr int32_t CMD_ERASE_EVENT = 173;
inline constexpr int32_t CMD_RETURN_TO_TITLE = 174;
inline constexpr int32_t CMD_QUIT_GAME = 175;
inline constexpr int32_t CMD_CONTINUE_LOOP = 176;
inline constexpr int32_t CMD_FREEZE_MAP_VIEW = 177;
inline constexpr int32_t CMD_UNFREEZE_MAP_VIEW = 178;
inline constexpr int32_t CMD_LOOP_COUNT = 179;
inline constexpr int32_t CMD_WAIT = 180;
inline constexpr int32_t CMD_MOVE_ROUTE = 201;
inline constexpr int32_t CMD_WAIT_FOR_MOVES = 202;
inline constexpr int32_t CMD_CALL_EVENT = 210;
inline constexpr int32_t CMD_RESERVE_EVENT = 211;
inline constexpr int32_t CMD_LABEL = 212;
inline constexpr int32_t CMD_JUMP_TO_LABEL = 213;
inline constexpr int32_t CMD_SAVE_LOAD = 220;
inline constexpr int32_t CMD_READ_SAVE_DATA = 221;
inline constexpr int32_t CMD_WRITE_SAVE_DATA = 222;
inline constexpr int32_t CMD_MOVE_DURING_EVENTS_ON = 230;
inline constexpr int32_t CMD_MOVE_DURING_EVENTS_OFF = 231;
inline constexpr int32_t CMD_SET_CHIP_SETTING = 240;
inline constexpr int32_t CMD_CHANGE_TILESET = 241;
inline constexpr int32_t CMD_SET_MAP_CHIP = 242;
inline constexpr int32_t CMD_DB_OPERATION = 250;
inline constexpr int32_t CMD_DB_CSV = 251;
inline constexpr int32_t CMD_DB_INSERT_REMOVE = 252;
// Flags of the database commands: type, data and item given by name
// (texts 1, 2 and 3) in place of their numbers.
inline constexpr int32_t DB_FLAG_TYPE_NAME = 0x10000;
inline constexpr int32_t DB_FLAG_DATA_NAME = 0x20000;
inline constexpr int32_t DB_FLAG_ITEM_NAME = 0x40000;
// Data or item operands of the database operation, as stored, that ask for
// more than a cell: a count, a reset, a name.
inline constexpr int32_t DB_ASKS_COUNT = -1;
inline constexpr int32_t DB_ASKS_RESET = -2;
inline constexpr int32_t DB_ASKS_NAME = -3;
inline constexpr int32_t CMD_DOWNLOAD = 260;
inline constexpr int32_t CMD_PARTY_GRAPHIC = 270;
inline constexpr int32_t CMD_SHAKE_SCREEN = 280;
inline constexpr int32_t CMD_SCROLL_SCREEN = 281;
inline constexpr int32_t CMD_EFFECT = 290;
inline constexpr int32_t CMD_INSERT_COMMON_FILE = 300;
inline constexpr int32_t CMD_CASE = 401;
inline constexpr int32_t CMD_CHOICE_CASE = 402;
inline constexpr int32_t CMD_CASE_ELSE = 420;
inline constexpr int32_t CMD_CHOICE_CASE_EXTRA = 421;
inline constexpr int32_t CMD_LOOP_END = 498;
inline constexpr int32_t CMD_BRANCH_END = 499;
inline constexpr int32_t CMD_FILE_OPERATION = 1000;
inline constexpr int32_t CMD_RESTART_PROGRAM = 1001;
inline constexpr int32_t CMD_SYSTEM_EXTENSION = 10001;

// Fast codes: every fast code is at least this. They are numbered densely,
// so that the dispatcher finds a fast form in one table.
inline constexpr int32_t CMD_FAST_FIRST = 100000;
inline constexpr int32_t CMD_FAST_SKIP = 100000;
inline constexpr int32_t CMD_FAST_IF_GREATER = 100001;
inline constexpr int32_t CMD_FAST_IF_GREATER_EQUAL = 100002;
inline constexpr int32_t CMD_FAST_IF_EQUAL = 100003;
inline constexpr int32_t CMD_FAST_IF_LESS_EQUAL = 100004;
inline constexpr int32_t CMD_FAST_IF_LESS = 100005;
inline constexpr int32_t CMD_FAST_IF_NOT_EQUAL = 100006;
inline constexpr int32_t CMD_FAST_IF_BITS_SET = 100007;
inline constexpr int32_t CMD_FAST_BREAK_LOOP = 100008;
inline constexpr int32_t CMD_FAST_CONTINUE_LOOP = 100009;
inline constexpr int32_t CMD_FAST_SKIP_LOOP = 100010;
inline constexpr int32_t CMD_FAST_CASE_ELSE = 100011;
inline constexpr int32_t CMD_FAST_LOOP_END = 100012;
inline constexpr int32_t CMD_FAST_LOOP_COUNT_END = 100013;
inline constexpr int32_t CMD_FAST_DB_WRITE = 100014;
inline constexpr int32_t CMD_FAST_DB_READ = 100015;
// Directions of the prepared database forms (jump target 3): the fast code is
// CMD_FAST_DB_WRITE + direction.
inline constexpr int32_t DB_FAST_WRITE = 0;
inline constexpr int32_t DB_FAST_READ = 1;
// CMD_FAST_CALC + 10 x assignment + calculation, into a cell of the store;
// the same forms into a database cell from CMD_FAST_CALC_INTO_DATABASE.
inline constexpr int32_t CMD_FAST_CALC = 100020;
inline constexpr int32_t CMD_FAST_CALC_INTO_DATABASE = 100070;

// Whether code starts or ends a loop, in any of its forms.
inline constexpr bool IsLoopStartCode(int32_t code) {
  return code == CMD_LOOP || code == CMD_LOOP_COUNT || code == CMD_FAST_SKIP_LOOP;
}
inline constexpr bool IsLoopEndCode(int32_t code) {
  return code == CMD_LOOP_END || code == CMD_FAST_LOOP_END || code == CMD_FAST_LOOP_COUNT_END;
}

// Branch state of an indent level once a case of its structure was entered.
inline constexpr int32_t BRANCH_DONE = -100;
// Passes an endless loop starts with.
inline constexpr int32_t LOOP_FOREVER_COUNT = 2000000000;
// moveWaitTarget when no move-route command is waited for.
inline constexpr int32_t MOVE_WAIT_NONE = -1000;
inline constexpr int32_t CALL_DEPTH_LIMIT = 500;
inline constexpr int32_t COMMON_EVENT_ID_BASE = 500000;
inline constexpr int32_t RELATIVE_COMMON_EVENT_BASE = 600100;
inline constexpr int32_t RELATIVE_COMMON_EVENT_MIN = 600000;

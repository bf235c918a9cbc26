#pragma once
// Numbers of the system values (variable ID 9000000 + n) and system strings
// (9900000 + n) that other code names. The tables themselves are in
// Game_VariablesSystemValues.cpp and Game_VariablesSystemStrings.cpp.
#include <cstdint>
#include <span>

class Game_System;

// Reads of numbers 0 to 143 and writes of 0 to 141 follow the table.
inline constexpr int32_t SYSTEM_VALUE_READ_LAST = 143;
inline constexpr int32_t SYSTEM_VALUE_WRITE_LAST = 141;

inline constexpr int32_t SYSTEM_VALUE_KEY_REPEAT_DELAY = 15;
inline constexpr int32_t SYSTEM_VALUE_KEY_REPEAT_INTERVAL = 16;
inline constexpr int32_t SYSTEM_VALUE_CHOICE_CURSOR_BLEND = 22;
inline constexpr int32_t SYSTEM_VALUE_RUBY_FONT_SIZE = 23;
inline constexpr int32_t SYSTEM_VALUE_FRAME_COUNTER = 28;
inline constexpr int32_t SYSTEM_VALUE_PLAY_SECONDS = 29;
// 52 to 54 the keyboard codes of the three buttons, 55 to 57 their pad codes.
inline constexpr int32_t SYSTEM_VALUE_KEY_CONFIG_FIRST = 52;
inline constexpr int32_t SYSTEM_VALUE_DAYLIGHT_SAVING = 76;
inline constexpr int32_t SYSTEM_VALUE_CLOCK_YEAR = 77;
inline constexpr int32_t SYSTEM_VALUE_CLOCK_MONTH = 78;
inline constexpr int32_t SYSTEM_VALUE_CLOCK_DAY = 79;
inline constexpr int32_t SYSTEM_VALUE_CLOCK_HOUR = 80;
inline constexpr int32_t SYSTEM_VALUE_CLOCK_MINUTE = 81;
inline constexpr int32_t SYSTEM_VALUE_CLOCK_SECOND = 82;
// 87 to 91 the shadows of followers 1 to 5.
inline constexpr int32_t SYSTEM_VALUE_FOLLOWER_SHADOW_FIRST = 87;
inline constexpr int32_t SYSTEM_VALUE_BGM_VOLUME_PERCENT = 100;
inline constexpr int32_t SYSTEM_VALUE_BGS_VOLUME_PERCENT = 101;
inline constexpr int32_t SYSTEM_VALUE_RESTART_KIND = 120;
// 129 and 130 the diagonal step shares, 131 and 132 the camera offsets.
inline constexpr int32_t SYSTEM_VALUE_DIAGONAL_PERCENT_X = 129;
inline constexpr int32_t SYSTEM_VALUE_DIAGONAL_PERCENT_Y = 130;
inline constexpr int32_t SYSTEM_VALUE_CAMERA_OFFSET_X = 131;
inline constexpr int32_t SYSTEM_VALUE_CAMERA_OFFSET_Y = 132;

// Holds the fields of the record that the numbers name to the limits their
// writes keep them in (numbers without a field or limits are passed over):
// for a record read from a save, which may hold any value.
void HoldToSystemValueLimits(Game_System& system, std::span<const int32_t> numbers);

// Screen modes of system value 138.
inline constexpr int32_t SCREEN_MODE_WINDOW = 0;
inline constexpr int32_t SCREEN_MODE_MAXIMISED = 1;
inline constexpr int32_t SCREEN_MODE_FULL_SCREEN = 2;

// System strings: 10 the hero's graphic, 11 to 15 the followers'.
inline constexpr int32_t SYSTEM_STRING_HERO_GRAPHIC = 10;
inline constexpr int32_t SYSTEM_STRING_PROXY = 20;
inline constexpr int32_t SYSTEM_STRING_PROXY_PORT = 21;
inline constexpr int32_t SYSTEM_STRING_CLIPBOARD = 57;

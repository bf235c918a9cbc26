/*
 * Names the scan codes that input code tests by number, in the same 0..255 numbering as the device
 * key table and KeyConfig.cpp's name table.
 */
#pragma once
// Keyboard scan codes read by name: the numbering of the device key table
// (gInputState.deviceKeys) that the platform's key table fills.

inline constexpr int DIK_ESCAPE = 1;
// Backspace, Enter, both Shifts and Space are among the keys that KeyConfig.cpp's unrestricted
// scan passes over.
inline constexpr int DIK_BACKSPACE = 14;
inline constexpr int DIK_ENTER = 28;
inline constexpr int DIK_LEFT_CTRL = 29;
inline constexpr int DIK_LEFT_SHIFT = 42;
inline constexpr int DIK_RIGHT_SHIFT = 54;
inline constexpr int DIK_LEFT_ALT = 56;
inline constexpr int DIK_SPACE = 57;
inline constexpr int DIK_SCROLL_LOCK = 70;
inline constexpr int DIK_KEYPAD_8 = 72;
inline constexpr int DIK_KEYPAD_4 = 75;
inline constexpr int DIK_KEYPAD_6 = 77;
inline constexpr int DIK_KEYPAD_2 = 80;
inline constexpr int DIK_KEYPAD_0 = 82;
// Codes above 146, from here down, lie outside that scan's range of 2..146.
inline constexpr int DIK_KANJI = 148;
inline constexpr int DIK_KEYPAD_ENTER = 156;
inline constexpr int DIK_RIGHT_CTRL = 157;
inline constexpr int DIK_PRINT_SCREEN = 183;
inline constexpr int DIK_RIGHT_ALT = 184;
inline constexpr int DIK_PAUSE = 197;
inline constexpr int DIK_UP = 200;
inline constexpr int DIK_LEFT = 203;
inline constexpr int DIK_RIGHT = 205;
inline constexpr int DIK_DOWN = 208;
inline constexpr int DIK_INSERT = 210;
inline constexpr int DIK_LEFT_WINDOWS = 219;
inline constexpr int DIK_RIGHT_WINDOWS = 220;

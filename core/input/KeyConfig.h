#pragma once
// Key configuration: each of the three game buttons (confirm, cancel, sub)
// answers to fixed keys and to one configurable keyboard key and pad button.
//
// Codes: a keyboard key is its scan code + 100 (100..355); pad button n is
// 300 + n, and bit n + 3 of the pad button bits (button 1 = 16).
#include <cstdint>
#include <string>

#include "core/Game_System.h"

inline constexpr int32_t KEY_CODE_KEYBOARD_BASE = 100;
inline constexpr int32_t KEY_CODE_KEYBOARD_LAST = 355;
inline constexpr int32_t KEY_CODE_PAD_BASE = 300;

// Stores a keyboard code (100..355) or pad code (301..320) in the slot; a
// slot already holding the new value takes the slot's old one (swap). A code
// out of range changes nothing and is reported in test play. Slots 0..2.
void SetKeyConfig(KeyConfig& config, int32_t code, int32_t slot, bool keyboard);
// The keyboard code, or the pad code 301..315 of the slot's mask (0 for any
// other mask); 0 for a slot outside 0..2.
int32_t GetKeyConfig(const KeyConfig& config, int32_t slot, bool keyboard);
// The same on a Game_System record; null means gSystem.
void SetKeyConfig(int32_t code, int32_t slot, bool keyboard, Game_System* system = nullptr);
int32_t GetKeyConfig(int32_t slot, bool keyboard, Game_System* system = nullptr);

// Display name of the slot's key ("ボタンN" for pad buttons 1..15, in the
// message language); "" for what has no name. The second form reads gSystem.
std::string GetKeyConfigText(const KeyConfig& config, int32_t slot, bool keyboard);
std::string GetKeyConfigText(int32_t slot, bool keyboard);
// Display name of a scan code; "???" for unnamed codes.
std::string GetKeyName(int32_t scanCode);

// Which keyboard key (code 100..355) or pad button (code 301..315) is down in
// gInputState, for the key-input command. record: the call that starts a
// wait (remembers the key in last); edge: only keys that went down anew. With
// a code in range only that key or button is asked. 0 when none.
int32_t GetPressedKeyCode(bool record, bool edge, int32_t& lastKey, int32_t code);
int32_t GetPressedPadButton(bool record, bool edge, int32_t& lastButton, int32_t code);

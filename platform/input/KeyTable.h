#pragma once
// SDL scan codes to the DirectInput scan codes the game reads.
#include <cstdint>

// The DirectInput code of an SDL scan code, 0 for keys the game cannot see.
// keycode is what the active layout puts on the key (0 if unknown): on a
// Japanese layout the keys that carry "^", "@" and ":" have codes of their own.
int32_t DikFromSdlScancode(int32_t scancode, int32_t keycode);

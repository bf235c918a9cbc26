#pragma once
// Wires the system values and strings of the variable store to the map, the
// interpreter, the sound manager, the fonts and the shell, and keeps
// gWindowMaximized from the window's maximise and restore commands.
#include <cstdint>

#include "platform/PlatformWindow.h"

void InstallSystemValueHooks();

// The window message hook: WM_SYSCOMMAND with SC_MAXIMIZE or SC_RESTORE sets
// or clears gWindowMaximized; 0 for every message.
intptr_t WindowMessageHook(PlatformWindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);

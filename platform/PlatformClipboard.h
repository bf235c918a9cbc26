#pragma once

#include <string>

// The system clipboard's text, UTF-8. All three are harmless while no video
// is running: nothing is read or written.

// The clipboard's text, empty when it holds none.
std::string PlatformGetClipboardText();

// Puts the text on the clipboard; true when it now holds it.
bool PlatformSetClipboardText(const char* text);

bool PlatformHasClipboardText();

#pragma once

#include <string>

// Puts the UTF-8 text on the system clipboard; true when it now holds it.
// The empty text gives false and leaves the clipboard as it was.
bool SetClipboardText(const char* text);

// The clipboard's text, empty when it holds none.
std::u16string GetClipboardText();

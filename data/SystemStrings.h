#pragma once
// State of the system strings kept by the variable store.
#include <string>

extern std::string gSystemStringFree;  // system string 51
extern std::string gClipboardTextSet;  // the last text written to system string 57

// A graphic path as events write it: every compiled backslash and every
// doubled slash becomes one "/".
std::string CleanGraphicPath(std::string path);

// The clipboard question as at the start of a run: not asked, not denied.
void ResetClipboardQuestion();

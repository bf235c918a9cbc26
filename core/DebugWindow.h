#pragma once
// The debug window beside the game window: it shows the last 2000 bytes of
// the debug text, scrolled to the end, and its button saves the whole text to
// "DebugLog.txt" in the game folder. Opening it empties the debug text.
// Writers append to gDebugText (held to its bound, core/DebugText.h) in the
// data's code page, lines ending in "\r\n", and set gDebugTextChanged; the
// frame's drawing refreshes the window.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/PlatformWindow.h"

inline constexpr size_t DEBUG_WINDOW_TAIL_BYTES = 2000;
inline constexpr const char* DEBUG_LOG_NAME = "DebugLog.txt";

// The window's handle: null until it is first opened, and when it could not
// be made; it keeps its last value after the window closed.
extern PlatformWindowHandle gDebugWindow;

// Opens the window (callers check gDebugWindowOpen first), empties the debug
// text and marks it changed; gDebugWindowOpen is 1 afterwards even when the
// window could not be made.
void OpenDebugWindow();
// gDebugWindowOpen 0 and the window gone.
void CloseDebugWindow();
// Shows the text's tail when the window is open; clears gDebugTextChanged.
void RefreshDebugWindow();
// Writes the debug text to "DebugLog.txt" in the game folder with CR LF line
// ends; once written, opens it with the desktop and confirms it through the
// error report.
void SaveDebugLog();

// Appends UTF-8 text to the debug text in the data's code page.
void AppendDebugText(const std::string& utf8);
// Appends one UTF-8 line as AppendDebugText does, with "\r\n", and marks
// the text changed.
void AppendDebugTextLine(const std::string& utf8);
// The suffix that names the running command in a debug-text line:
// " -->[MapEv3/ｺﾓﾝ12/5行]", the map event and the common event only while
// one runs.
std::string RunningCommandSuffix();

// The compiled-text decoding the debug text is shown and saved with: the
// internal backslash codes become backslashes. Installed by the layer that
// knows compiled text; without it the text is shown as it stands.
using DebugTextDecoder = std::string (*)(std::string text);
void SetDebugTextDecoder(DebugTextDecoder decoder);

// The UTF-8 text the window shows for a debug text: its last 2000 bytes,
// decoded and converted from the data's code page.
std::string DebugWindowTail(std::string_view debugText);
// The text "DebugLog.txt" is written from: "\r\n" made "\n" (the writer puts
// "\r\n" back for each) and the codes decoded.
std::string DebugLogText(std::string_view debugText);

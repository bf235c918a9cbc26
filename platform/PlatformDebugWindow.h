#pragma once
// The debug window: a second window beside the game's, holding a read-only
// text view with scroll bars, a label and a save button. Its events are
// handled by PlatformProcessMessages like the game window's; the save button
// and the close box call the actions given at opening, after the pending
// events are handled (so an action may run message loops of its own).
#include <string>
#include <string_view>

#include "platform/PlatformWindow.h"

using PlatformDebugWindowAction = void (*)();

struct PlatformDebugWindowSetup {
  std::string title;   // UTF-8
  std::string label;   // beside the button
  std::string button;  // the save button's text
  int32_t x = 0;       // screen position of the window's frame
  int32_t y = 0;
  PlatformDebugWindowAction save = nullptr;
  PlatformDebugWindowAction close = nullptr;
};

// Makes and shows the window without taking the focus from the game window.
// Null when the window cannot be made (or one is open already).
PlatformWindowHandle PlatformOpenDebugWindow(const PlatformDebugWindowSetup& setup);
// Harmless when none is open.
void PlatformCloseDebugWindow();
bool PlatformIsDebugWindowOpen();
// Replaces the text of the view (UTF-8; lines end in "\n" or "\r\n"), keeps
// its horizontal scroll and scrolls to the last line. Nothing while closed.
void PlatformSetDebugWindowText(std::string_view utf8);
// The text the view holds ("" while closed).
const std::string& PlatformGetDebugWindowText();
// Where the view is scrolled to, in pixels from its top left.
PlatformPoint PlatformGetDebugWindowScroll();
// A click on the save button, as the user would make it (for tests): the
// action runs at the next handling of messages.
void PlatformPressDebugWindowSave();

// The game window's frame in screen coordinates (zero before PlatformInit).
PlatformRect PlatformGetWindowFrameRect();

/*
 * Shows a message box through SDL and returns the button chosen. When no display is reachable, or
 * SDL fails to show the box, it writes the caption and text to standard error instead and returns
 * the answer an unattended run would give. That answer is the caller's nonzero choice, else the
 * first button's.
 */
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/PlatformSystem.h"

namespace {

bool IsHeadless() {
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  if (driver != nullptr) {
    const std::string_view name(driver);
    if (name == "dummy" || name == "offscreen") return true;
  }
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x11 == nullptr || *x11 == '\0') && (wayland == nullptr || *wayland == '\0');
}

PlatformMessageBoxAnswer WriteToStandardError(std::string_view caption, std::string_view text,
                                              PlatformMessageBoxAnswer answer) {
  std::string lines = "MessageBox: ";
  lines.append(caption).append("\n").append(text).append("\n");
  std::fwrite(lines.data(), 1, lines.size(), stderr);
  std::fflush(stderr);
  return answer;
}

}  // namespace

PlatformMessageBoxAnswer PlatformMessageBox(std::string_view caption, std::string_view text,
                                            PlatformMessageBoxButtons buttons, bool ownedByMainWindow,
                                            int32_t unattendedAnswer) {
  // The first button is the default; the last one answers Escape and the close box.
  SDL_MessageBoxButtonData data[2] = {};
  // The number of entries of data in use; only the two-button sets raise it to 2.
  int count = 1;
  switch (buttons) {
    case PLATFORM_MESSAGE_BOX_OK_CANCEL:
      data[0] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, PLATFORM_ANSWER_OK, "OK"};
      data[1] = {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, PLATFORM_ANSWER_CANCEL, "Cancel"};
      count = 2;
      break;
    case PLATFORM_MESSAGE_BOX_YES_NO:
      data[0] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, PLATFORM_ANSWER_YES, "Yes"};
      data[1] = {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, PLATFORM_ANSWER_NO, "No"};
      count = 2;
      break;
    default:
      data[0] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, PLATFORM_ANSWER_OK,
                 "OK"};
      break;
  }
  // An unattended answer of 0 means none was given, so the first button's id is used: OK for
  // OK/Cancel and for plain OK, Yes for Yes/No.
  const auto defaultAnswer =
      static_cast<PlatformMessageBoxAnswer>(unattendedAnswer != 0 ? unattendedAnswer : data[0].buttonid);
  if (IsHeadless()) return WriteToStandardError(caption, text, defaultAnswer);

  // SDL takes terminated C strings, so the views are copied into strings that live until the call
  // returns.
  const std::string captionText(caption);
  const std::string bodyText(text);
  SDL_MessageBoxData box{};
  box.flags = SDL_MESSAGEBOX_INFORMATION;
  box.window = ownedByMainWindow ? PlatformGetMainWindow() : nullptr;
  box.title = captionText.c_str();
  box.message = bodyText.c_str();
  box.numbuttons = count;
  box.buttons = data;
  int answer = -1;
  if (SDL_ShowMessageBox(&box, &answer) != 0) return WriteToStandardError(caption, text, defaultAnswer);
  // An answer left negative is taken as the last button's, the one bound to Escape and the close
  // box: Cancel, No, or the lone OK.
  if (answer < 0) answer = data[count - 1].buttonid;
  return static_cast<PlatformMessageBoxAnswer>(answer);
}

#include "core/text/Clipboard.h"

#include "platform/PlatformClipboard.h"
#include "platform/PlatformCodePage.h"

bool SetClipboardText(const char* text) {
  if (text == nullptr || text[0] == '\0') {
    return false;
  }
  // Through UTF-16 and back, so that broken sequences reach the clipboard
  // as replacement characters rather than as bytes it may refuse.
  return PlatformSetClipboardText(PlatformUtf16ToUtf8(PlatformUtf8ToUtf16(text)).c_str());
}

std::u16string GetClipboardText() {
  if (!PlatformHasClipboardText()) {
    return {};
  }
  return PlatformUtf8ToUtf16(PlatformGetClipboardText());
}

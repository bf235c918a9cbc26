/*
 * Walks NUL-terminated UTF-8 text by its lead bytes. One walk checks that each lead is followed by
 * its continuation bytes. The other adds up display cells for each character.
 */
#include "core/text/Utf8Text.h"

#include <cstddef>

namespace {

bool IsContinuation(unsigned char b) { return b >= 0x80 && b <= 0xBF; }

// Bytes of the character that the byte begins, for the width walk; 0 for a
// byte that begins no character.
int DisplayCharacterLength(unsigned char b) {
  if (b >= 0x20 && b <= 0x7E) return 1;
  if (b >= 0xC2 && b <= 0xDF) return 2;
  if (b >= 0xE0 && b <= 0xEF) return 3;
  if (b >= 0xF0 && b <= 0xF4) return 4;
  // Control bytes, 0x7F, continuation bytes, 0xC0, 0xC1 and 0xF5 and up all give 0 and are stepped
  // over one at a time.
  return 0;
}

bool IsHalfWidthForm(const unsigned char* c) {
  if (c[0] != 0xEF) return false;
  // EF BD A6 encodes U+FF66 and EF BF 9F encodes U+FFDF; the three tests cover the bytes between
  // them.
  if (c[1] == 0xBD) return c[2] >= 0xA6 && c[2] <= 0xBF;
  if (c[1] == 0xBE) return c[2] >= 0x80 && c[2] <= 0xBF;
  if (c[1] == 0xBF) return c[2] >= 0x80 && c[2] <= 0x9F;
  return false;
}

}  // namespace

bool IsValidUtf8(const char* text) {
  if (text == nullptr) {
    return false;
  }
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
  while (*p != 0) {
    int more;
    if (*p <= 0x7F) {
      more = 0;
    } else if (*p >= 0xC0 && *p <= 0xDF) {
      more = 1;
    } else if (*p >= 0xE0 && *p <= 0xEF) {
      more = 2;
    } else if (*p >= 0xF0 && *p <= 0xF7) {
      more = 3;
    } else {
      return false;
    }
    ++p;
    for (int i = 0; i < more; ++i, ++p) {
      if (!IsContinuation(*p)) {
        return false;  // the terminating NUL fails here too
      }
    }
  }
  return true;
}

int32_t GetTextDisplayWidth(const char* text) {
  if (text == nullptr) {
    return 0;
  }
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
  int32_t width = 0;
  while (*p != 0) {
    const int length = DisplayCharacterLength(*p);
    if (length == 0) {
      ++p;
      continue;
    }
    if (length == 1) {
      ++width;
      ++p;
      continue;
    }
    for (int i = 1; i < length; ++i) {
      // Only NUL is looked for, so the walk stops at the terminator: "a" followed by E3 81 gives 1
      // + 2 = 3.
      if (p[i] == 0) {
        return width + 2;
      }
    }
    width += length == 3 && IsHalfWidthForm(p) ? 1 : 2;
    p += length;
  }
  return width;
}

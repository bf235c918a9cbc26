/*
 * Converts between UTF-8 and UTF-16 by decoding each input sequence to one code point and handing
 * it to the matching encoder below. Each ill-formed UTF-8 sequence and each unpaired surrogate
 * becomes U+FFFD.
 */
#include "platform/PlatformCodePage.h"

#include <cstdint>

namespace {

constexpr char32_t REPLACEMENT_CHARACTER = 0xFFFD;

void AppendUtf16(std::u16string& out, char32_t c) {
  if (c < 0x10000) {
    out.push_back(static_cast<char16_t>(c));
    return;
  }
  // Code points above U+FFFF become a surrogate pair; for example, U+1F600 minus 0x10000 is
  // 0xF600, which gives the high unit 0xD800 + 0x3D = 0xD83D and the low unit 0xDC00 + 0x200 =
  // 0xDE00.
  c -= 0x10000;
  out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
  out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
}

// Its only callers pass code points of at most U+10FFFF, so four bytes always suffice.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

}  // namespace

// Ill-formed UTF-8 is replaced by its maximal parts: a lead byte with the
// continuation bytes that could still have completed it gives one U+FFFD,
// and decoding resumes at the first byte that broke the sequence.
std::u16string PlatformUtf8ToUtf16(std::string_view text) {
  std::u16string out;
  // Each input byte yields at most one UTF-16 unit (four bytes give two units, and a stray byte
  // gives one U+FFFD), so the input size is an upper bound.
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const uint8_t lead = static_cast<uint8_t>(text[i]);
    if (lead < 0x80) {
      out.push_back(lead);
      ++i;
      continue;
    }
    int more = 0;
    char32_t c = 0;
    // These bounds apply only to the first continuation byte and are reset to 80..BF after it.
    // They reject overlong forms (E0, F0), surrogates (ED) and values above U+10FFFF (F4).
    uint8_t low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
      more = 1;
      c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      more = 2;
      c = lead & 0x0F;
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      more = 3;
      c = lead & 0x07;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      // C0, C1, F5..FF and a continuation byte with no lead cannot start a sequence, so each one
      // gives a single U+FFFD.
      out.push_back(REPLACEMENT_CHARACTER);
      ++i;
      continue;
    }
    ++i;
    bool complete = true;
    for (int k = 0; k < more; ++k) {
      // A sequence cut off by the end of the input gives one U+FFFD; for example, E2 82 at the end
      // yields a single U+FFFD.
      if (i >= text.size()) {
        complete = false;
        break;
      }
      const uint8_t b = static_cast<uint8_t>(text[i]);
      // The breaking byte is not consumed, so it is decoded again as a lead: E2 41 gives U+FFFD
      // followed by 'A'.
      if (b < low || b > high) {
        complete = false;
        break;
      }
      c = (c << 6) | (b & 0x3F);
      low = 0x80;
      high = 0xBF;
      ++i;
    }
    AppendUtf16(out, complete ? c : REPLACEMENT_CHARACTER);
  }
  return out;
}

std::string PlatformUtf16ToUtf8(std::u16string_view text) {
  std::string out;
  // One UTF-16 unit needs at most three UTF-8 bytes, and a surrogate pair needs four bytes for two
  // units.
  out.reserve(text.size() * 3);
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      // A lone high or lone low surrogate is written as U+FFFD, which takes three bytes.
      c = REPLACEMENT_CHARACTER;
    }
    AppendUtf8(out, c);
  }
  return out;
}

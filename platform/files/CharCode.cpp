// Characters of the code pages archive names use, ASCII-only case folding and
// name conversion to and from UTF-8.
#include "platform/PlatformCodePage.h"
#include "platform/PlatformFile.h"

#include <algorithm>
#include <cerrno>

namespace {

// Every conversion below switches on this kind, which EncodingOf picks from the code page number.
enum class Encoding { SingleByte, ShiftJis, DoubleByte, Utf8, Utf16Le, Utf16Be, Utf32Le, Utf32Be };

// Any code page not listed falls to ShiftJis, so an unknown number is read with that page's
// lead-byte pairs rather than as single bytes.
Encoding EncodingOf(int codePage) {
  switch (codePage) {
    case 936:
    case 949:
    case 950: return Encoding::DoubleByte;
    case 1252:
    case 32764: return Encoding::SingleByte;
    case 65001: return Encoding::Utf8;
    case 1200: return Encoding::Utf16Le;
    case 1201: return Encoding::Utf16Be;
    case 32766: return Encoding::Utf32Le;
    case 32767: return Encoding::Utf32Be;
    default: return Encoding::ShiftJis;
  }
}

// Joins size bytes starting at at into one code unit, the first byte highest when bigEndian: bytes
// 0x12 0x34 give 0x1234 big-endian and 0x3412 little-endian. The caller makes sure size bytes
// remain.
uint32_t Unit(std::string_view text, size_t at, size_t size, bool bigEndian) {
  uint32_t value = 0;
  for (size_t k = 0; k < size; ++k) {
    const uint32_t byte = static_cast<unsigned char>(text[at + k]);
    value |= bigEndian ? byte << (8 * (size - 1 - k)) : byte << (8 * k);
  }
  return value;
}

// Writes the low size bytes of value in the byte order Unit reads, so Unit gives back any value
// that fits in size bytes.
void PutUnit(uint32_t value, size_t size, bool bigEndian, char* destination) {
  for (size_t k = 0; k < size; ++k) {
    const size_t shift = bigEndian ? 8 * (size - 1 - k) : 8 * k;
    destination[k] = static_cast<char>((value >> shift) & 0xFF);
  }
}

// Decodes one sequence from a non-empty text. A malformed one (bad lead, text too short, wrong
// continuation byte, overlong form, surrogate half or a code above 0x10FFFF) yields the lead byte
// alone with *bytes 1, so a conversion steps over it one byte at a time. Example: E2 82 AC gives
// length 3 and code 2, then (2<<6)|2 = 0x82, then (0x82<<6)|0x2C = 0x20AC, which is at least
// 0x800, so 0x20AC in 3 bytes.
uint32_t ReadUtf8(std::string_view text, int* bytes) {
  const auto lead = static_cast<unsigned char>(text[0]);
  *bytes = 1;
  size_t length = 0;
  uint32_t code = 0;
  if (lead < 0x80) return lead;
  if (lead >= 0xC2 && lead < 0xE0) {
    length = 2;
    code = lead & 0x1F;
  } else if (lead >= 0xE0 && lead < 0xF0) {
    length = 3;
    code = lead & 0x0F;
  } else if (lead >= 0xF0 && lead < 0xF5) {
    length = 4;
    code = lead & 0x07;
  } else {
    return lead;
  }
  if (text.size() < length) return lead;
  for (size_t k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(text[k]);
    if ((next & 0xC0) != 0x80) return lead;
    code = (code << 6) | (next & 0x3F);
  }
  // Indexed by length: a code below the smallest for its length has a shorter form and is refused.
  const uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code < 0xE000)) return lead;
  *bytes = static_cast<int>(length);
  return code;
}

// Picks 1 to 4 bytes by the code's range, and destination needs room for four. Example: 0xE9 is
// below 0x800, so it becomes 0xC0|3 = C3 and 0x80|0x29 = A9. A code above 0x10FFFF becomes a
// single '?'.
int WriteUtf8(uint32_t code, char* destination) {
  if (code < 0x80) {
    destination[0] = static_cast<char>(code);
    return 1;
  }
  if (code < 0x800) {
    destination[0] = static_cast<char>(0xC0 | (code >> 6));
    destination[1] = static_cast<char>(0x80 | (code & 0x3F));
    return 2;
  }
  if (code < 0x10000) {
    destination[0] = static_cast<char>(0xE0 | (code >> 12));
    destination[1] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    destination[2] = static_cast<char>(0x80 | (code & 0x3F));
    return 3;
  }
  if (code <= 0x10FFFF) {
    destination[0] = static_cast<char>(0xF0 | (code >> 18));
    destination[1] = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    destination[2] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    destination[3] = static_cast<char>(0x80 | (code & 0x3F));
    return 4;
  }
  destination[0] = '?';
  return 1;
}

// The conversion table's number for a single- or double-byte code page.
int TableCodePage(int codePage) {
  // Double-byte pages keep their own number, single-byte pages use 1252's table, and every other
  // page, unknown ones included, uses 932's.
  switch (EncodingOf(codePage)) {
    case Encoding::DoubleByte: return codePage;
    case Encoding::SingleByte: return 1252;
    default: return 932;
  }
}

// The Unicode code pages convert names one character at a time; the single-
// and double-byte ones through the system's tables.
bool ConvertsByCharacter(Encoding encoding) {
  // True for UTF-8 and the UTF-16/32 forms; both callers handle UTF-8 first by copying the name.
  return encoding != Encoding::SingleByte && encoding != Encoding::ShiftJis && encoding != Encoding::DoubleByte;
}

// readOne takes the character at the front of its text and its byte count;
// writeOne puts a character into a buffer of four bytes and returns its size.
template <typename ReadOne, typename WriteOne>
std::string ConvertByCharacter(std::string_view text, ReadOne readOne, WriteOne writeOne) {
  // A zero byte count ends the output rather than looping forever; each character adds writeOne's
  // count, at most four bytes.
  std::string output;
  size_t position = 0;
  while (position < text.size()) {
    int length = 0;
    const uint32_t code = readOne(text.substr(position), &length);
    if (length <= 0) break;
    char buffer[4];
    output.append(buffer, static_cast<size_t>(writeOne(code, buffer)));
    position += static_cast<size_t>(length);
  }
  return output;
}

}  // namespace

int PlatformCodeUnitSize(int codePage) {
  switch (EncodingOf(codePage)) {
    case Encoding::Utf16Le:
    case Encoding::Utf16Be: return 2;
    case Encoding::Utf32Le:
    case Encoding::Utf32Be: return 4;
    default: return 1;
  }
}

// *bytes, when given, gets the count (0 for empty text). A unit cut short at the end yields the
// lead byte, with the count of bytes that remain, so a caller still reaches the text's end.
uint32_t PlatformGetCharCode(std::string_view text, int codePage, int* bytes) {
  int length = 0;
  uint32_t code = 0;
  if (text.empty()) {
    if (bytes) *bytes = 0;
    return 0;
  }
  const auto lead = static_cast<unsigned char>(text[0]);
  switch (EncodingOf(codePage)) {
    case Encoding::SingleByte:
      length = 1;
      code = lead;
      break;
    case Encoding::ShiftJis:
    case Encoding::DoubleByte: {
      // A lead byte at the text's very end is read alone as one byte. Example: 0x82 0xA0 under
      // ShiftJis gives 0x82A0 in two bytes.
      const bool isLead = EncodingOf(codePage) == Encoding::ShiftJis
                              ? ((lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC))
                              : (lead >= 0x81 && lead <= 0xFE);
      if (isLead && text.size() >= 2) {
        length = 2;
        code = (static_cast<uint32_t>(lead) << 8) | static_cast<unsigned char>(text[1]);
      } else {
        length = 1;
        code = lead;
      }
      break;
    }
    case Encoding::Utf8: code = ReadUtf8(text, &length); break;
    case Encoding::Utf16Le:
    case Encoding::Utf16Be: {
      const bool big = EncodingOf(codePage) == Encoding::Utf16Be;
      if (text.size() < 2) {
        length = static_cast<int>(text.size());
        code = lead;
        break;
      }
      code = Unit(text, 0, 2, big);
      length = 2;
      // A high half followed by a low half join into one code: D83D DE00 gives 0x10000 +
      // (0x3D<<10) + 0x200 = 0x1F600 in four bytes. An unpaired half stays a two-byte code of its
      // own.
      if (code >= 0xD800 && code < 0xDC00 && text.size() >= 4) {
        const uint32_t low = Unit(text, 2, 2, big);
        if (low >= 0xDC00 && low < 0xE000) {
          code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
          length = 4;
        }
      }
      break;
    }
    case Encoding::Utf32Le:
    case Encoding::Utf32Be:
      if (text.size() < 4) {
        length = static_cast<int>(text.size());
        code = lead;
        break;
      }
      code = Unit(text, 0, 4, EncodingOf(codePage) == Encoding::Utf32Be);
      length = 4;
      break;
  }
  if (bytes) *bytes = length;
  return code;
}

// The inverse of PlatformGetCharCode, returning the number of bytes written; destination needs
// four. A double-byte code is written high byte first, and a UTF-16 code above 0xFFFF is split
// back into two halves.
int PlatformPutCharCode(uint32_t code, int codePage, char* destination) {
  switch (EncodingOf(codePage)) {
    case Encoding::SingleByte: destination[0] = static_cast<char>(code & 0xFF); return 1;
    case Encoding::ShiftJis:
    case Encoding::DoubleByte:
      if (code > 0xFF) {
        destination[0] = static_cast<char>((code >> 8) & 0xFF);
        destination[1] = static_cast<char>(code & 0xFF);
        return 2;
      }
      destination[0] = static_cast<char>(code);
      return 1;
    case Encoding::Utf8: return WriteUtf8(code, destination);
    case Encoding::Utf16Le:
    case Encoding::Utf16Be: {
      const bool big = EncodingOf(codePage) == Encoding::Utf16Be;
      if (code >= 0x10000 && code <= 0x10FFFF) {
        PutUnit(0xD800 + ((code - 0x10000) >> 10), 2, big, destination);
        PutUnit(0xDC00 + ((code - 0x10000) & 0x3FF), 2, big, destination + 2);
        return 4;
      }
      PutUnit(code & 0xFFFF, 2, big, destination);
      return 2;
    }
    case Encoding::Utf32Le:
    case Encoding::Utf32Be: PutUnit(code, 4, EncodingOf(codePage) == Encoding::Utf32Be, destination); return 4;
  }
  return 0;
}

// Only ASCII a-z change, walked one character at a time in the code page, so the second byte of a
// double-byte character is never taken for a letter. A letter is replaced only when its uppercase
// form has the page's unit size, so the length never changes and position stays valid.
void PlatformStrUpper(std::string& text, int codePage) {
  const int unit = PlatformCodeUnitSize(codePage);
  size_t position = 0;
  while (position < text.size()) {
    int length = 0;
    const uint32_t code = PlatformGetCharCode(std::string_view(text).substr(position), codePage, &length);
    if (length <= 0) break;
    if (code >= 'a' && code <= 'z') {
      char upper[4];
      if (PlatformPutCharCode(code - 'a' + 'A', codePage, upper) == unit)
        text.replace(position, static_cast<size_t>(unit), upper, static_cast<size_t>(unit));
    }
    position += static_cast<size_t>(length);
  }
}

// Compares raw bytes with only a-z folded, whatever the code page. The first differing folded byte
// decides and its difference is returned; otherwise the shorter text sorts first. Example: "ab"
// against "AC" gives 'B'-'C' = -1.
int PlatformStrCompareNoCase(std::string_view a, std::string_view b) {
  const size_t common = std::min(a.size(), b.size());
  for (size_t i = 0; i < common; ++i) {
    auto fold = [](char c) {
      const auto byte = static_cast<unsigned char>(c);
      return (byte >= 'a' && byte <= 'z') ? byte - 'a' + 'A' : byte;
    };
    const int difference = fold(a[i]) - fold(b[i]);
    if (difference != 0) return difference;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

// UTF-16/32 names are converted one character at a time through WriteUtf8; single- and double-byte
// names pass through the system's table and UTF-16.
std::string PlatformCodePageNameToUtf8(std::string_view name, int codePage) {
  const Encoding encoding = EncodingOf(codePage);
  if (encoding == Encoding::Utf8) return std::string(name);
  if (ConvertsByCharacter(encoding)) {
    return ConvertByCharacter(
        name, [codePage](std::string_view text, int* length) { return PlatformGetCharCode(text, codePage, length); },
        WriteUtf8);
  }
  std::u16string wide;
  PlatformCodePageToWide(TableCodePage(codePage), name, wide);
  return PlatformUtf16ToUtf8(wide);
}

std::string PlatformUtf8NameToCodePage(std::string_view name, int codePage) {
  const Encoding encoding = EncodingOf(codePage);
  if (encoding == Encoding::Utf8) return std::string(name);
  if (ConvertsByCharacter(encoding)) {
    // A malformed UTF-8 byte comes through as its own value, so 0xFF becomes U+00FF in a UTF-16
    // name.
    return ConvertByCharacter(name, ReadUtf8, [codePage](uint32_t code, char* buffer) {
      return PlatformPutCharCode(code, codePage, buffer);
    });
  }
  std::string output;
  PlatformWideToCodePage(TableCodePage(codePage), PlatformUtf8ToUtf16(name), output);
  return output;
}

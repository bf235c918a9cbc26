#include "platform/PlatformCodePage.h"

#include "platform/PlatformSystem.h"

#include <iconv.h>
#include <cerrno>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// Conversions between code pages and UTF-16 on iconv, made to behave like the
// Windows conversions called without flags: an undecodable byte (or a lead
// byte with its trail byte) becomes the code page's default character, a
// character without a form in the target becomes "?". iconv rejects a few
// bytes that Windows maps; they are mapped here where iconv stops at them.

namespace {

struct ExtraMapping {
  uint8_t byte;
  char16_t wide;
};

// Windows maps the five holes of 1252 to the C1 controls of the same value.
constexpr ExtraMapping EXTRA_1252[] = {
    {0x81, 0x0081}, {0x8D, 0x008D}, {0x8F, 0x008F}, {0x90, 0x0090}, {0x9D, 0x009D},
};

// Single bytes of 932 that only the Windows table maps.
constexpr ExtraMapping EXTRA_932[] = {
    {0x80, 0x0080}, {0xA0, 0xF8F0}, {0xFD, 0xF8F1}, {0xFE, 0xF8F2}, {0xFF, 0xF8F3},
};

struct CodePageTraits {
  std::span<const ExtraMapping> extra;
  uint8_t leadLow = 0;  // 0: a single-byte code page
  uint8_t leadHigh = 0;
  bool leadGap932 = false;  // 932 has no lead bytes in A0..DF
  char16_t defaultWide = u'?';
};

CodePageTraits TraitsOf(int codePage) {
  switch (codePage) {
    case 932: return {EXTRA_932, 0x81, 0xFC, true, u'\u30FB'};
    case 936:
    case 949:
    case 950: return {{}, 0x81, 0xFE, false, u'?'};
    case 1252: return {EXTRA_1252, 0, 0, false, u'?'};
    default: return {};
  }
}

bool IsLeadByte(const CodePageTraits& traits, uint8_t b) {
  if (traits.leadLow == 0 || b < traits.leadLow || b > traits.leadHigh) {
    return false;
  }
  return !(traits.leadGap932 && b >= 0xA0 && b <= 0xDF);
}

const ExtraMapping* FindExtra(const CodePageTraits& traits, uint8_t b) {
  for (const ExtraMapping& extra : traits.extra) {
    if (extra.byte == b) {
      return &extra;
    }
  }
  return nullptr;
}

bool IsTrailByte(uint8_t b) { return b >= 0x40 && b <= 0xFE && b != 0x7F; }

// One iconv descriptor per code page and direction, per thread: a descriptor
// holds conversion state and must not be shared between threads.
class ConverterCache {
 public:
  ~ConverterCache() {
    for (const Entry& entry : entries_) {
      if (entry.cd != INVALID) {
        iconv_close(entry.cd);
      }
    }
  }

  iconv_t Get(int codePage, bool toWide) {
    for (const Entry& entry : entries_) {
      if (entry.codePage == codePage && entry.toWide == toWide) {
        return entry.cd;
      }
    }
    const std::string name = "CP" + std::to_string(codePage);
    iconv_t cd = toWide ? iconv_open("UTF-16LE", name.c_str()) : iconv_open(name.c_str(), "UTF-16LE");
    entries_.push_back({codePage, toWide, cd});
    return cd;
  }

  static inline const iconv_t INVALID = reinterpret_cast<iconv_t>(-1);

 private:
  struct Entry {
    int codePage;
    bool toWide;
    iconv_t cd;
  };
  std::vector<Entry> entries_;
};

thread_local ConverterCache gConverters;

int ResolveCodePage(int codePage) { return codePage == CODE_PAGE_ANSI ? PlatformAnsiCodePage() : codePage; }

void AppendLittleEndianBytes(std::u16string& out, const char* bytes, size_t size) {
  for (size_t i = 0; i + 1 < size; i += 2) {
    out.push_back(static_cast<char16_t>(static_cast<uint8_t>(bytes[i]) | (static_cast<uint8_t>(bytes[i + 1]) << 8)));
  }
}

// Runs iconv over the input until it stops at the end or at a byte it
// cannot take; returns the number of input bytes consumed. The buffer is the
// caller's, so that a text with many bad bytes does not allocate per byte.
size_t ConvertRun(iconv_t cd, const char* in, size_t inSize, std::vector<char>& buffer, std::string& outBytes) {
  char* inPointer = const_cast<char*>(in);
  size_t inLeft = inSize;
  while (inLeft > 0) {
    char* outPointer = buffer.data();
    size_t outLeft = buffer.size();
    const size_t result = iconv(cd, &inPointer, &inLeft, &outPointer, &outLeft);
    outBytes.append(buffer.data(), buffer.size() - outLeft);
    if (result != static_cast<size_t>(-1) || errno != E2BIG) {
      break;
    }
  }
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  return inSize - inLeft;
}

}  // namespace

bool PlatformCodePageToWide(int codePage, std::string_view bytes, std::u16string& out) {
  out.clear();
  codePage = ResolveCodePage(codePage);
  if (codePage == CODE_PAGE_UTF8) {
    out = PlatformUtf8ToUtf16(bytes);
    return true;
  }
  if (codePage == CODE_PAGE_UTF16LE) {
    AppendLittleEndianBytes(out, bytes.data(), bytes.size());
    if (bytes.size() % 2 != 0) {
      out.push_back(u'\uFFFD');
    }
    return true;
  }
  iconv_t cd = gConverters.Get(codePage, true);
  if (cd == ConverterCache::INVALID) {
    return false;
  }
  const CodePageTraits traits = TraitsOf(codePage);
  std::string wideBytes;
  std::vector<char> buffer(bytes.size() * 4 + 16);
  size_t position = 0;
  while (position < bytes.size()) {
    wideBytes.clear();
    position += ConvertRun(cd, bytes.data() + position, bytes.size() - position, buffer, wideBytes);
    AppendLittleEndianBytes(out, wideBytes.data(), wideBytes.size());
    if (position >= bytes.size()) {
      break;
    }
    // iconv stopped at a byte it does not take: a byte that only the
    // Windows table maps, or else a bad character, replaced whole.
    const uint8_t b = static_cast<uint8_t>(bytes[position]);
    const ExtraMapping* extra = FindExtra(traits, b);
    if (extra != nullptr) {
      out.push_back(extra->wide);
      position += 1;
      continue;
    }
    const bool pair =
        IsLeadByte(traits, b) && position + 1 < bytes.size() && IsTrailByte(static_cast<uint8_t>(bytes[position + 1]));
    out.push_back(traits.defaultWide);
    position += pair ? 2 : 1;
  }
  return true;
}

bool PlatformWideToCodePage(int codePage, std::u16string_view text, std::string& out) {
  out.clear();
  codePage = ResolveCodePage(codePage);
  if (codePage == CODE_PAGE_UTF8) {
    out = PlatformUtf16ToUtf8(text);
    return true;
  }
  std::string littleEndian;
  littleEndian.reserve(text.size() * 2);
  for (char16_t c : text) {
    littleEndian.push_back(static_cast<char>(c & 0xFF));
    littleEndian.push_back(static_cast<char>(c >> 8));
  }
  if (codePage == CODE_PAGE_UTF16LE) {
    out = std::move(littleEndian);
    return true;
  }
  iconv_t cd = gConverters.Get(codePage, false);
  if (cd == ConverterCache::INVALID) {
    return false;
  }
  const CodePageTraits traits = TraitsOf(codePage);
  std::vector<char> buffer(littleEndian.size() * 2 + 16);
  size_t position = 0;
  while (position < littleEndian.size()) {
    position += ConvertRun(cd, littleEndian.data() + position, littleEndian.size() - position, buffer, out);
    if (position >= littleEndian.size()) {
      break;
    }
    const size_t index = position / 2;
    const char16_t c = text[index];
    char replacement = '?';
    size_t skip = 2;
    for (const ExtraMapping& extra : traits.extra) {
      if (extra.wide == c) {
        replacement = static_cast<char>(extra.byte);
      }
    }
    if (c >= 0xD800 && c <= 0xDBFF && index + 1 < text.size() && text[index + 1] >= 0xDC00 &&
        text[index + 1] <= 0xDFFF) {
      skip = 4;
    }
    out.push_back(replacement);
    position += skip;
  }
  return true;
}

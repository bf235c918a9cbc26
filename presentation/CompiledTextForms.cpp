// Operations on compiled text: upgrading the older sequence form, turning
// sequences back into escape spellings or plain text, and searching. Every
// walk steps over a whole sequence by its length byte, so a payload byte is
// never read as text; a lead byte without a whole sequence behind it is an
// ordinary byte.
#include <algorithm>
#include <cstring>

#include "presentation/CompiledText.h"
#include "presentation/TextCodes.h"

namespace {

// The length byte of each code's current sequence, 0 for codes that have none.
constexpr uint8_t CURRENT_LENGTHS[] = {
    0, 2, 6, 5, 5, 2, 2, 3, 0, 2, 0, 2, 6, 0, 2, 2, 2, 4, 4, 2, 2,
    2, 5, 2, 5, 5, 2, 2, 0, 5, 5, 5, 2, 5, 2, 5, 5, 5, 5, 5, 2, 2,
};

// The codes the older form knew; its code 31 was the backslash.
constexpr uint8_t OLD_CODES[] = {1,  2,  17, 3,  4,  5,  6,  7,  9,  32, 11, 12, 14, 15,
                                 16, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 29, 30, 31};
constexpr uint8_t OLD_CODE_BACKSLASH = 31;

bool IsOldCode(uint8_t code) {
  for (const uint8_t old : OLD_CODES) {
    if (old == code) return true;
  }
  return false;
}

// Spelling of a sequence with no payload; empty for codes that keep none.
std::string_view PlainSpelling(uint8_t code) {
  switch (code) {
    case TEXT_CODE_BACKSLASH: return "\\";
    case TEXT_CODE_EDGE_ON: return "\\E";
    case TEXT_CODE_EDGE_OFF: return "\\N";
    case TEXT_CODE_RUBY: return "\\r[";
    case TEXT_CODE_INSTANT_END: return "\\<";
    case TEXT_CODE_WAIT: return "\\.";
    case TEXT_CODE_WAIT_KEY: return "\\!";
    case TEXT_CODE_AUTO_CLOSE: return "\\^";
    case TEXT_CODE_ALIGN_LEFT: return "<L>";
    case TEXT_CODE_ALIGN_CENTER: return "<C>";
    case TEXT_CODE_ALIGN_RIGHT: return "<R>";
    case TEXT_CODE_IMAGE: return "\\img[";
    case TEXT_CODE_ANTIALIAS_ON: return "\\A+";
    case TEXT_CODE_ANTIALIAS_OFF: return "\\A-";
    case TEXT_CODE_INSTANT_BEGIN: return "\\>";
    case TEXT_CODE_IMAGE_S: return "\\imgS[";
    case TEXT_CODE_SHADOW_ON: return "\\sh+";
    case TEXT_CODE_SHADOW_OFF: return "\\sh-";
    default: return {};
  }
}

// Sequences of three payload bytes that go when text is turned back into
// escape text: sizes, icons and positions have no spelling kept.
bool IsDroppedOnRestore(uint8_t code) {
  switch (code) {
    case TEXT_CODE_FONT_SIZE:
    case TEXT_CODE_LINE_HEIGHT:
    case TEXT_CODE_ICON:
    case TEXT_CODE_MOVE_X:
    case TEXT_CODE_MOVE_Y:
    case TEXT_CODE_ABS_X:
    case TEXT_CODE_ABS_Y:
    case TEXT_CODE_ICON_S:
    case TEXT_CODE_EDGE_COLOR:
    case TEXT_CODE_EDGE_WIDTH:
    case TEXT_CODE_SHADOW_COLOR:
    case TEXT_CODE_ICON_SCALE:
    case TEXT_CODE_LINE_START_X:
    case TEXT_CODE_FONT_SIZE_ADD: return true;
    default: return false;
  }
}

// Position just past the next "]" at or after from, or the end of the text.
size_t PastClosingBracket(std::string_view text, size_t from) {
  const size_t close = text.find(']', from);
  return close == std::string_view::npos ? text.size() : close + 1;
}

}  // namespace

std::string UpgradeTextCodes(std::string text) {
  if (text.find(TEXT_CODE_LEAD) == std::string::npos) return text;
  size_t position = 0;
  while (position + 1 < text.size()) {
    const auto code = static_cast<uint8_t>(text[position + 1]);
    if (text[position] != TEXT_CODE_LEAD || !IsOldCode(code)) {
      ++position;
      continue;
    }
    const uint8_t current = code == OLD_CODE_BACKSLASH ? TEXT_CODE_BACKSLASH : code;
    const uint8_t length = CURRENT_LENGTHS[current];
    text.replace(position, 2, std::string{TEXT_CODE_LEAD, static_cast<char>(length), static_cast<char>(current)});
    position += length + 1;
  }
  return text;
}

std::string RestoreEscapeText(std::string compiled) {
  if (compiled.find(TEXT_CODE_LEAD) == std::string::npos) return compiled;
  std::string out;
  out.reserve(compiled.size() + 8);
  size_t position = 0;
  while (position < compiled.size()) {
    const size_t sequence = TextCodeSequenceSize(compiled, position);
    if (sequence == 0) {
      out += compiled[position++];
      continue;
    }
    const uint8_t code = TextCodeAt(compiled, position);
    const std::string_view spelling = sequence == 3 ? PlainSpelling(code) : std::string_view();
    if (!spelling.empty()) {
      out += spelling;
    } else if (!(sequence == 6 && IsDroppedOnRestore(code))) {
      out.append(compiled, position, sequence);
    }
    position += sequence;
  }
  return out;
}

std::string RestoreEscapeTextKeepNewlines(std::string compiled) {
  std::string restored = RestoreEscapeText(std::move(compiled));
  if (restored.find('\n') == std::string::npos) return restored;
  std::string out;
  out.reserve(restored.size() + 16);
  for (const char c : restored) {
    if (c == '\n') {
      out += "\\n";
    } else {
      out += c;
    }
  }
  return out;
}

std::string DecodeBackslashCodes(std::string text) {
  if (text.find(TEXT_CODE_LEAD) == std::string::npos) return text;
  std::string out;
  out.reserve(text.size());
  size_t position = 0;
  while (position < text.size()) {
    const size_t sequence = TextCodeSequenceSize(text, position);
    if (sequence == 3 && TextCodeAt(text, position) == TEXT_CODE_BACKSLASH) {
      out += '\\';
    } else if (sequence > 0) {
      out.append(text, position, sequence);
    } else {
      out += text[position];
    }
    position += sequence > 0 ? sequence : 1;
  }
  return out;
}

int32_t FindInCompiledText(std::string_view text, std::string_view pattern, int32_t start) {
  if (pattern.empty() || start < 0 || static_cast<size_t>(start) >= text.size()) return -1;
  if (pattern.size() > text.size()) return -1;
  if (pattern[0] == TEXT_CODE_LEAD) {
    // A search for a sequence reads sequences as bytes.
    const size_t found = text.find(pattern, static_cast<size_t>(start));
    return found == std::string_view::npos ? -1 : static_cast<int32_t>(found);
  }
  // Candidates are found by their first byte; the sequences before each one
  // are stepped over, so that only the text up to a match is read.
  const char* const data = text.data();
  const size_t last = text.size() - pattern.size();
  size_t position = static_cast<size_t>(start);
  size_t candidate = std::string_view::npos;
  while (position <= last) {
    if (candidate == std::string_view::npos || candidate < position) {
      const void* found = std::memchr(data + position, pattern[0], last + 1 - position);
      if (found == nullptr) return -1;
      candidate = static_cast<size_t>(static_cast<const char*>(found) - data);
    }
    if (const void* lead = std::memchr(data + position, TEXT_CODE_LEAD, candidate - position)) {
      const auto at = static_cast<size_t>(static_cast<const char*>(lead) - data);
      const size_t sequence = TextCodeSequenceSize(text, at);
      position = at + (sequence > 0 ? sequence : 1);
      continue;
    }
    if (std::memcmp(data + candidate, pattern.data(), pattern.size()) == 0) return static_cast<int32_t>(candidate);
    position = candidate + 1;
  }
  return -1;
}

std::string StripTextCodes(std::string_view compiled) {
  std::string out;
  out.reserve(compiled.size());
  bool inRubyBase = false;
  size_t position = 0;
  while (position < compiled.size()) {
    const char c = compiled[position];
    if (c == TEXT_CODE_LEAD) {
      const size_t sequence = TextCodeSequenceSize(compiled, position);
      if (sequence == 0) {
        ++position;
        continue;
      }
      const uint8_t code = TextCodeAt(compiled, position);
      position += sequence;
      if (code == TEXT_CODE_RUBY) {
        inRubyBase = true;
      } else if (code == TEXT_CODE_IMAGE || code == TEXT_CODE_IMAGE_S) {
        position = PastClosingBracket(compiled, position);
      }
      continue;
    }
    if (inRubyBase && c == ',') {
      // The reading after the base text is dropped with its "]".
      inRubyBase = false;
      position = PastClosingBracket(compiled, position + 1);
      continue;
    }
    out += c;
    ++position;
  }
  return out;
}

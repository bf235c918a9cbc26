#include "presentation/CompiledTextParts.h"

#include "presentation/CompiledText.h"
#include "presentation/PictureImageCache.h"
#include "presentation/TextCodes.h"

namespace {

PictureSourceNameLookup gPictureSourceNameLookup = nullptr;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

}  // namespace

int32_t ReadEscapeNumber(std::string_view text) {
  size_t position = 0;
  while (position < text.size() && IsBlank(text[position])) ++position;
  bool negative = false;
  if (position < text.size() && (text[position] == '-' || text[position] == '+')) {
    negative = text[position] == '-';
    ++position;
  }
  int64_t value = 0;
  constexpr int64_t LIMIT = int64_t{INT32_MAX} + 1;
  while (position < text.size() && text[position] >= '0' && text[position] <= '9') {
    value = value * 10 + (text[position] - '0');
    if (value > LIMIT) value = LIMIT;
    ++position;
  }
  if (negative) return static_cast<int32_t>(-value);
  return static_cast<int32_t>(value > INT32_MAX ? INT32_MAX : value);
}

size_t FindOutsideSequences(std::string_view text, char wanted, size_t from, size_t limit) {
  if (limit > text.size()) limit = text.size();
  size_t position = from;
  while (position < limit) {
    if (text[position] == TEXT_CODE_LEAD) {
      const size_t sequence = TextCodeSequenceSize(text, position);
      if (sequence > 0) {
        position += sequence;
        continue;
      }
    }
    if (text[position] == wanted) return position;
    ++position;
  }
  return std::string_view::npos;
}

size_t CountCharacters(std::string_view text) {
  size_t count = 0;
  for (const char c : text) {
    if ((static_cast<uint8_t>(c) & 0xC0) != 0x80) ++count;
  }
  return count;
}

void SetPictureSourceNameLookup(PictureSourceNameLookup lookup) { gPictureSourceNameLookup = lookup; }

std::string PictureSourceName(int32_t number) {
  if (gPictureSourceNameLookup == nullptr) return GetPictureSourceName(number);
  return gPictureSourceNameLookup(number);
}

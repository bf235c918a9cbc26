/*
 * Small readers used by the compiled-text operations: a number read after leading blanks, a byte
 * search that steps over whole code sequences, a count of UTF-8 characters, and the picture source
 * name. The name goes to the lookup installed with SetPictureSourceNameLookup when one is set, and
 * to GetPictureSourceName while the pointer is null.
 */
#include "presentation/CompiledTextParts.h"

#include "core/text/LeadingDecimal.h"
#include "presentation/CompiledText.h"
#include "presentation/PictureImageCache.h"
#include "presentation/TextCodes.h"

namespace {

PictureSourceNameLookup gPictureSourceNameLookup = nullptr;

}  // namespace

int32_t ReadEscapeNumber(std::string_view text) {
  return ReadLeadingDecimal(SkipLeadingBlanks(text, TEXT_WHITE_SPACE));
}

size_t FindOutsideSequences(std::string_view text, char wanted, size_t from, size_t limit) {
  if (limit > text.size()) limit = text.size();
  size_t position = from;
  while (position < limit) {
    // A lead byte with no whole sequence behind it (size 0) falls through and is compared as an
    // ordinary byte.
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

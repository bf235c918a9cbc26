/*
 * Cuts a text near its middle, stepping the cut back over UTF-8 continuation bytes so that no
 * character is broken.
 */
#include "presentation/ErrorBoxText.h"

namespace {
bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }
}  // namespace

TextHalves SplitTextInHalves(std::string_view text) {
  size_t cut = text.size() / 2;
  while (cut > 0 && cut < text.size() && IsContinuationByte(text[cut])) --cut;
  return {std::string(text.substr(0, cut)), std::string(text.substr(cut))};
}

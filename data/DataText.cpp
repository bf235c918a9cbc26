/*
 * Converts game-data text from the code page that gDataCharset selects into UTF-8, and cuts UTF-8
 * text to a byte limit.
 */
#include "data/DataText.h"

#include "core/text/CharsetTable.h"
#include "core/text/TextConvert.h"

std::string DataCodePageToUtf8(const std::string& bytes) {
  if (bytes.empty()) return bytes;
  return CodePageToUtf8(bytes.c_str(), nullptr, gLocaleNames[gDataCharset]);
}

std::string DataCodePageToUtf8KeepingCodes(const std::string& bytes) {
  if (bytes.empty()) return bytes;
  return CodePageToUtf8KeepingCodes(bytes, gLocaleNames[gDataCharset]);
}

std::string CutUtf8(const std::string& text, size_t maxBytes) {
  if (text.size() <= maxBytes) return text;
  // text[end] exists here because text is longer than maxBytes; for "aé" (61 C3 A9) and a limit of
  // 2, byte A9 is a continuation byte, so the result is "a".
  size_t end = maxBytes;
  // Step back over continuation bytes to the start of the cut character.
  while (end > 0 && (static_cast<uint8_t>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

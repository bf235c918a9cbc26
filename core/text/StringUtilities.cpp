/*
 * Form-encodes bytes and replaces every occurrence of a search text in byte strings and UTF-16
 * strings; both replace functions run one template over their own copy of the text.
 */
#include "core/text/StringUtilities.h"

namespace {

// Takes the byte as unsigned, so bytes 0x80 and up fall outside every range here and are escaped.
bool IsKeptInUrl(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '&' || c == '*' ||
         c == '-' || c == '.' || c == '=' || c == '_';
}

template <typename String>
String ReplaceEvery(String text, const String& search, const String& replacement) {
  // An empty search is found at every offset, so the text comes back as it came.
  if (search.empty()) {
    return text;
  }
  size_t position = text.find(search);
  while (position != String::npos) {
    text.replace(position, search.size(), replacement);
    // The search goes on from the end of the inserted text: in "aa", replacing "a" with "aa" gives
    // "aaaa" and then stops.
    position = text.find(search, position + replacement.size());
  }
  return text;
}

}  // namespace

std::string UrlEncode(std::string text) {
  constexpr char HEX_DIGITS[] = "0123456789ABCDEF";
  std::string encoded;
  encoded.reserve(text.size() * 3);
  for (char ch : text) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (IsKeptInUrl(c)) {
      encoded += ch;
    } else if (c == ' ') {
      encoded += '+';
    } else {
      encoded += '%';
      encoded += HEX_DIGITS[c >> 4];
      encoded += HEX_DIGITS[c & 0x0F];
    }
  }
  return encoded;
}

std::string ReplaceAll(std::string text, std::string search, std::string replacement) {
  return ReplaceEvery(std::move(text), search, replacement);
}

std::u16string ReplaceAllWide(std::u16string text, std::u16string search, std::u16string replacement) {
  return ReplaceEvery(std::move(text), search, replacement);
}

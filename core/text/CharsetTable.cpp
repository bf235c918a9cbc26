#include "core/text/CharsetTable.h"

#include <cctype>

int32_t gDataCharset = 1;

const LocaleNameTable gLocaleNames;

// Made on first use, so that lookups from other static constructors work.
const std::string& LocaleNameTable::operator[](int32_t charset) const {
  static const std::string names[LOCALE_NAME_COUNT + 1] = {
      "jpn_jpn.932",
      "jpn_jpn.932",
      "KOR_KOR.949",
      "cht_hkg.950",
      "chs_chn.936",
      "ENU_USA.1252",
      "DEU_DEU.1252",
      "",
      "",
      "",
      "",
  };
  // The number comes from a byte of the game data and may lie outside the table.
  if (charset < 0 || charset >= LOCALE_NAME_COUNT) {
    return names[LOCALE_NAME_COUNT];
  }
  return names[charset];
}

int CodePageOfLocaleName(const std::string& localeName) {
  const size_t dot = localeName.find('.');
  size_t i = dot == std::string::npos ? 0 : dot + 1;
  bool negative = false;
  if (i < localeName.size() && (localeName[i] == '+' || localeName[i] == '-')) {
    negative = localeName[i] == '-';
    ++i;
  }
  long value = 0;
  for (; i < localeName.size() && std::isdigit(static_cast<unsigned char>(localeName[i])); ++i) {
    value = value * 10 + (localeName[i] - '0');
    if (value > 1000000) {
      return -1;  // no code page has such a number: the conversion is refused
    }
  }
  return static_cast<int>(negative ? -value : value);
}

#pragma once

#include <cstdint>
#include <string>

// The game data's character-set number: 1 Japanese, 2 Korean, 3 Traditional
// Chinese, 4 Simplified Chinese, 5 English, 6 Western European. 1 at start;
// the basic-data loader sets it.
extern int32_t gDataCharset;

constexpr int LOCALE_NAME_COUNT = 10;

// The locale names indexed by the character-set number. Every code-page
// conversion of game text passes gLocaleNames[gDataCharset]. A number
// without a row gives the empty name, which converts with the system's
// ANSI code page.
class LocaleNameTable {
 public:
  const std::string& operator[](int32_t charset) const;
};

extern const LocaleNameTable gLocaleNames;

// The code page a locale name names: the decimal number after its first "."
// ("jpn_jpn.932" gives 932), or the whole name read as a number when it has
// no "."; 0, the ANSI code page, when no digits begin that text.
int CodePageOfLocaleName(const std::string& localeName);

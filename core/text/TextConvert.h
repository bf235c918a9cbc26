#pragma once

#include "core/text/CharsetTable.h"

#include <cstdint>
#include <string>

// Text is UTF-8 inside the runtime, UTF-16 ("wide") towards the system, and
// in the game data's code page in data files. The code page is named by a
// locale name (see CodePageOfLocaleName); game text uses
// gLocaleNames[gDataCharset].
//
// The functions that return a pointer keep their own ring of 10 results per
// thread: a result stays valid through the next 9 calls of the same function
// on the same thread. Use it at once or copy it.
// None of them fails on bad input: what cannot be converted is replaced.
// A code page the system does not know gives the empty text.

const char16_t* Utf8ToWide(const char* text);
const char* WideToUtf8(const char16_t* text);
const char16_t* CodePageToWide(std::string localeName, const char* text);

// A leading byte-order mark is dropped when more text follows it.
const char* WideToCodePage(std::string localeName, const char16_t* text);

const char* Utf8ToCodePage(std::string localeName, const char* text);
// The same text kept by no ring, for texts too large to hold ten of.
std::string Utf8ToCodePageText(std::string localeName, const char* text);

// outLength, when given, receives the byte length of the result.
std::string CodePageToUtf8(const char* text, int32_t* outLength, std::string localeName);

// Like CodePageToUtf8, but compiled text sequences (0x01, a length byte L
// below 16 counting itself, L-1 more bytes) are copied unchanged.
std::string CodePageToUtf8KeepingCodes(std::string text, std::string localeName);

// Decimal text of the value, from a ring of 10 like the conversions.
const char* IntToText(int32_t value);

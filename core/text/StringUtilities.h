#pragma once

#include <string>

// Form encoding of a text: ASCII letters, digits and & * - . = _ stay, a
// space becomes "+", every other byte "%" and two upper-case hex digits.
std::string UrlEncode(std::string text);

// Every occurrence of search replaced, left to right; text that a
// replacement inserts is not searched again. An empty search changes nothing.
std::string ReplaceAll(std::string text, std::string search, std::string replacement);
std::u16string ReplaceAllWide(std::u16string text, std::u16string search, std::u16string replacement);

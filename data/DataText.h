#pragma once
// Text of game data stored in the data's code page (the character set that
// Game.dat names, gDataCharset), turned into the UTF-8 held everywhere inside.
#include <string>

std::string DataCodePageToUtf8(const std::string& bytes);
// The same, leaving compiled text sequences (0x01, length, bytes) unchanged.
std::string DataCodePageToUtf8KeepingCodes(const std::string& bytes);
// The longest prefix of text of at most maxBytes bytes that does not split a
// UTF-8 character.
std::string CutUtf8(const std::string& text, size_t maxBytes);

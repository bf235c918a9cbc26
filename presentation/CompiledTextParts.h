#pragma once
// Small readers shared by the compiled-text operations.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The leading decimal number of text: blanks skipped, an optional sign, the
// digits up to the first other character; 0 without digits. Numbers past the
// 32-bit range stop at its ends.
int32_t ReadEscapeNumber(std::string_view text);

// Position of the first wanted byte in [from, limit) outside code sequences,
// or npos. Sequences are stepped over whole, so a payload byte that equals
// the wanted one is never taken for it.
size_t FindOutsideSequences(std::string_view text, char wanted, size_t from, size_t limit);

// UTF-8 characters in text (bytes that do not continue a character).
size_t CountCharacters(std::string_view text);

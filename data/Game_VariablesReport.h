#pragma once
// Report texts of the variable store and the databases. They are built only
// when a fault is reported, never on the path of a good access.
#include <cstdint>
#include <string>

// The catalogue's text for a Japanese key, with printf-style values filled in.
std::string FormatTranslated(const char16_t* key, ...);

// The catalogue's text for a key, unformatted.
std::string Translated(const char16_t* key);

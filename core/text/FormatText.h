#pragma once

#include <string>

// printf-style formatting into a string of the needed length, for message
// formats of the catalogue. Besides the C forms it takes "%I64d" (and the
// other "I64" conversions) for a 64-bit integer argument, as the catalogue's
// texts write it.
std::string FormatText(const char* format, ...);

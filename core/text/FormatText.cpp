#include "core/text/FormatText.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// The format with every "I64" length written as "ll", which the C library
// knows (glibc would read "I" as a flag and "64" as a field width).
std::string WithStandardLengths(const char* format) {
  std::string result;
  for (const char* p = format; *p != '\0';) {
    if (*p != '%') {
      result += *p++;
      continue;
    }
    result += *p++;
    while (*p != '\0' && std::strchr("-+ #0123456789.*", *p) != nullptr) {
      result += *p++;
    }
    if (std::strncmp(p, "I64", 3) == 0) {
      result += "ll";
      p += 3;
    }
    if (*p != '\0') {
      result += *p++;  // the conversion itself, "%" of "%%" included
    }
  }
  return result;
}

}  // namespace

std::string FormatText(const char* format, ...) {
  const std::string standard = WithStandardLengths(format);
  va_list arguments;
  va_start(arguments, format);
  va_list copy;
  va_copy(copy, arguments);
  const int length = std::vsnprintf(nullptr, 0, standard.c_str(), arguments);
  va_end(arguments);
  std::string text;
  if (length > 0) {
    std::vector<char> buffer(static_cast<size_t>(length) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), standard.c_str(), copy);
    text.assign(buffer.data(), static_cast<size_t>(length));
  }
  va_end(copy);
  return text;
}

/*
 * Builds report texts: a catalogue lookup for a key, then printf-style filling into a string sized
 * by a measuring pass.
 */
#include "data/Game_VariablesReport.h"

#include <cstdarg>
#include <cstdio>

#include "catalogue/MessageCatalogue.h"

namespace {

// The copy is needed because measuring consumes a va_list. A format error, or an empty result,
// gives empty text.
std::string FormatArguments(const char* format, va_list arguments) {
  va_list measuring;
  va_copy(measuring, arguments);
  const int length = std::vsnprintf(nullptr, 0, format, measuring);
  va_end(measuring);
  if (length <= 0) return std::string();
  std::string text(static_cast<size_t>(length), '\0');
  std::vsnprintf(text.data(), text.size() + 1, format, arguments);
  return text;
}

}  // namespace

std::string FormatTranslated(const char16_t* key, ...) {
  // The catalogue's result lives in a ring; the format copies it out at once.
  const std::string format = MessageCatalogue::Translate(key);
  va_list arguments;
  va_start(arguments, key);
  std::string text = FormatArguments(format.c_str(), arguments);
  va_end(arguments);
  return text;
}

std::string Translated(const char16_t* key) { return MessageCatalogue::Translate(key); }

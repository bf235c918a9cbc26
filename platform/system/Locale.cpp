/*
 * Maps the language prefix of the messages locale (the first non-empty of LC_ALL, LC_MESSAGES and
 * LANG) to a display language name and to a code page number; an unset locale gives "English" and
 * 1252.
 */
#include <cstdlib>
#include <string_view>

#include "platform/PlatformSystem.h"

namespace {

// The locale name that governs messages: the first non-empty of the usual
// variables.
std::string_view MessageLocale() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return value;
  }
  return {};
}

}  // namespace

const char* PlatformGetSystemLanguage() { return MessageLocale().starts_with("ja") ? "Japanese" : "English"; }

int32_t PlatformAnsiCodePage() {
  const std::string_view locale = MessageLocale();
  if (locale.starts_with("ja")) return 932;
  if (locale.starts_with("ko")) return 949;
  // The region-specific "zh_TW" and "zh_HK" are tested before the bare "zh", which would match
  // them too: "zh_TW.UTF-8" gives 950, "zh_CN" gives 936.
  if (locale.starts_with("zh_TW") || locale.starts_with("zh_HK")) return 950;
  if (locale.starts_with("zh")) return 936;
  return 1252;
}

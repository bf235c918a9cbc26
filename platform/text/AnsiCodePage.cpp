/*
 * Chooses a code page number from the language prefix of the first non-empty of LC_ALL, LC_CTYPE
 * and LANG, with 1252 as the fallback.
 */
#include "platform/PlatformCodePage.h"

#include <cstdlib>
#include <string_view>

namespace {

int CodePageOfLocale(std::string_view locale)
{
    if (locale.starts_with("ja")) return 932;
    if (locale.starts_with("ko")) return 949;
    if (locale.starts_with("zh_TW") || locale.starts_with("zh_HK") || locale.starts_with("zh_MO")) return 950;
    if (locale.starts_with("zh")) return 936;
    return 1252;
}

int ReadAnsiCodePage()
{
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && value[0] != '\0') {
            return CodePageOfLocale(value);
        }
    }
    return 1252;
}

} // namespace

int PlatformAnsiCodePage()
{
    // Computed once per process; later changes to the environment are not seen.
    static const int codePage = ReadAnsiCodePage();
    return codePage;
}

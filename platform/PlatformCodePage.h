#pragma once

#include <string>
#include <string_view>

// Text conversions between Windows code pages and UTF-16 / UTF-8.
// A code page is a Windows code-page number; 0 stands for the system's ANSI
// code page (PlatformAnsiCodePage in platform/PlatformSystem.h). Like the
// Windows conversions, these never fail on bad input: what cannot be decoded
// or has no form in the target is replaced.

constexpr int CODE_PAGE_ANSI = 0;
constexpr int CODE_PAGE_UTF16LE = 1200;
constexpr int CODE_PAGE_UTF8 = 65001;

// Bytes in a code page to UTF-16. False (and empty output) when the code page
// is not known.
bool PlatformCodePageToWide(int codePage, std::string_view bytes, std::u16string& out);

// UTF-16 to bytes in a code page; characters without a form become "?".
// False (and empty output) when the code page is not known.
bool PlatformWideToCodePage(int codePage, std::u16string_view text, std::string& out);

// UTF-8 to UTF-16: each ill-formed part becomes U+FFFD.
std::u16string PlatformUtf8ToUtf16(std::string_view text);

// UTF-16 to UTF-8: an unpaired surrogate becomes U+FFFD.
std::string PlatformUtf16ToUtf8(std::u16string_view text);

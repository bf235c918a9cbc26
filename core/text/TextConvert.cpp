/*
 * Converts text between UTF-8, UTF-16 and a locale's code page through the platform layer. Each
 * function that returns a pointer owns its own thread_local ResultRing. A null pointer reads as
 * the empty text at every entry. CodePageToUtf8KeepingCodes cuts a text at its 0x01 sequences and
 * converts only the runs between them, so the bytes of each sequence pass through unchanged.
 */
#include "core/text/TextConvert.h"

#include "core/text/ResultRing.h"
#include "platform/PlatformCodePage.h"

#include <algorithm>
#include <string_view>

// The rings are per thread: the download worker converts text while the main
// thread does, and each must keep its own results.

namespace {

constexpr char TEXT_CODE_LEAD = 0x01;
// A length byte at or above this value makes the whole text convert as if it held no sequences.
constexpr int TEXT_CODE_LENGTH_LIMIT = 16;

std::u16string ToWide(const std::string& localeName, std::string_view bytes) {
  std::u16string wide;
  PlatformCodePageToWide(CodePageOfLocaleName(localeName), bytes, wide);
  return wide;
}

std::string FromWide(const std::string& localeName, std::u16string_view text) {
  std::string bytes;
  PlatformWideToCodePage(CodePageOfLocaleName(localeName), text, bytes);
  return bytes;
}

// A missing text is taken as the empty one rather than read.
std::string_view TextOrEmpty(const char* text) { return text != nullptr ? std::string_view(text) : std::string_view(); }

std::u16string_view TextOrEmpty(const char16_t* text) {
  return text != nullptr ? std::u16string_view(text) : std::u16string_view();
}

}  // namespace

const char16_t* Utf8ToWide(const char* text) {
  // Each function has its own ring, so calling one conversion never overwrites the results of
  // another.
  thread_local ResultRing<char16_t> ring;
  return ring.Store(PlatformUtf8ToUtf16(TextOrEmpty(text)));
}

const char* WideToUtf8(const char16_t* text) {
  thread_local ResultRing<char> ring;
  return ring.Store(PlatformUtf16ToUtf8(TextOrEmpty(text)));
}

const char16_t* CodePageToWide(std::string localeName, const char* text) {
  thread_local ResultRing<char16_t> ring;
  return ring.Store(ToWide(localeName, TextOrEmpty(text)));
}

const char* WideToCodePage(std::string localeName, const char16_t* text) {
  thread_local ResultRing<char> ring;
  std::u16string_view view = TextOrEmpty(text);
  // Requiring at least 2 units keeps a text that is nothing but a mark; a mark in either byte
  // order is dropped.
  if (view.size() >= 2 && (view[0] == u'\uFEFF' || view[0] == u'\uFFFE')) {
    view.remove_prefix(1);
  }
  return ring.Store(FromWide(localeName, view));
}

const char* Utf8ToCodePage(std::string localeName, const char* text) {
  thread_local ResultRing<char> ring;
  return ring.Store(Utf8ToCodePageText(std::move(localeName), text));
}

std::string Utf8ToCodePageText(std::string localeName, const char* text) {
  return FromWide(localeName, PlatformUtf8ToUtf16(TextOrEmpty(text)));
}

std::string CodePageToUtf8(const char* text, int32_t* outLength, std::string localeName) {
  std::string result;
  const std::string_view bytes = TextOrEmpty(text);
  if (!bytes.empty()) {
    result = PlatformUtf16ToUtf8(ToWide(localeName, bytes));
  }
  // Written even for a null or empty text, where it is 0.
  if (outLength != nullptr) {
    *outLength = static_cast<int32_t>(result.size());
  }
  return result;
}

std::string CodePageToUtf8KeepingCodes(std::string text, std::string localeName) {
  // Viewed through c_str, so the text ends at its first NUL and any bytes after it are left out.
  const std::string_view source(text.c_str());
  if (source.find(TEXT_CODE_LEAD) == std::string_view::npos) {
    return CodePageToUtf8(source.data(), nullptr, localeName);
  }
  std::string output;
  std::string run;
  size_t i = 0;
  while (i < source.size()) {
    if (source[i] != TEXT_CODE_LEAD) {
      run.push_back(source[i]);
      ++i;
      continue;
    }
    if (!run.empty()) {
      output += CodePageToUtf8(run.c_str(), nullptr, localeName);
      run.clear();
    }
    // The byte after the lead counts itself, so 01 03 x y is copied as 4 bytes; a lead at the very
    // end reads length 0 and is copied alone.
    const int length = i + 1 < source.size() ? static_cast<unsigned char>(source[i + 1]) : 0;
    if (length >= TEXT_CODE_LENGTH_LIMIT) {
      // The output built so far is dropped, and the whole text is converted plainly.
      return CodePageToUtf8(source.data(), nullptr, localeName);
    }
    // Clipped to the bytes left, so a sequence cut off by the end is copied as far as it goes.
    const size_t sequenceSize = std::min<size_t>(length + 1, source.size() - i);
    output.append(source.substr(i, sequenceSize));
    i += sequenceSize;
  }
  if (!run.empty()) {
    output += CodePageToUtf8(run.c_str(), nullptr, localeName);
  }
  return output;
}

const char* IntToText(int32_t value) {
  thread_local ResultRing<char> ring;
  return ring.Store(std::to_string(value));
}

/*
 * Encodes bytes as Base64 text by packing each group of up to three bytes into a 24-bit number and
 * emitting four 6-bit characters, with "=" in place of the missing ones.
 */
#include "core/text/Base64.h"

namespace {

constexpr char BASE64_ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

}  // namespace

std::string EncodeBase64(const void* data, int32_t size) {
  std::string text;
  if (data == nullptr || size <= 0) {
    return text;
  }
  const unsigned char* bytes = static_cast<const unsigned char*>(data);
  // This is the exact output length: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
  text.reserve((static_cast<size_t>(size) + 2) / 3 * 4);
  for (int32_t i = 0; i < size; i += 3) {
    const int available = size - i < 3 ? size - i : 3;
    uint32_t group = static_cast<uint32_t>(bytes[i]) << 16;
    if (available > 1) group |= static_cast<uint32_t>(bytes[i + 1]) << 8;
    if (available > 2) group |= bytes[i + 2];
    text += BASE64_ALPHABET[(group >> 18) & 0x3F];
    text += BASE64_ALPHABET[(group >> 12) & 0x3F];
    text += available > 1 ? BASE64_ALPHABET[(group >> 6) & 0x3F] : '=';
    text += available > 2 ? BASE64_ALPHABET[group & 0x3F] : '=';
  }
  return text;
}

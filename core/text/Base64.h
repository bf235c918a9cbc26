#pragma once

#include <cstdint>
#include <string>

// Standard Base64 (RFC 4648 alphabet, "=" padding) on one line, without line
// breaks. A negative size counts as no bytes.
std::string EncodeBase64(const void* data, int32_t size);

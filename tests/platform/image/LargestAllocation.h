#pragma once
// The largest single block the program allocates while a function runs,
// seen through the sanitizer's allocator hooks: a decoder that makes a
// picture's pixels before it knows the file holds them shows here.
#include <cstdint>
#include <functional>

namespace image_test {

// In bytes; -1 in a build without the hooks (one without AddressSanitizer).
int64_t LargestAllocationDuring(const std::function<void()>& run);

}  // namespace image_test

#pragma once
// Arithmetic on values that data, media or events may set to anything: a
// result past its type's range is held at the range's end instead of wrapping
// (which in signed types is undefined). Every value that fits is unchanged.
// Header only, below every layer, so each one uses the same few rules.
#include <cmath>
#include <concepts>
#include <cstdint>
#include <utility>

// Any integer (64 bits, unsigned sizes) held to the int32 range.
template <std::integral Integer>
constexpr int32_t SaturateToInt32(Integer value) {
  if (std::cmp_greater(value, INT32_MAX)) return INT32_MAX;
  if (std::cmp_less(value, INT32_MIN)) return INT32_MIN;
  return static_cast<int32_t>(value);
}

// A double truncated toward zero and held to the int32 range; NaN gives 0.
inline int32_t SaturateToInt32(double value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483647.0) return INT32_MAX;
  if (value <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(value);
}

// An int32 held to the int16 range, for 16-bit fields that events set.
constexpr int16_t SaturateToInt16(int32_t value) {
  if (value > INT16_MAX) return INT16_MAX;
  if (value < INT16_MIN) return INT16_MIN;
  return static_cast<int16_t>(value);
}

// A count of frames, microseconds or samples: negative counts as 0.
constexpr int32_t SaturateToCount(int64_t value) { return value < 0 ? 0 : SaturateToInt32(value); }

inline int64_t SaturatingAdd(int64_t a, int64_t b) {
  int64_t sum = 0;
  if (!__builtin_add_overflow(a, b, &sum)) return sum;
  return b > 0 ? INT64_MAX : INT64_MIN;
}

inline int64_t SaturatingSubtract(int64_t a, int64_t b) {
  int64_t difference = 0;
  if (!__builtin_sub_overflow(a, b, &difference)) return difference;
  return b < 0 ? INT64_MAX : INT64_MIN;
}

inline int64_t SaturatingMultiply(int64_t a, int64_t b) {
  int64_t product = 0;
  if (!__builtin_mul_overflow(a, b, &product)) return product;
  return (a < 0) != (b < 0) ? INT64_MIN : INT64_MAX;
}

// a * b / divisor (not 0), truncated toward zero: the product is exact however
// far it passes 64 bits, so a quotient that fits is the true one.
inline int64_t SaturatingMultiplyDivide(int64_t a, int64_t b, int64_t divisor) {
  const __int128 quotient = static_cast<__int128>(a) * b / divisor;
  if (quotient > INT64_MAX) return INT64_MAX;
  if (quotient < INT64_MIN) return INT64_MIN;
  return static_cast<int64_t>(quotient);
}

// 32-bit forms, worked in 64 bits and held to the int32 range.
constexpr int32_t SaturatingAdd32(int32_t a, int32_t b) { return SaturateToInt32(int64_t{a} + b); }
constexpr int32_t SaturatingSubtract32(int32_t a, int32_t b) { return SaturateToInt32(int64_t{a} - b); }
constexpr int32_t SaturatingMultiply32(int32_t a, int32_t b) { return SaturateToInt32(int64_t{a} * b); }

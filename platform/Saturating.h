#pragma once
// Arithmetic on values that data, media or events may set to anything: a
// result past its type's range is held at the range's end instead of wrapping
// (which in signed types is undefined). Every value that fits is unchanged.
// Header only, below every layer, so each one uses the same few rules.
#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <utility>

// Whether every value of Argument is also a value of Parameter: an integer
// whose value bits fit in Parameter's, signed only when Parameter is.
template <typename Argument, typename Parameter>
concept ConvertsWithoutLoss = std::integral<Argument> &&
                                  std::numeric_limits<Argument>::digits <= std::numeric_limits<Parameter>::digits &&
                              (std::is_signed_v<Parameter> || std::is_unsigned_v<Argument>);
template <typename Argument, typename Parameter>
concept LosesIn = !ConvertsWithoutLoss<Argument, Parameter>;
// The pair (First, Second) as a constraint on Second: either loses in int32
// (or int64).
template <typename Second, typename First>
concept EitherLosesInInt32With = LosesIn<First, int32_t> || LosesIn<Second, int32_t>;
template <typename Second, typename First>
concept EitherLosesInInt64With = LosesIn<First, int64_t> || LosesIn<Second, int64_t>;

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

// The helpers below take their parameter types and whatever converts to them
// without loss. A wider integer or a floating value would be cut before the
// helper saw it (a double out of range even undefined), so such a call does
// not compile: hold it with SaturateToInt32 first, or use the 64-bit forms.

// An int32 held to the int16 range, for 16-bit fields that events set.
constexpr int16_t SaturateToInt16(int32_t value) {
  if (value > INT16_MAX) return INT16_MAX;
  if (value < INT16_MIN) return INT16_MIN;
  return static_cast<int16_t>(value);
}
template <LosesIn<int32_t> Value>
int16_t SaturateToInt16(Value) = delete;

// A count of frames, microseconds or samples: negative counts as 0.
constexpr int32_t SaturateToCount(int64_t value) { return value < 0 ? 0 : SaturateToInt32(value); }
template <LosesIn<int64_t> Value>
int32_t SaturateToCount(Value) = delete;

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

template <typename A, EitherLosesInInt64With<A> B>
int64_t SaturatingAdd(A, B) = delete;
template <typename A, EitherLosesInInt64With<A> B>
int64_t SaturatingSubtract(A, B) = delete;
template <typename A, EitherLosesInInt64With<A> B>
int64_t SaturatingMultiply(A, B) = delete;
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
template <typename A, EitherLosesInInt32With<A> B>
int32_t SaturatingAdd32(A, B) = delete;
template <typename A, EitherLosesInInt32With<A> B>
int32_t SaturatingSubtract32(A, B) = delete;
template <typename A, EitherLosesInInt32With<A> B>
int32_t SaturatingMultiply32(A, B) = delete;

// The one home of saturating arithmetic: every value that fits passes
// unchanged, and one past either end is held there instead of wrapping.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "platform/Saturating.h"

namespace {

// A call that would cut its argument before the helper saw it does not
// compile; a call with a type that converts without loss does.
template <typename Value>
concept Int16Takes = requires(Value value) {
  // Each concept asks only whether a call is well formed, so the static_asserts below check the
  // overload sets at compile time and nothing runs.
  SaturateToInt16(value);
};
template <typename Value>
concept CountTakes = requires(Value value) {
  SaturateToCount(value);
};
template <typename A, typename B>
concept Int32FormsTake = requires(A a, B b) {
  SaturatingAdd32(a, b);
  SaturatingSubtract32(a, b);
  SaturatingMultiply32(a, b);
};
// The refusal holds only if all three 32-bit forms are ill formed for the pair; one accepted form
// makes the concept false.
template <typename A, typename B>
concept Int32FormsRefuse = !requires(A a, B b) {
  SaturatingAdd32(a, b);
}
&&!requires(A a, B b) { SaturatingSubtract32(a, b); }
&&!requires(A a, B b) { SaturatingMultiply32(a, b); };

template <typename A, typename B>
concept Int64FormsTake = requires(A a, B b) {
  SaturatingAdd(a, b);
  SaturatingSubtract(a, b);
  SaturatingMultiply(a, b);
};
template <typename A, typename B>
concept Int64FormsRefuse = !requires(A a, B b) {
  SaturatingAdd(a, b);
}
&&!requires(A a, B b) { SaturatingSubtract(a, b); }
&&!requires(A a, B b) { SaturatingMultiply(a, b); };

// Types that fit in int32_t without loss are taken. int64_t, uint32_t and the floating types would
// be cut before the helper saw them, so they must not compile.
static_assert(Int16Takes<int32_t> && Int16Takes<int16_t> && Int16Takes<uint16_t> && Int16Takes<char>);
static_assert(!Int16Takes<int64_t> && !Int16Takes<uint32_t> && !Int16Takes<double> && !Int16Takes<float>);
// Every type that fits in int64_t is taken. uint64_t can exceed it, and float or double would lose
// their fraction.
static_assert(CountTakes<int64_t> && CountTakes<long long> && CountTakes<int32_t> && CountTakes<uint32_t>);
static_assert(!CountTakes<uint64_t> && !CountTakes<double> && !CountTakes<float>);
static_assert(Int32FormsTake<int32_t, int32_t> && Int32FormsTake<int16_t, uint16_t>);
// int16_t with uint16_t both widen to int32_t losslessly and are taken. A pair is refused if
// either side is int64_t, uint32_t or floating, in either order.
static_assert(Int32FormsRefuse<int64_t, int32_t> && Int32FormsRefuse<int32_t, int64_t> &&
              Int32FormsRefuse<uint32_t, int32_t> && Int32FormsRefuse<int32_t, double> &&
              Int32FormsRefuse<double, double>);
// The 64-bit forms take int32_t with uint32_t, since both fit in int64_t. uint64_t or a floating
// operand is refused.
static_assert(Int64FormsTake<int64_t, int64_t> && Int64FormsTake<int32_t, uint32_t> && Int64FormsTake<long long, int>);
static_assert(Int64FormsRefuse<uint64_t, int64_t> && Int64FormsRefuse<int64_t, double> &&
              Int64FormsRefuse<float, int32_t>);

// Every result is computed when the array is built and widened to int64_t. One loop then compares
// all of them and names a failing case.
TEST(Saturating, ResultsThatFitPassAndOthersStopAtTheEndTheyHeadFor) {
  struct Case {
    const char* name;
    int64_t got;
    int64_t expected;
  } cases[] = {
      {"fits", SaturateToInt32(int64_t{-123}), -123},
      {"largest int32", SaturateToInt32(int64_t{INT32_MAX}), INT32_MAX},
      {"one past the top", SaturateToInt32(int64_t{INT32_MAX} + 1), INT32_MAX},
      {"one past the bottom", SaturateToInt32(int64_t{INT32_MIN} - 1), INT32_MIN},
      {"long long product", SaturateToInt32(2LL * INT32_MIN), INT32_MIN},
      {"unsigned size", SaturateToInt32(std::numeric_limits<uint64_t>::max()), INT32_MAX},
      {"double truncates toward zero", SaturateToInt32(-2.9), -2},
      {"double past the top", SaturateToInt32(1e300), INT32_MAX},
      {"double past the bottom", SaturateToInt32(-1e300), INT32_MIN},
      {"NaN", SaturateToInt32(std::numeric_limits<double>::quiet_NaN()), 0},
      {"int16 fits", SaturateToInt16(-300), -300},
      {"int16 past the top", SaturateToInt16(INT32_MAX), INT16_MAX},
      {"int16 past the bottom", SaturateToInt16(INT16_MIN - 1), INT16_MIN},
      {"negative count", SaturateToCount(INT32_MIN), 0},
      {"count past the top", SaturateToCount(INT64_MAX), INT32_MAX},
      {"32-bit sum", SaturatingAdd32(INT32_MAX, 1), INT32_MAX},
      {"32-bit difference", SaturatingSubtract32(INT32_MIN, 1), INT32_MIN},
      {"32-bit product", SaturatingMultiply32(INT32_MIN, -1), INT32_MAX},
      {"sum fits", SaturatingAdd(-5, 3), -2},
      {"sum up", SaturatingAdd(INT64_MAX, 1), INT64_MAX},
      {"sum down", SaturatingAdd(INT64_MIN, -1), INT64_MIN},
      {"difference up", SaturatingSubtract(INT64_MAX, -1), INT64_MAX},
      {"difference down", SaturatingSubtract(INT64_MIN, 1), INT64_MIN},
      {"product fits", SaturatingMultiply(-4, 5), -20},
      {"product up", SaturatingMultiply(INT64_MIN, -1), INT64_MAX},
      {"product down", SaturatingMultiply(INT64_MAX, -2), INT64_MIN},
      {"share fits", SaturatingMultiplyDivide(-7, 3, 2), -10},
      {"share of a product past 64 bits", SaturatingMultiplyDivide(INT64_MIN, INT64_MAX, INT64_MAX), INT64_MIN},
      {"share up", SaturatingMultiplyDivide(INT64_MAX, 2, 1), INT64_MAX},
      {"share down", SaturatingMultiplyDivide(INT64_MAX, -3, 2), INT64_MIN},
  };
  // The share cases divide a product kept wider than 64 bits. -7 × 3 / 2 = -10.5 gives -10,
  // truncated toward zero. INT64_MIN × INT64_MAX / INT64_MAX returns INT64_MIN exactly, even
  // though the product itself overflows int64_t.
  for (const Case& c : cases) EXPECT_EQ(c.got, c.expected) << c.name;
}

}  // namespace

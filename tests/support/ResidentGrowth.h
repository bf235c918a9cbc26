#pragma once
// How far the process's resident memory rose while a function ran: the
// kernel's high-water mark, reset just before, over what was resident then.
// Memory reserved and never touched does not count; pages touched and freed
// again within the run do. Other threads' pages count too.
#include <cstddef>
#include <cstdint>
#include <functional>

namespace test_support {

// In bytes; -1 where the high-water mark cannot be reset or read.
int64_t ResidentGrowthDuring(const std::function<void()>& run);

// The bytes of the blocks made while a function ran, freed or not, counted
// by AddressSanitizer's hooks; -1 in a build without it.
int64_t BytesMadeDuring(const std::function<void()>& run);

// The process's resident memory now (pages touched, not reserved), in
// bytes; -1 where it cannot be read.
int64_t ResidentBytes();

// What AddressSanitizer touches of its own to make a block of bytes: it marks
// the shadow of each large block it maps, an eighth of its size, as the block
// is made (pages a build without it never touches). 0 in a build without it.
int64_t SanitizerShadowBytes(std::size_t bytes);

// The image fuzz target's bound: a refused picture whose decode raised the
// resident memory by more is a finding (RefusedDecodeGrowth.h).
inline constexpr int64_t PICTURE_REFUSED_MOST_GROWTH = int64_t{32} << 20;

}  // namespace test_support

// The scramble routine and its generator.
#include "core/Scramble.h"

namespace {

thread_local uint32_t tRandomState = 1;

uint8_t SumOf(const uint8_t* buffer, int32_t start, int32_t end) {
  uint8_t sum = 0;
  for (int32_t i = start; i < end; ++i) sum = static_cast<uint8_t>(sum + buffer[i]);
  return sum;
}

}  // namespace

void SeedMsvcRandom(uint32_t seed) { tRandomState = seed; }

int NextMsvcRandom() {
  tRandomState = tRandomState * 214013u + 2531011u;
  return static_cast<int>((tRandomState >> 16) & 0x7FFF);
}

uint8_t NextScrambleByte() { return static_cast<uint8_t>((NextMsvcRandom() >> SCRAMBLE_BYTE_SHIFT) & 0xFF); }

bool ScrambleBuffer(uint8_t* buffer, int32_t start, int32_t end, int32_t seedCount, const uint8_t* seeds,
                    int32_t checkMode, uint8_t* checkByte) {
  if (seedCount > 3) seedCount = 3;
  if (seedCount > 0) {
    bool allZero = true;
    for (int32_t k = 0; k < seedCount; ++k) allZero = allZero && seeds[k] == 0;
    if (allZero) return true;
  }
  if (start < 0) start = 0;
  if (checkMode < 0 && checkByte != nullptr) *checkByte = SumOf(buffer, start, end);
  for (int32_t k = 0; k < seedCount; ++k) {
    SeedMsvcRandom(seeds[k]);
    const int32_t stride = SCRAMBLE_PASS_STRIDES[k];
    for (int64_t i = start; i < end; i += stride) buffer[i] ^= NextScrambleByte();
  }
  return checkMode <= 0 || checkByte == nullptr || SumOf(buffer, start, end) == *checkByte;
}

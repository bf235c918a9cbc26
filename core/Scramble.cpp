// The scramble routine and its generator.
#include "core/Scramble.h"

namespace {

constexpr uint32_t MSVC_MULTIPLIER = 214013u;
constexpr uint32_t MSVC_INCREMENT = 2531011u;
// A pass runs this many generator states side by side, each one that many
// steps ahead of the last, so that the steps do not wait on one another.
constexpr int SCRAMBLE_LANES = 8;

thread_local uint32_t tRandomState = 1;

uint32_t StepState(uint32_t state) { return state * MSVC_MULTIPLIER + MSVC_INCREMENT; }

// The XOR byte of a generator state: bits 7 to 14 of its value.
uint8_t ScrambleByteOf(uint32_t state) {
  return static_cast<uint8_t>((((state >> 16) & 0x7FFF) >> SCRAMBLE_BYTE_SHIFT) & 0xFF);
}

// Steps of the generator taken at once: state * multiplier + increment.
struct StateJump {
  uint32_t multiplier;
  uint32_t increment;
};

constexpr StateJump JumpOfSteps(int steps) {
  StateJump jump{1, 0};
  for (int i = 0; i < steps; ++i) {
    jump = {jump.multiplier * MSVC_MULTIPLIER, jump.increment * MSVC_MULTIPLIER + MSVC_INCREMENT};
  }
  return jump;
}

// XORs the bytes at start, start + stride, ... below end with the stream
// seeded by seed; the generator is left where one step per byte leaves it.
void ScramblePass(uint8_t* buffer, int64_t start, int64_t end, int stride, uint8_t seed) {
  constexpr StateJump LANE_JUMP = JumpOfSteps(SCRAMBLE_LANES);
  uint32_t state = seed;
  int64_t at = start;
  int64_t steps = end > start ? (end - start + stride - 1) / stride : 0;
  if (steps >= SCRAMBLE_LANES) {
    // lanes[j] is the state of the byte j strides on from at.
    uint32_t lanes[SCRAMBLE_LANES];
    uint32_t next = state;
    for (uint32_t& lane : lanes) lane = next = StepState(next);
    for (; steps >= SCRAMBLE_LANES; steps -= SCRAMBLE_LANES, at += int64_t{SCRAMBLE_LANES} * stride) {
      for (int j = 0; j < SCRAMBLE_LANES; ++j) buffer[at + int64_t{j} * stride] ^= ScrambleByteOf(lanes[j]);
      state = lanes[SCRAMBLE_LANES - 1];
      for (uint32_t& lane : lanes) lane = lane * LANE_JUMP.multiplier + LANE_JUMP.increment;
    }
  }
  for (; at < end; at += stride) {
    state = StepState(state);
    buffer[at] ^= ScrambleByteOf(state);
  }
  tRandomState = state;
}

uint8_t SumOf(const uint8_t* buffer, int32_t start, int32_t end) {
  uint8_t sum = 0;
  for (int32_t i = start; i < end; ++i) sum = static_cast<uint8_t>(sum + buffer[i]);
  return sum;
}

}  // namespace

void SeedMsvcRandom(uint32_t seed) { tRandomState = seed; }

int NextMsvcRandom() {
  tRandomState = StepState(tRandomState);
  return static_cast<int>((tRandomState >> 16) & 0x7FFF);
}

uint8_t NextScrambleByte() {
  tRandomState = StepState(tRandomState);
  return ScrambleByteOf(tRandomState);
}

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
  for (int32_t k = 0; k < seedCount; ++k) ScramblePass(buffer, start, end, SCRAMBLE_PASS_STRIDES[k], seeds[k]);
  return checkMode <= 0 || checkByte == nullptr || SumOf(buffer, start, end) == *checkByte;
}

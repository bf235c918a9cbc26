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

// The state steps generator steps after state, in as many jumps as steps
// has bits.
uint32_t JumpState(uint32_t state, uint64_t steps) {
  StateJump power{MSVC_MULTIPLIER, MSVC_INCREMENT};
  for (; steps != 0; steps >>= 1) {
    if ((steps & 1) != 0) state = state * power.multiplier + power.increment;
    power = {power.multiplier * power.multiplier, (power.multiplier + 1) * power.increment};
  }
  return state;
}

// XORs steps bytes, first, first + stride, ..., with the stream that
// continues from state; returns the state one step per byte leaves.
uint32_t ScramblePass(uint8_t* first, int64_t steps, int stride, uint32_t state) {
  constexpr StateJump LANE_JUMP = JumpOfSteps(SCRAMBLE_LANES);
  int64_t at = 0;
  if (steps >= SCRAMBLE_LANES) {
    // lanes[j] is the state of the byte j strides on from at.
    uint32_t lanes[SCRAMBLE_LANES];
    uint32_t next = state;
    for (uint32_t& lane : lanes) lane = next = StepState(next);
    for (; steps >= SCRAMBLE_LANES; steps -= SCRAMBLE_LANES, at += int64_t{SCRAMBLE_LANES} * stride) {
      for (int j = 0; j < SCRAMBLE_LANES; ++j) first[at + int64_t{j} * stride] ^= ScrambleByteOf(lanes[j]);
      state = lanes[SCRAMBLE_LANES - 1];
      for (uint32_t& lane : lanes) lane = lane * LANE_JUMP.multiplier + LANE_JUMP.increment;
    }
  }
  for (; steps > 0; --steps, at += stride) {
    state = StepState(state);
    first[at] ^= ScrambleByteOf(state);
  }
  return state;
}

bool AllSeedsZero(int32_t seedCount, const uint8_t* seeds) {
  bool allZero = true;
  for (int32_t k = 0; k < seedCount; ++k) allZero = allZero && seeds[k] == 0;
  return allZero;
}

}  // namespace

uint8_t SumOfBytes(const uint8_t* bytes, int64_t count) {
  uint8_t sum = 0;
  for (int64_t i = 0; i < count; ++i) sum = static_cast<uint8_t>(sum + bytes[i]);
  return sum;
}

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
  if (seedCount > 0 && AllSeedsZero(seedCount, seeds)) return true;
  if (start < 0) start = 0;
  const int64_t length = end > start ? end - start : 0;
  if (checkMode < 0 && checkByte != nullptr) *checkByte = SumOfBytes(buffer + start, length);
  for (int32_t k = 0; k < seedCount; ++k) {
    const int stride = SCRAMBLE_PASS_STRIDES[k];
    tRandomState = ScramblePass(buffer + start, (length + stride - 1) / stride, stride, seeds[k]);
  }
  return checkMode <= 0 || checkByte == nullptr || SumOfBytes(buffer + start, length) == *checkByte;
}

void ScrambleStreamPart(uint8_t* bytes, int64_t count, int64_t offset, int32_t seedCount, const uint8_t* seeds) {
  if (seedCount > 3) seedCount = 3;
  if (count <= 0 || offset < 0 || AllSeedsZero(seedCount, seeds)) return;
  for (int32_t k = 0; k < seedCount; ++k) {
    const int stride = SCRAMBLE_PASS_STRIDES[k];
    // The first byte of the part this pass touches, and the steps before it.
    const int64_t stepsBefore = (offset + stride - 1) / stride;
    const int64_t skip = stepsBefore * stride - offset;
    if (skip >= count) continue;
    const uint32_t state = JumpState(seeds[k], static_cast<uint64_t>(stepsBefore));
    ScramblePass(bytes + skip, (count - skip + stride - 1) / stride, stride, state);
  }
}

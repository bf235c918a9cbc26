#pragma once
// Turned drawing at full brightness, four samples at a time with AVX2 or
// eight with AVX-512 where the processor has them (chosen at run time). The
// arithmetic is that of the two-at-a-time kernel lane for lane, so the pixels
// are the same on every machine; a test holds the kernels to that.
#include <cstdint>

#include "platform/image/Compositor.h"

// Kernel levels of turned drawing: the general per-pixel blend, two samples
// at a time (SSE2), four at a time (AVX2), eight (AVX-512 F, BW, VL and VBMI).
inline constexpr int32_t TURNED_KERNEL_GENERAL = 0;
inline constexpr int32_t TURNED_KERNEL_TWO = 1;
inline constexpr int32_t TURNED_KERNEL_FOUR = 2;
inline constexpr int32_t TURNED_KERNEL_EIGHT = 3;

// The level in use: the best the processor has, unless lowered for a test.
int32_t TurnedKernelLevel();
// Lowers (or restores) the level; a level the processor lacks is not taken.
void SetTurnedKernelLevel(int32_t level);

// Blends samples [first, first + 4k) of a row that need no clamping: bilinear
// ones whose squares lie wholly inside the source (u, v: the first sample's
// square corner in 16.16 measured from the texel centres), nearest ones whose
// points lie inside it (u, v: the first sample's point). Returns the samples
// done, a multiple of four; 0 when the mode has no wide form or the level is
// below four.
int32_t BlendTurnedInteriorWide(const TexelSource& source, bool bilinear, int64_t u, int64_t v, int64_t du, int64_t dv,
                                int32_t first, int32_t last, uint32_t* row, int32_t mode, uint32_t param);

// Whether the processor has the eight-wide kernel's instructions.
bool TurnedKernelEightAvailable();
// Blends a whole row of count samples (u, v: the first sample's point in
// 16.16), edges extended, eight at a time. False when the mode has no wide
// form or the level is below eight (nothing is drawn then).
bool BlendTurnedRowEight(const TexelSource& source, bool bilinear, int64_t u, int64_t v, int64_t du, int64_t dv,
                         int32_t count, uint32_t* row, int32_t mode, uint32_t param);

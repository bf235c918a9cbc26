#pragma once
// What a movie keeps of its decoded frames and sound after a seek. Times are
// the decoder's: milliseconds from the stream's start, frame lengths in
// microseconds, sound in stereo frames at the mixer's rate. A damaged file's
// time stamps may lie anywhere in 64 bits, so the arithmetic here saturates.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/movie/MovieDecoder.h"

// True when a frame shown at frameMs for frameTimeUs has ended by fromMs:
// after a seek to fromMs it is passed over.
bool IsFrameOverBy(int64_t frameMs, int64_t frameTimeUs, int64_t fromMs);

// The stereo frames of a sound piece starting at pieceMs that play before
// fromMs: none for a piece that starts at or after it, all of it at most.
size_t CountSoundFramesBefore(int64_t pieceMs, size_t pieceFrames, int64_t fromMs, int32_t rate);

// Appends the part of the piece that plays from fromMs on.
void AppendSoundFrom(const MovieSound& piece, int64_t fromMs, int32_t rate, std::vector<float>& sound);

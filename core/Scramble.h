#pragma once
// Scrambling of data files, save files and the archive key file.
//
// A body is XORed with up to three byte streams of the MSVC-style generator,
// each seeded with one header byte and stepping with its own stride; one
// header byte holds the 8-bit sum of the plain body. The same call scrambles
// and unscrambles.
#include <cstdint>
#include <string>

// Strides of passes 1, 2 and 3, and the bit of a generator value where its
// XOR byte begins. Shared by every writer and reader.
inline constexpr int SCRAMBLE_PASS_STRIDES[3] = {1, 2, 5};
inline constexpr int SCRAMBLE_BYTE_SHIFT = 7;

// The Microsoft C runtime's generator: state = state * 214013 + 2531011,
// values 0..32767 from bits 16 to 30. The state is per thread.
void SeedMsvcRandom(uint32_t seed);
int NextMsvcRandom();
// The XOR byte of the next generator value.
uint8_t NextScrambleByte();

// Check modes: negative stores the sum of the plain range into *checkByte
// before scrambling; 0 no sum; positive verifies the sum after unscrambling.
// Seeds that are all 0 (with a seed count of 1 or more) leave everything
// untouched. False only when a verification failed; the caller then gives
// the file up (AbandonDamagedFile).
bool ScrambleBuffer(uint8_t* buffer, int32_t start, int32_t end, int32_t seedCount, const uint8_t* seeds,
                    int32_t checkMode, uint8_t* checkByte);

// ScrambleBuffer's passes, without the sum, over count bytes of a body whose
// first byte is offset bytes into the scrambled range: a body read in parts
// is unscrambled part by part, each as the whole body's pass would. Leaves
// the generator alone.
void ScrambleStreamPart(uint8_t* bytes, int64_t count, int64_t offset, int32_t seedCount, const uint8_t* seeds);
// The 8-bit sum of count bytes, as the header's check byte holds it.
uint8_t SumOfBytes(const uint8_t* bytes, int64_t count);

// The damage path of a failed check: renames the file to fileName + ".broken"
// (one more "x" per name that cannot be taken, a bounded number of tries),
// reports the damage and ends the run with status 1 through EndRun.
[[noreturn]] void AbandonDamagedFile(const std::string& fileName);

// The archive's LZ decoder.
//
// Body: bytes other than the escape byte are literals. The escape byte is
// followed by itself (one literal escape byte) or by a match byte c (less one
// when above the escape byte): length (c >> 3) + 4, plus the next byte << 5
// when bit 2 is set; the two low bits give the distance field's width of 1 to
// 3 bytes (3: the previous match's field again); distance = field + 1.
#include <algorithm>
#include <cstring>

#include "core/archive/ArchiveCodec.h"
#include "core/archive/ArchiveFormat.h"

bool ReadLzDecodedSize(const uint8_t* coded, size_t length, uint64_t& decodedSize) {
  if (length < ARCHIVE_LZ_HEADER_SIZE) return false;
  decodedSize = ReadLittleEndian(coded, 4);
  return true;
}

bool DecodeLz(const uint8_t* coded, size_t length, ArchiveOutput& out, uint64_t expectedSize) {
  if (length < ARCHIVE_LZ_HEADER_SIZE) return false;
  const uint64_t decodedSize = ReadLittleEndian(coded, 4);
  const uint64_t codedSize = ReadLittleEndian(coded + 4, 4);
  const uint8_t escape = coded[8];
  if (decodedSize != expectedSize || codedSize < ARCHIVE_LZ_HEADER_SIZE || codedSize > length) return false;

  const uint8_t* in = coded + ARCHIVE_LZ_HEADER_SIZE;
  const uint8_t* const inEnd = coded + codedSize;
  uint64_t previousField = 0;
  while (in < inEnd) {
    const auto* found = static_cast<const uint8_t*>(std::memchr(in, escape, static_cast<size_t>(inEnd - in)));
    const uint8_t* runEnd = found ? found : inEnd;
    const auto run = static_cast<size_t>(runEnd - in);
    if (!out.MakeRoom(run)) return false;
    if (run > 0) std::memcpy(out.End(), in, run);
    out.Advance(run);
    in = runEnd;
    if (found == nullptr) break;

    ++in;
    if (in >= inEnd) return false;
    uint32_t c = *in++;
    if (c == escape) {
      if (!out.MakeRoom(1)) return false;
      *out.End() = escape;
      out.Advance(1);
      continue;
    }
    if (c > escape) --c;
    uint64_t matchLength = c >> 3;
    if (c & 4) {
      if (in >= inEnd) return false;
      matchLength += static_cast<uint64_t>(*in++) << 5;
    }
    matchLength += 4;
    const size_t fieldWidth = c & 3;
    uint64_t field = previousField;
    if (fieldWidth != 3) {
      if (static_cast<size_t>(inEnd - in) < fieldWidth + 1) return false;
      field = ReadLittleEndian(in, fieldWidth + 1);
      in += fieldWidth + 1;
    }
    previousField = field;
    const uint64_t distance = field + 1;
    if (distance > out.Written() || !out.MakeRoom(matchLength)) return false;

    // Taken after the room is made: a growing output may have moved.
    uint8_t* o = out.End();
    const uint8_t* source = o - distance;
    out.Advance(matchLength);
    if (distance >= matchLength) {
      std::memcpy(o, source, matchLength);
      continue;
    }
    // Overlapping: the bytes from source on repeat with period distance, so
    // copies from source can double in length each time.
    uint64_t remaining = matchLength;
    uint64_t chunk = distance;
    while (remaining > 0) {
      const uint64_t n = std::min(chunk, remaining);
      std::memcpy(o, source, n);
      o += n;
      remaining -= n;
      chunk *= 2;
    }
  }
  return out.Written() == decodedSize;
}

bool DecodeLz(const uint8_t* coded, size_t length, uint8_t* out, uint64_t expectedSize) {
  ArchiveOutput output(out, expectedSize);
  return DecodeLz(coded, length, output, expectedSize);
}

#pragma once
// The record behind a soft image handle. A capture of the whole soft image is
// kept packed (platform/image/PackedPixels.h) when that is smaller, and made
// plain only when its pixels are read or partly overwritten, since most
// captures are never read. A soft image made but never written holds no
// pixels at all: they are all zero.
#include <cstdint>
#include <vector>

#include "platform/HandleTable.h"
#include "platform/image/ImageStore.h"
#include "platform/image/PixelWords.h"

struct SoftImage {
  PixelBlock block;   // its pixels empty while packed or unwritten
  PixelWords packed;  // non-empty while packed

  // Takes width x height pixels (rows stride apart) as the whole content.
  void Take(const uint32_t* pixels, int32_t stride);
  // The plain pixels, unpacked or zero-filled on first need.
  PixelBlock& Plain();
  // The pixels into a block of the same size, leaving this one as it is.
  void CopyPixelsTo(PixelBlock& out) const;
  bool HasPlainPixels() const { return !block.pixels.empty(); }
};

HandleTable<SoftImage>& SoftImageTable();

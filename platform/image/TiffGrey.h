#pragma once
// Grey TIFF pictures of 8 or 16 bits a sample, with or without an alpha
// sample, decoded here from their strips or tiles: libtiff's RGBA reading
// shifts the rows of 16-bit grey tiles cut at the picture's edge, drops a
// 16-bit picture's alpha, and hands 8-bit grey with unassociated alpha back
// as it is where it premultiplies every other form.
#include <cstdint>
#include <optional>

#include "platform/image/ImageDecode.h"
#include "platform/image/TiffLibrary.h"

// How such a picture's samples lie in its strips or tiles.
struct GreyForm {
  bool tiled = false;
  uint32_t blockWidth = 0;
  uint32_t blockHeight = 0;
  uint16_t bytesPerSample = 1;
  uint16_t samples = 1;
  bool planes = false;    // a plane a sample
  bool inverted = false;  // 0 is white
  uint16_t alpha = EXTRASAMPLE_UNSPECIFIED;
};

// The form of the directory's picture of width x height, when it is such a
// picture.
std::optional<GreyForm> ReadGreyForm(const TiffLibrary& library, TIFF* tiff, uint16_t compression, uint32_t width,
                                     uint32_t height);

// Decodes it into image, whose size and pixels the caller has set, in
// straight 0xAARRGGBB; false at the first strip or tile that does not decode
// whole.
bool DecodeGreyTiff(const TiffLibrary& library, TIFF* tiff, const GreyForm& form, DecodedImage* image);

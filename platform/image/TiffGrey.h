#pragma once
// Grey TIFF pictures of 8 or 16 bits a sample, with or without an alpha
// sample, decoded here from their strips or tiles: libtiff's RGBA reading
// shifts the rows of 16-bit grey tiles cut at the picture's edge, drops a
// 16-bit picture's alpha, and hands 8-bit grey with unassociated alpha back
// as it is where it premultiplies every other form.
#include "platform/image/ImageDecode.h"
#include "platform/image/TiffLibrary.h"

// Whether the directory holds such a picture.
bool IsPlainGreyTiff(const TiffLibrary& library, TIFF* tiff, uint16_t compression);

// Decodes it into image, whose size and pixels the caller has set, in
// straight 0xAARRGGBB; false at the first strip or tile that does not
// decode whole. scratch holds one strip or tile.
bool DecodeGreyTiff(const TiffLibrary& library, TIFF* tiff, std::vector<uint8_t>& scratch, DecodedImage* image);

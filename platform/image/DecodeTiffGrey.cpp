#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/image/PixelMath.h"
#include "platform/image/TiffGrey.h"
#include "platform/image/UnfilledMemory.h"

namespace {

// A sample as 8 bits: a 16-bit sample (in the machine's order, as libtiff
// hands it back) rounded to the nearest, as libtiff's RGBA reading narrows
// the samples of colour.
uint32_t SampleAt(const uint8_t* bytes, uint16_t bytesPerSample) {
  if (bytesPerSample == 1) return bytes[0];
  uint16_t value = 0;
  std::memcpy(&value, bytes, sizeof value);
  return (value + 128u) / 257u;
}

// A decoded block of plane at (left, top) into the picture: columns x rows
// of it show. Plane 1 of a picture in planes holds the alpha.
void PutBlock(const GreyForm& form, const uint8_t* block, uint16_t plane, uint32_t left, uint32_t top, uint32_t columns,
              uint32_t rows, DecodedImage* image) {
  const bool alphaInPixel = image->hasAlpha && !form.planes;
  // Bytes of one sample (in a plane) or one pixel (interleaved).
  const size_t step = size_t{form.bytesPerSample} * (form.planes ? 1 : form.samples);
  for (uint32_t y = 0; y < rows; ++y) {
    uint32_t* out = image->pixels.data() + size_t{top + y} * static_cast<uint32_t>(image->width) + left;
    const uint8_t* in = block + size_t{y} * form.blockWidth * step;
    for (uint32_t x = 0; x < columns; ++x, in += step) {
      if (plane == 1) {
        out[x] = (out[x] & 0x00FFFFFFu) | SampleAt(in, form.bytesPerSample) << 24;
        continue;
      }
      const uint32_t sample = SampleAt(in, form.bytesPerSample);
      const uint32_t grey = form.inverted ? 255 - sample : sample;
      const uint32_t alpha = alphaInPixel ? SampleAt(in + form.bytesPerSample, form.bytesPerSample) : 255;
      out[x] = PackPixel(alpha, grey, grey, grey);
    }
  }
}

}  // namespace

std::optional<GreyForm> ReadGreyForm(const TiffLibrary& library, TIFF* tiff, uint16_t compression, uint32_t width,
                                     uint32_t height) {
  GreyForm form;
  uint16_t photometric = PHOTOMETRIC_RGB;
  uint16_t bits = 1;
  uint16_t format = SAMPLEFORMAT_UINT;
  uint16_t planar = PLANARCONFIG_CONTIG;
  uint16_t extraCount = 0;
  uint16_t* extraTypes = nullptr;
  if (library.TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric) == 0) return std::nullopt;
  library.TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
  library.TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &form.samples);
  library.TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLEFORMAT, &format);
  // Old-style JPEG strips are read in order only, through the RGBA reading.
  if ((photometric != PHOTOMETRIC_MINISBLACK && photometric != PHOTOMETRIC_MINISWHITE) || (bits != 8 && bits != 16) ||
      (form.samples != 1 && form.samples != 2) || format != SAMPLEFORMAT_UINT || compression == COMPRESSION_OJPEG) {
    return std::nullopt;
  }
  library.TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planar);
  library.TIFFGetFieldDefaulted(tiff, TIFFTAG_EXTRASAMPLES, &extraCount, &extraTypes);
  form.bytesPerSample = static_cast<uint16_t>(bits / 8);
  form.planes = planar == PLANARCONFIG_SEPARATE && form.samples > 1;
  form.inverted = photometric == PHOTOMETRIC_MINISWHITE;
  if (form.samples == 2 && extraCount == 1 && extraTypes != nullptr) form.alpha = extraTypes[0];
  form.tiled = library.TIFFIsTiled(tiff) != 0;
  if (form.tiled) {
    library.TIFFGetField(tiff, TIFFTAG_TILEWIDTH, &form.blockWidth);
    library.TIFFGetField(tiff, TIFFTAG_TILELENGTH, &form.blockHeight);
  } else {
    uint32_t rows = height;
    library.TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &rows);
    form.blockWidth = width;
    form.blockHeight = std::clamp<uint32_t>(rows, 1, height);
  }
  if (form.blockWidth == 0 || form.blockHeight == 0) return std::nullopt;
  return form;
}

bool DecodeGreyTiff(const TiffLibrary& library, TIFF* tiff, const GreyForm& form, DecodedImage* image) {
  const uint32_t width = static_cast<uint32_t>(image->width);
  const uint32_t height = static_cast<uint32_t>(image->height);
  image->hasAlpha = form.alpha == EXTRASAMPLE_ASSOCALPHA || form.alpha == EXTRASAMPLE_UNASSALPHA;
  // Without alpha a second plane is left unread.
  const uint16_t planes = form.planes && image->hasAlpha ? 2 : 1;
  const size_t step = size_t{form.bytesPerSample} * (form.planes ? 1 : form.samples);
  // Made but not filled: a block that fails after some rows has cost those.
  const uint64_t capacity = form.tiled ? library.TIFFTileSize64(tiff) : library.TIFFStripSize64(tiff);
  const auto scratch = MakeUnfilledBytes(static_cast<size_t>(capacity));
  for (uint32_t top = 0; top < height; top += form.blockHeight) {
    const uint32_t rows = std::min(form.blockHeight, height - top);
    for (uint32_t left = 0; left < width; left += form.blockWidth) {
      const uint32_t columns = std::min(form.blockWidth, width - left);
      for (uint16_t plane = 0; plane < planes; ++plane) {
        const tmsize_t got = form.tiled
                                 ? library.TIFFReadEncodedTile(tiff, library.TIFFComputeTile(tiff, left, top, 0, plane),
                                                               scratch.get(), static_cast<tmsize_t>(capacity))
                                 : library.TIFFReadEncodedStrip(tiff, library.TIFFComputeStrip(tiff, top, plane),
                                                                scratch.get(), static_cast<tmsize_t>(capacity));
        // The rows of the block the picture shows must all be there.
        if (got < 0 || static_cast<uint64_t>(got) < (uint64_t{rows - 1} * form.blockWidth + columns) * step) {
          return false;
        }
        PutBlock(form, scratch.get(), plane, left, top, columns, rows, image);
      }
    }
  }
  if (form.alpha != EXTRASAMPLE_ASSOCALPHA) return true;
  // Associated alpha: the grey was stored multiplied by it.
  for (uint32_t& pixel : image->pixels) {
    const uint32_t a = pixel >> 24;
    const uint32_t grey = Unpremultiply(pixel & 0xFFu, a);
    pixel = PackPixel(a, grey, grey, grey);
  }
  return true;
}

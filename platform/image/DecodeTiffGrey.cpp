#include <algorithm>
#include <cstring>

#include "platform/image/PixelMath.h"
#include "platform/image/TiffGrey.h"

namespace {

struct GreyForm {
  uint32_t blockWidth = 0;
  uint32_t blockHeight = 0;
  uint16_t bytesPerSample = 1;
  uint16_t samples = 1;
  bool planes = false;    // a plane a sample
  bool inverted = false;  // 0 is white
  uint16_t alpha = EXTRASAMPLE_UNSPECIFIED;
};

GreyForm ReadGreyForm(const TiffLibrary& library, TIFF* tiff, uint32_t width, uint32_t height) {
  GreyForm form;
  uint16_t bits = 1;
  uint16_t planar = PLANARCONFIG_CONTIG;
  uint16_t photometric = PHOTOMETRIC_MINISBLACK;
  uint16_t extraCount = 0;
  uint16_t* extraTypes = nullptr;
  library.TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
  library.TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &form.samples);
  library.TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planar);
  library.TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric);
  library.TIFFGetFieldDefaulted(tiff, TIFFTAG_EXTRASAMPLES, &extraCount, &extraTypes);
  form.bytesPerSample = static_cast<uint16_t>(bits / 8);
  form.planes = planar == PLANARCONFIG_SEPARATE && form.samples > 1;
  form.inverted = photometric == PHOTOMETRIC_MINISWHITE;
  if (form.samples == 2 && extraCount == 1 && extraTypes != nullptr) form.alpha = extraTypes[0];
  if (library.TIFFIsTiled(tiff)) {
    library.TIFFGetField(tiff, TIFFTAG_TILEWIDTH, &form.blockWidth);
    library.TIFFGetField(tiff, TIFFTAG_TILELENGTH, &form.blockHeight);
  } else {
    uint32_t rows = height;
    library.TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &rows);
    form.blockWidth = width;
    form.blockHeight = std::clamp<uint32_t>(rows, 1, height);
  }
  return form;
}

// A sample as 8 bits: a 16-bit sample (in the machine's order, as libtiff
// hands it back) by its high byte.
uint32_t SampleAt(const uint8_t* bytes, uint16_t bytesPerSample) {
  if (bytesPerSample == 1) return bytes[0];
  uint16_t value = 0;
  std::memcpy(&value, bytes, sizeof value);
  return value >> 8;
}

}  // namespace

bool IsPlainGreyTiff(const TiffLibrary& library, TIFF* tiff, uint16_t compression) {
  uint16_t photometric = PHOTOMETRIC_RGB;
  uint16_t bits = 1;
  uint16_t samples = 1;
  uint16_t format = SAMPLEFORMAT_UINT;
  if (library.TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric) == 0) return false;
  library.TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
  library.TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
  library.TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLEFORMAT, &format);
  // Old-style JPEG strips are read in order only, through the RGBA reading.
  return (photometric == PHOTOMETRIC_MINISBLACK || photometric == PHOTOMETRIC_MINISWHITE) &&
         (bits == 8 || bits == 16) && (samples == 1 || samples == 2) && format == SAMPLEFORMAT_UINT &&
         compression != COMPRESSION_OJPEG;
}

bool DecodeGreyTiff(const TiffLibrary& library, TIFF* tiff, std::vector<uint8_t>& scratch, DecodedImage* image) {
  const uint32_t width = static_cast<uint32_t>(image->width);
  const uint32_t height = static_cast<uint32_t>(image->height);
  const GreyForm form = ReadGreyForm(library, tiff, width, height);
  if (form.blockWidth == 0 || form.blockHeight == 0) return false;
  const bool tiled = library.TIFFIsTiled(tiff) != 0;
  const bool hasAlpha = form.alpha == EXTRASAMPLE_ASSOCALPHA || form.alpha == EXTRASAMPLE_UNASSALPHA;
  image->hasAlpha = hasAlpha;
  const uint16_t planes = form.planes ? form.samples : 1;
  // Bytes of one sample (in a plane) or one pixel (interleaved).
  const size_t step = size_t{form.bytesPerSample} * (form.planes ? 1 : form.samples);
  for (uint32_t top = 0; top < height; top += form.blockHeight) {
    const uint32_t rows = std::min(form.blockHeight, height - top);
    for (uint32_t left = 0; left < width; left += form.blockWidth) {
      const uint32_t columns = std::min(form.blockWidth, width - left);
      for (uint16_t plane = 0; plane < planes; ++plane) {
        if (plane > 0 && !hasAlpha) break;
        const uint32_t block =
            tiled ? library.TIFFComputeTile(tiff, left, top, 0, plane) : library.TIFFComputeStrip(tiff, top, plane);
        const tmsize_t got =
            tiled ? library.TIFFReadEncodedTile(tiff, block, scratch.data(), static_cast<tmsize_t>(scratch.size()))
                  : library.TIFFReadEncodedStrip(tiff, block, scratch.data(), static_cast<tmsize_t>(scratch.size()));
        // The rows of the block the picture shows must all be there.
        const uint64_t needed = (uint64_t{rows - 1} * form.blockWidth + columns) * step;
        if (got < 0 || static_cast<uint64_t>(got) < needed) return false;
        for (uint32_t y = 0; y < rows; ++y) {
          uint32_t* out = image->pixels.data() + size_t{top + y} * width + left;
          const uint8_t* in = scratch.data() + size_t{y} * form.blockWidth * step;
          for (uint32_t x = 0; x < columns; ++x, in += step) {
            if (plane == 1) {
              out[x] = (out[x] & 0x00FFFFFFu) | SampleAt(in, form.bytesPerSample) << 24;
              continue;
            }
            uint32_t grey = SampleAt(in, form.bytesPerSample);
            if (form.inverted) grey = 255 - grey;
            const uint32_t alpha =
                hasAlpha && !form.planes ? SampleAt(in + form.bytesPerSample, form.bytesPerSample) : 255;
            out[x] = PackPixel(alpha, grey, grey, grey);
          }
        }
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

/*
 * Builds image files in memory for tests, some well formed and some made to be broken. JPEG comes
 * from libjpeg and PNG from libpng or from hand-built chunks with zlib data. TIFF is written by
 * libtiff to a temporary file that WriteTiff reads back, and BMP is assembled byte by byte. Broken
 * variants fill strips or scans with repeatable pseudo-random junk, cut the data short, or are
 * encoded small and then patched in place so that their headers declare another size, field or
 * scan layout than the data holds. Each patch helper takes a finished file and returns it changed.
 */
#include "ImageFiles.h"

#include <tiffio.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include <jpeglib.h>
#include <png.h>

namespace image_test {
namespace {

// Appends the low 16 bits of v, low byte first.
void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
// Little-endian 32-bit append as two halves: 0x12345678 becomes 78 56 34 12.
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// configure: settings after the defaults and the quality (coding, scans).
std::vector<uint8_t> CompressJpeg(int32_t width, int32_t height, int32_t components, J_COLOR_SPACE space,
                                  int32_t quality, const std::vector<uint8_t>& samples,
                                  const std::function<void(jpeg_compress_struct&)>& configure = {}) {
  // samples must hold width * height * components bytes, row by row. configure runs after the
  // defaults and the quality are set and before compression starts, so whatever it sets overrides
  // them.
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // libjpeg allocates and grows buffer itself; buffer and size describe the finished output only
  // after jpeg_finish_compress.
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = components;
  info.in_color_space = space;
  jpeg_set_defaults(&info);
  // TRUE limits the quantization tables to baseline (8-bit) values.
  jpeg_set_quality(&info, quality, TRUE);
  if (configure) configure(info);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    // Row r starts r * width * components bytes in. The const_cast is needed only because
    // libjpeg's row type is non-const.
    JSAMPROW row = const_cast<JSAMPROW>(samples.data() + info.next_scanline * width * components);
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  // The bytes are copied out before the compressor is destroyed and the memory buffer freed.
  std::vector<uint8_t> bytes(buffer, buffer + size);
  jpeg_destroy_compress(&info);
  std::free(buffer);
  return bytes;
}

}  // namespace

// Colour pixels give red from bits 16-23, green from bits 8-15 and blue from bits 0-7, and their
// top byte is dropped. A grey picture takes only the low byte, so 0xFF336699 gives 0x33, 0x66,
// 0x99 in colour and 0x99 in grey.
std::vector<uint8_t> EncodeJpeg(const Picture& picture, int32_t quality, bool grey) {
  std::vector<uint8_t> samples;
  for (uint32_t p : picture.pixels) {
    if (grey) {
      samples.push_back(static_cast<uint8_t>(p));
    } else {
      samples.push_back(static_cast<uint8_t>(p >> 16));
      samples.push_back(static_cast<uint8_t>(p >> 8));
      samples.push_back(static_cast<uint8_t>(p));
    }
  }
  return CompressJpeg(picture.width, picture.height, grey ? 1 : 3, grey ? JCS_GRAYSCALE : JCS_RGB, quality, samples);
}

// Every pixel gets the same four CMYK bytes, coded at quality 100.
std::vector<uint8_t> EncodeCmykJpeg(int32_t width, int32_t height, const uint8_t (&cmyk)[4]) {
  std::vector<uint8_t> samples;
  for (int32_t i = 0; i < width * height; ++i) samples.insert(samples.end(), cmyk, cmyk + 4);
  return CompressJpeg(width, height, 4, JCS_CMYK, 100, samples);
}

// libtiff writes to a path, so the file goes to a temporary name made from the process id, is read
// back whole and is then removed. Overlapping calls in one process would share that path. write
// receives the open handle and must set every field and write all the data.
std::vector<uint8_t> WriteTiff(const std::function<void(TIFF*)>& write) {
  const std::string path =
      (std::filesystem::temp_directory_path() / ("image_test_" + std::to_string(getpid()) + ".tif")).string();
  TIFF* tiff = TIFFOpen(path.c_str(), "w");
  write(tiff);
  // Closing writes the directory, so the file is complete only after this and before the read.
  TIFFClose(tiff);
  std::ifstream in(path, std::ios::binary);
  // The extra parentheses keep this a variable definition rather than a function declaration.
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::filesystem::remove(path);
  return bytes;
}

namespace {

// Sets the fields every strip-based writer here needs, with contiguous samples. Several callers
// pass a picture of height 1 only for its width and then override the length or planar
// configuration after this call.
void SetTiffLayout(TIFF* tiff, const Picture& picture, uint16_t samples, uint16_t bits, uint16_t photometric,
                   uint32_t rowsPerStrip) {
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(picture.width));
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(picture.height));
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, samples);
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, bits);
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, photometric);
  TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, rowsPerStrip);
}

}  // namespace

// Writes one scanline per row. Rows per strip are 16 under JPEG and 2 otherwise.
std::vector<uint8_t> EncodeTiff(const Picture& picture, bool withAlpha, uint16_t compression) {
  return WriteTiff([&](TIFF* tiff) {
    // A JPEG strip is whole blocks of eight rows, but the last.
    SetTiffLayout(tiff, picture, withAlpha ? 4 : 3, 8, PHOTOMETRIC_RGB, compression == COMPRESSION_JPEG ? 16 : 2);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, compression);
    // Quality 100 keeps the JPEG strips as close to the picture as that codec allows, and WebP is
    // set lossless.
    if (compression == COMPRESSION_JPEG) TIFFSetField(tiff, TIFFTAG_JPEGQUALITY, 100);
    if (compression == COMPRESSION_WEBP) TIFFSetField(tiff, TIFFTAG_WEBP_LOSSLESS, 1);
    // The alpha sample is declared unassociated, and its byte is taken from the pixel's top byte
    // after red, green and blue.
    if (withAlpha) {
      const uint16_t extra[1] = {EXTRASAMPLE_UNASSALPHA};
      TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, extra);
    }
    std::vector<uint8_t> row;
    for (int32_t y = 0; y < picture.height; ++y) {
      row.clear();
      for (int32_t x = 0; x < picture.width; ++x) {
        const uint32_t p = picture.pixels[y * picture.width + x];
        row.push_back(static_cast<uint8_t>(p >> 16));
        row.push_back(static_cast<uint8_t>(p >> 8));
        row.push_back(static_cast<uint8_t>(p));
        if (withAlpha) row.push_back(static_cast<uint8_t>(p >> 24));
      }
      // Under contiguous planar configuration every scanline is written to sample 0, in order of
      // y.
      TIFFWriteScanline(tiff, row.data(), static_cast<uint32_t>(y), 0);
    }
  });
}

// Packs a one-bit picture into a single strip of the full height. Under min-is-white a set bit is
// black, and any pixel whose RGB is not exactly white is set.
std::vector<uint8_t> EncodeBilevelTiff(const Picture& picture, uint16_t compression) {
  return WriteTiff([&](TIFF* tiff) {
    SetTiffLayout(tiff, picture, 1, 1, PHOTOMETRIC_MINISWHITE, static_cast<uint32_t>(picture.height));
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, compression);
    // Rows are padded to whole bytes and packed most significant bit first. Width 10 gives a
    // stride of 2, and x = 9 sets bit 0x40 of the row's second byte.
    const std::size_t stride = (static_cast<std::size_t>(picture.width) + 7) / 8;
    std::vector<uint8_t> strip(stride * picture.height, 0);
    for (int32_t y = 0; y < picture.height; ++y) {
      for (int32_t x = 0; x < picture.width; ++x) {
        if ((picture.pixels[y * picture.width + x] & 0xFFFFFFu) != 0xFFFFFFu) {
          strip[y * stride + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
        }
      }
    }
    // The whole packed strip is handed to the encoder in one call as strip 0.
    TIFFWriteEncodedStrip(tiff, 0, strip.data(), static_cast<tmsize_t>(strip.size()));
  });
}

// Writes 32-bit float samples that the SGILog codec reads as floats: three per pixel as LogLuv for
// SGILog24, one per pixel as LogL otherwise.
std::vector<uint8_t> EncodeLogLuvTiff(const Picture& picture, uint16_t compression) {
  // SGILog24 codes colour only; a grey's X, Y and Z are all its luminance.
  const uint16_t samples = compression == COMPRESSION_SGILOG24 ? 3 : 1;
  return WriteTiff([&](TIFF* tiff) {
    SetTiffLayout(tiff, picture, samples, 32, samples == 3 ? PHOTOMETRIC_LOGLUV : PHOTOMETRIC_LOGL,
                  static_cast<uint32_t>(picture.height));
    TIFFSetField(tiff, TIFFTAG_SAMPLEFORMAT, SAMPLEFORMAT_IEEEFP);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, compression);
    TIFFSetField(tiff, TIFFTAG_SGILOGDATAFMT, SGILOGDATAFMT_FLOAT);
    std::vector<float> row;
    for (int32_t y = 0; y < picture.height; ++y) {
      row.clear();
      for (int32_t x = 0; x < picture.width; ++x) {
        // libtiff shows luminance as 256 * sqrt(Y), cut to a whole number.
        const float level = (static_cast<float>(picture.pixels[y * picture.width + x] & 0xFFu) + 0.5f) / 256.0f;
        // Inserts samples copies of Y, giving X = Y = Z for the three-sample form.
        row.insert(row.end(), samples, level * level);
      }
      TIFFWriteScanline(tiff, row.data(), static_cast<uint32_t>(y), 0);
    }
  });
}

// Embeds a whole JPEG file, from EncodeJpeg at quality 100 in colour, as the raw bytes of strip 0
// under old-style JPEG compression. libjpeg codes RGB input as YCbCr by default, which matches the
// declared photometric.
std::vector<uint8_t> EncodeOldJpegTiff(const Picture& picture) {
  const std::vector<uint8_t> jpeg = EncodeJpeg(picture, 100, false);
  return WriteTiff([&](TIFF* tiff) {
    SetTiffLayout(tiff, picture, 3, 8, PHOTOMETRIC_YCBCR, static_cast<uint32_t>(picture.height));
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_OJPEG);
    TIFFWriteRawStrip(tiff, 0, const_cast<uint8_t*>(jpeg.data()), static_cast<tmsize_t>(jpeg.size()));
  });
}

// Codes the strip here and writes it raw, so libtiff is never asked to encode this compression.
// Any compression other than NeXT takes the ThunderScan path.
std::vector<uint8_t> EncodeReadOnlyCodecTiff(const Picture& picture, uint16_t compression) {
  const bool next = compression == COMPRESSION_NEXT;
  const int32_t bits = next ? 2 : 4;
  std::vector<uint8_t> strip;
  for (int32_t y = 0; y < picture.height; ++y) {
    // NeXT: a literal row (code 0), its 2-bit pixels packed; ThunderScan: a
    // raw code (0xC0) for each 4-bit pixel.
    if (next) strip.push_back(0);
    uint32_t packed = 0;
    int32_t packedBits = 0;
    for (int32_t x = 0; x < picture.width; ++x) {
      // Keeps the top bits bits of the pixel's low byte: 0xB7 gives 2 at 2 bits and 0xB at 4 bits.
      const uint32_t grey = (picture.pixels[y * picture.width + x] & 0xFFu) >> (8 - bits);
      if (!next) {
        strip.push_back(static_cast<uint8_t>(0xC0 | grey));
        continue;
      }
      // Pixels are packed most significant first. A byte is emitted when eight bits are full or at
      // the row's end, where the left shift pads the low bits with zero; width 3 gives 6 bits,
      // shifted left by 2.
      packed = packed << bits | grey;
      packedBits += bits;
      if (packedBits == 8 || x == picture.width - 1) {
        strip.push_back(static_cast<uint8_t>(packed << (8 - packedBits)));
        packed = 0;
        packedBits = 0;
      }
    }
  }
  return WriteTiff([&](TIFF* tiff) {
    SetTiffLayout(tiff, picture, 1, static_cast<uint16_t>(bits), PHOTOMETRIC_MINISBLACK,
                  static_cast<uint32_t>(picture.height));
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, compression);
    TIFFWriteRawStrip(tiff, 0, strip.data(), static_cast<tmsize_t>(strip.size()));
  });
}

namespace {

// The sample count, bits per sample, photometric interpretation and planar configuration of one
// TiledForm.
struct TiledLayout {
  uint16_t samples;
  uint16_t bits;
  uint16_t photometric;
  uint16_t planar;
};

// Maps each TiledForm to its TIFF layout. Every form but Rgb8Planes keeps samples contiguous, and
// Bilevel is one bit under min-is-black.
TiledLayout LayoutOf(TiledForm form) {
  switch (form) {
    case TiledForm::Rgb8: return {3, 8, PHOTOMETRIC_RGB, PLANARCONFIG_CONTIG};
    case TiledForm::Rgb16: return {3, 16, PHOTOMETRIC_RGB, PLANARCONFIG_CONTIG};
    case TiledForm::Grey8: return {1, 8, PHOTOMETRIC_MINISBLACK, PLANARCONFIG_CONTIG};
    case TiledForm::Grey16: return {1, 16, PHOTOMETRIC_MINISBLACK, PLANARCONFIG_CONTIG};
    case TiledForm::Bilevel: return {1, 1, PHOTOMETRIC_MINISBLACK, PLANARCONFIG_CONTIG};
    case TiledForm::Rgb8Planes: return {3, 8, PHOTOMETRIC_RGB, PLANARCONFIG_SEPARATE};
  }
  // A value outside the enumerators gets an all-zero layout.
  return {};
}

// Sample s of a pixel at the layout's depth.
uint32_t SampleOf(uint32_t pixel, const TiledLayout& layout, uint16_t s) {
  // At one bit under min-is-black, white is 1 and every other colour is 0. Grey layouts take the
  // low byte, and colour sample s takes red, green or blue for s = 0, 1 or 2. At 16 bits the value
  // is scaled by 257, so 0xFF becomes 0xFFFF.
  if (layout.bits == 1) return (pixel & 0xFFFFFFu) == 0xFFFFFFu ? 1 : 0;
  const uint32_t value = layout.samples == 1 ? pixel & 0xFFu : pixel >> (16 - 8 * s) & 0xFFu;
  return layout.bits == 16 ? value * 257 : value;
}

}  // namespace

// index counts samples from the row's start. 16-bit samples are copied in host byte order, which
// is how libtiff takes samples to write. Depths below 8 are ORed in most significant first, so the
// row must start zeroed: at 1 bit, index 10 lands in byte 1 at shift 8 - 1 - 2 = 5.
void PutSample(uint8_t* row, std::size_t index, uint32_t value, uint16_t bits) {
  if (bits == 16) {
    const uint16_t word = static_cast<uint16_t>(value);
    std::memcpy(row + index * 2, &word, 2);
  } else if (bits == 8) {
    row[index] = static_cast<uint8_t>(value);
  } else {
    row[index * bits / 8] |= static_cast<uint8_t>(value << (8 - bits - index * bits % 8));
  }
}

// Writes 16 x 16 tiles in raster order, with all tiles of one plane before the next under separate
// planes. A tile's bytes past the picture's right or bottom edge stay zero.
std::vector<uint8_t> EncodeTiledTiff(const Picture& picture, TiledForm form) {
  constexpr int32_t TILE = 16;
  const TiledLayout layout = LayoutOf(form);
  const bool planes = layout.planar == PLANARCONFIG_SEPARATE;
  const uint16_t samplesInPlane = planes ? 1 : layout.samples;
  // Bytes in one tile row, rounded up: Rgb16 gives 16 * 3 * 16 = 768 bits, or 96 bytes, and
  // Bilevel gives 16 bits, or 2 bytes.
  const std::size_t rowBytes = (static_cast<std::size_t>(TILE) * samplesInPlane * layout.bits + 7) / 8;
  return WriteTiff([&](TIFF* tiff) {
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(picture.width));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(picture.height));
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, layout.samples);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, layout.bits);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, layout.photometric);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, layout.planar);
    TIFFSetField(tiff, TIFFTAG_TILEWIDTH, static_cast<uint32_t>(TILE));
    TIFFSetField(tiff, TIFFTAG_TILELENGTH, static_cast<uint32_t>(TILE));
    for (uint16_t plane = 0; plane < (planes ? layout.samples : 1); ++plane) {
      for (int32_t top = 0; top < picture.height; top += TILE) {
        for (int32_t left = 0; left < picture.width; left += TILE) {
          std::vector<uint8_t> tile(rowBytes * TILE, 0);
          for (int32_t y = top; y < std::min(top + TILE, picture.height); ++y) {
            for (int32_t x = left; x < std::min(left + TILE, picture.width); ++x) {
              const uint32_t pixel = picture.pixels[y * picture.width + x];
              for (uint16_t s = 0; s < samplesInPlane; ++s) {
                const std::size_t index = static_cast<std::size_t>(x - left) * samplesInPlane + s;
                PutSample(&tile[(y - top) * rowBytes], index, SampleOf(pixel, layout, planes ? plane : s), layout.bits);
              }
            }
          }
          // The tile is addressed by its top-left pixel, with depth 0 and plane as the sample
          // index.
          TIFFWriteTile(tiff, tile.data(), static_cast<uint32_t>(left), static_cast<uint32_t>(top), 0, plane);
        }
      }
    }
  });
}

namespace {

// Uses a fixed seed and a linear congruential step, keeping the state's top byte, so equal lengths
// always give equal bytes.
std::vector<uint8_t> Junk(std::size_t bytes) {
  std::vector<uint8_t> junk(bytes);
  uint32_t state = 12345;
  for (uint8_t& byte : junk) {
    state = state * 1103515245u + 12345u;
    byte = static_cast<uint8_t>(state >> 24);
  }
  return junk;
}

}  // namespace

// Each of the one strip (contiguous) or three strips (one per plane) gets junkBytes / strips bytes
// of junk as its raw coded data. The file is built as a 16 x 16 picture, so each plane has one
// strip, and is then relabelled 8192 x 8192.
std::vector<uint8_t> EncodeJunkRgbTiff(uint16_t compression, bool planes, std::size_t junkBytes) {
  const uint16_t strips = planes ? 3 : 1;
  std::vector<uint8_t> junk = Junk(junkBytes / strips);
  // Written small, so that libtiff makes no buffer of the large picture, and
  // then declared large.
  std::vector<uint8_t> file = WriteTiff([&](TIFF* tiff) {
    SetTiffLayout(tiff, SolidPicture(16, 16, 0), 3, 8, PHOTOMETRIC_RGB, 16);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, planes ? PLANARCONFIG_SEPARATE : PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, compression);
    for (uint16_t strip = 0; strip < strips; ++strip) {
      TIFFWriteRawStrip(tiff, strip, junk.data(), static_cast<tmsize_t>(junk.size()));
    }
  });
  return WithDeclaredSize(std::move(file), 8192, 8192);
}

// Writes a BMP with a 40-byte info header, optional masks and palette, then the pixel data. The
// form picks bits per pixel, compression code and row order.
std::vector<uint8_t> EncodeBmp(const Picture& picture, BmpForm form) {
  const int32_t w = picture.width;
  const int32_t h = picture.height;
  std::vector<uint32_t> palette;
  // Returns a colour's palette index and adds new colours in order of first sight. Alpha is forced
  // opaque first, so colours differing only in alpha share an entry.
  auto index = [&](uint32_t p) {
    p |= 0xFF000000u;
    auto it = std::find(palette.begin(), palette.end(), p);
    if (it != palette.end()) return static_cast<uint32_t>(it - palette.begin());
    palette.push_back(p);
    return static_cast<uint32_t>(palette.size() - 1);
  };
  // Indexing every pixel up front fills the palette before any row is coded. Non-paletted forms
  // build it too but never write it.
  for (uint32_t p : picture.pixels) index(p);
  uint32_t bits = 24, compression = 0;
  bool topDown = false;
  switch (form) {
    case BmpForm::Rgb24: break;
    case BmpForm::Rgb24TopDown: topDown = true; break;
    case BmpForm::Bitfields32Alpha:
      bits = 32;
      compression = 6;
      topDown = true;
      break;
    case BmpForm::Rgb565:
      bits = 16;
      compression = 3;
      break;
    case BmpForm::Palette8: bits = 8; break;
    case BmpForm::Palette1: bits = 1; break;
    case BmpForm::Rle8:
      bits = 8;
      compression = 1;
      break;
    case BmpForm::Rle4:
      bits = 4;
      compression = 2;
      break;
  }
  const bool paletted = bits <= 8;
  std::vector<uint8_t> data;
  // Without topDown, file row 0 is the picture's last row: for h = 4, file row 0 is picture row 3.
  auto rowOf = [&](int32_t fileRow) { return topDown ? fileRow : h - 1 - fileRow; };
  // Run-length forms code each run as a count (at most 255) and an index. RLE4 repeats the index
  // in both nibbles, so a run of 5 of index 2 is 05 22. Each row ends with 0 0 and the bitmap with
  // 0 1.
  if (compression == 1 || compression == 2) {
    for (int32_t r = 0; r < h; ++r) {
      const int32_t y = rowOf(r);
      for (int32_t x = 0; x < w;) {
        const uint32_t v = index(picture.pixels[y * w + x]);
        int32_t n = 1;
        while (x + n < w && n < 255 && index(picture.pixels[y * w + x + n]) == v) ++n;
        data.push_back(static_cast<uint8_t>(n));
        data.push_back(static_cast<uint8_t>(compression == 2 ? (v << 4) | v : v));
        x += n;
      }
      data.push_back(0);
      data.push_back(0);
    }
    data.push_back(0);
    data.push_back(1);
  } else {
    // Rows are padded to 4 bytes: width 5 at 24 bits is 120 bits, so (120 + 31) / 32 = 4 words, 16
    // bytes.
    const size_t stride = ((static_cast<size_t>(w) * bits + 31) / 32) * 4;
    for (int32_t r = 0; r < h; ++r) {
      std::vector<uint8_t> line(stride, 0);
      for (int32_t x = 0; x < w; ++x) {
        const uint32_t p = picture.pixels[rowOf(r) * w + x];
        switch (bits) {
          case 1: line[x / 8] |= static_cast<uint8_t>(index(p) << (7 - x % 8)); break;
          case 8: line[x] = static_cast<uint8_t>(index(p)); break;
          case 16: {
            // Keeps the top 5, 6 and 5 bits of red, green and blue: 0x00FF8040 gives 31, 32 and 8,
            // or 0xFC08.
            const uint32_t v = (((p >> 19) & 31) << 11) | (((p >> 10) & 63) << 5) | ((p >> 3) & 31);
            line[x * 2] = static_cast<uint8_t>(v);
            line[x * 2 + 1] = static_cast<uint8_t>(v >> 8);
            break;
          }
          case 24:
            // 24-bit pixels are stored blue, green, red.
            line[x * 3] = static_cast<uint8_t>(p);
            line[x * 3 + 1] = static_cast<uint8_t>(p >> 8);
            line[x * 3 + 2] = static_cast<uint8_t>(p >> 16);
            break;
          // 32-bit pixels are copied in host byte order, which on a little-endian host is blue,
          // green, red, alpha, as the four masks below declare.
          default: std::memcpy(&line[x * 4], &p, 4);
        }
      }
      data.insert(data.end(), line.begin(), line.end());
    }
  }
  std::vector<uint8_t> masks;
  if (compression == 3) {
    Put32(masks, 0xF800);
    Put32(masks, 0x07E0);
    Put32(masks, 0x001F);
  } else if (compression == 6) {
    Put32(masks, 0x00FF0000);
    Put32(masks, 0x0000FF00);
    Put32(masks, 0x000000FF);
    Put32(masks, 0xFF000000);
  }
  // Pads the palette to 2^bits entries, so 4 bits gives 16. The header's colour count then states
  // the full table.
  if (paletted) palette.resize(size_t{1} << bits, 0);
  // Header bytes before the pixels: 14 for the file header, 40 for the info header, then masks and
  // 4 per palette entry. Palette8 gives 14 + 40 + 1024 = 1078.
  const uint32_t offset = static_cast<uint32_t>(14 + 40 + masks.size() + palette.size() * 4);
  std::vector<uint8_t> out{'B', 'M'};
  Put32(out, static_cast<uint32_t>(offset + data.size()));
  Put32(out, 0);
  Put32(out, offset);
  Put32(out, 40);
  Put32(out, static_cast<uint32_t>(w));
  // A negative height marks rows stored top down.
  Put32(out, static_cast<uint32_t>(topDown ? -h : h));
  Put16(out, 1);
  Put16(out, bits);
  Put32(out, compression);
  Put32(out, static_cast<uint32_t>(data.size()));
  Put32(out, 2835);
  Put32(out, 2835);
  Put32(out, paletted ? static_cast<uint32_t>(palette.size()) : 0);
  Put32(out, 0);
  out.insert(out.end(), masks.begin(), masks.end());
  // Each entry is written blue, green, red with a zero fourth byte.
  for (uint32_t p : palette) Put32(out, p & 0x00FFFFFF);
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

namespace {

// Overwrites bytes in place, most significant first; at + bytes must already lie within the file.
void SetBig(std::vector<uint8_t>& file, std::size_t at, uint32_t value, int32_t bytes) {
  for (int32_t i = 0; i < bytes; ++i) file[at + i] = static_cast<uint8_t>(value >> (8 * (bytes - 1 - i)));
}

// The little-endian counterpart of SetBig, also in place.
void SetLittle(std::vector<uint8_t>& file, std::size_t at, uint32_t value, int32_t bytes) {
  for (int32_t i = 0; i < bytes; ++i) file[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// The frame header's height and width, after its marker, length and
// precision.
void SetJpegSize(std::vector<uint8_t>& file, uint32_t width, uint32_t height) {
  // Patches the first marker from 0xFFC0 to 0xFFC2 found from byte 2 on. Height sits at marker + 5
  // and width at + 7, after 2 bytes of marker, 2 of length and 1 of precision. A file with no such
  // marker is left unchanged.
  for (std::size_t at = 2; at + 9 <= file.size(); ++at) {
    if (file[at] == 0xFF && file[at + 1] >= 0xC0 && file[at + 1] <= 0xC2) {
      SetBig(file, at + 5, height, 2);
      SetBig(file, at + 7, width, 2);
      return;
    }
  }
}

// Where a field's entry lies in the little-endian file's first directory; 0
// when it has none.
std::size_t TiffEntryAt(const std::vector<uint8_t>& file, uint16_t tag) {
  // The first directory's offset is at byte 4. Entries are 12 bytes after a 2-byte count, and the
  // tag is an entry's first two bytes. Offset and count are read in host order, so this matches
  // the file only on a little-endian host. An entry can never start at 0, which leaves 0 free to
  // mean absent.
  uint32_t directory = 0;
  std::memcpy(&directory, &file[4], 4);
  uint16_t entries = 0;
  std::memcpy(&entries, &file[directory], 2);
  for (uint32_t i = 0; i < entries; ++i) {
    const std::size_t entry = directory + 2 + 12 * i;
    if ((file[entry] | file[entry + 1] << 8) == tag) return entry;
  }
  return 0;
}

// The bytes of a field's value in its entry: a 16- or 32-bit value.
int32_t TiffValueBytes(const std::vector<uint8_t>& file, std::size_t entry) {
  // Any type but SHORT is read and written as four bytes, and only single values held in the entry
  // itself are handled.
  return file[entry + 2] == TIFF_SHORT ? 2 : 4;
}

// Sets a field of the first directory, a value in its entry.
void SetTiffField(std::vector<uint8_t>& file, uint16_t tag, uint32_t value) {
  const std::size_t entry = TiffEntryAt(file, tag);
  // The value sits at entry + 8. A tag the directory lacks leaves the file unchanged.
  if (entry != 0) SetLittle(file, entry + 8, value, TiffValueBytes(file, entry));
}

// A field of the first directory, a value in its entry; 0 when it has none.
uint32_t TiffFieldOf(const std::vector<uint8_t>& file, uint16_t tag) {
  const std::size_t entry = TiffEntryAt(file, tag);
  uint32_t value = 0;
  // Reads the value bytes little-endian. The loop does not run when the tag is absent, so the
  // result is 0.
  for (int32_t k = 0; entry != 0 && k < TiffValueBytes(file, entry); ++k) {
    value |= uint32_t{file[entry + 8 + static_cast<std::size_t>(k)]} << (8 * k);
  }
  return value;
}

// Width, length and rows per strip.
void SetTiffSize(std::vector<uint8_t>& file, uint32_t width, uint32_t height) {
  // Rows per strip follows the declared height, so the whole declared picture falls in one strip
  // per plane.
  SetTiffField(file, TIFFTAG_IMAGEWIDTH, width);
  SetTiffField(file, TIFFTAG_IMAGELENGTH, height);
  SetTiffField(file, TIFFTAG_ROWSPERSTRIP, height);
}

}  // namespace

// Picks the format by the first byte. 'B' is BMP, with width at 18 and height at 22. 0x89 is PNG,
// and 0xFF is JPEG. Anything else is taken as a little-endian TIFF.
std::vector<uint8_t> WithDeclaredSize(std::vector<uint8_t> file, uint32_t width, uint32_t height) {
  switch (file[0]) {
    case 'B':
      SetLittle(file, 18, width, 4);
      SetLittle(file, 22, height, 4);
      break;
    case 0x89:
      // IHDR's data begins at 16, after the 8-byte signature, 4-byte length and 4-byte type, with
      // width at 16 and height at 20. Its CRC covers type plus 13 data bytes, the 17 bytes from
      // offset 12, and is stored at 29.
      SetBig(file, 16, width, 4);
      SetBig(file, 20, height, 4);
      SetBig(file, 29, static_cast<uint32_t>(crc32(0, file.data() + 12, 17)), 4);
      break;
    case 0xFF: SetJpegSize(file, width, height); break;
    default: SetTiffSize(file, width, height);
  }
  return file;
}

// Sets one value in the first directory; the file is returned unchanged when the tag is absent.
std::vector<uint8_t> WithTiffField(std::vector<uint8_t> file, uint16_t tag, uint32_t value) {
  SetTiffField(file, tag, value);
  return file;
}

// Writes an RGB file with form.extraSamples extra samples of unspecified meaning and the given
// depth and rows per strip. Every strip gets the same junk as raw coded data.
std::vector<uint8_t> EncodeJunkTiff(const JunkTiff& form) {
  std::vector<uint8_t> junk = Junk(form.junkBytes);
  const uint16_t samples = static_cast<uint16_t>(3 + form.extraSamples);
  std::vector<uint16_t> extraTypes(form.extraSamples, EXTRASAMPLE_UNSPECIFIED);
  std::vector<uint8_t> file = WriteTiff([&](TIFF* tiff) {
    SetTiffLayout(tiff, SolidPicture(static_cast<int32_t>(form.width), static_cast<int32_t>(form.height), 0), samples,
                  form.bits, PHOTOMETRIC_RGB, form.rowsPerStrip);
    if (form.extraSamples > 0) TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, form.extraSamples, extraTypes.data());
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, form.compression);
    // Strip count rounds up: height 100 at 16 rows per strip gives 7.
    const uint32_t strips = (form.height + form.rowsPerStrip - 1) / form.rowsPerStrip;
    for (uint32_t strip = 0; strip < strips; ++strip) {
      TIFFWriteRawStrip(tiff, strip, junk.data(), static_cast<tmsize_t>(junk.size()));
    }
  });
  // A height of 16 is then relabelled 8192 x 8192, and the file is padded with zeros to at least
  // paddedTo bytes.
  if (form.height == 16) file = WithDeclaredSize(std::move(file), 8192, 8192);
  if (file.size() < form.paddedTo) file.resize(form.paddedTo, 0);
  return file;
}

std::vector<uint8_t> EncodeJunkJbigTiff(uint32_t side, std::size_t junkBytes) {
  // The header: no lower resolutions, one plane, side x side pixels, stripes
  // of 128 rows, no options; its bytes reversed, as under the first fill
  // order libtiff reverses a JBIG strip's.
  std::vector<uint8_t> strip = {0, 0, 1, 0};
  // Appends width, height and stripe rows, each as four bytes, most significant first, after the
  // four leading header bytes.
  for (const uint32_t value : {side, side, 128u}) {
    for (int32_t shift = 24; shift >= 0; shift -= 8) strip.push_back(static_cast<uint8_t>(value >> shift));
  }
  strip.insert(strip.end(), {0, 0, 0, 0});
  // Only the 20 header bytes are reversed; the junk appended after them is left as generated.
  TIFFReverseBits(strip.data(), static_cast<tmsize_t>(strip.size()));
  const std::vector<uint8_t> junk = Junk(junkBytes);
  strip.insert(strip.end(), junk.begin(), junk.end());
  return WriteTiff([&](TIFF* tiff) {
    // Built from a one-row picture to avoid allocating side * side pixels, then given its real
    // length, with one strip holding every row.
    SetTiffLayout(tiff, SolidPicture(static_cast<int32_t>(side), 1, 0), 1, 1, PHOTOMETRIC_MINISWHITE, side);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, side);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_JBIG);
    TIFFWriteRawStrip(tiff, 0, strip.data(), static_cast<tmsize_t>(strip.size()));
  });
}

// The first strip is encoded from real data and every later strip gets junk as raw coded bytes.
// Strips number ceil(side / rowsPerStrip).
std::vector<uint8_t> EncodeTiffOfOneWholeStrip(uint16_t compression, uint32_t side, uint32_t rowsPerStrip,
                                               std::size_t junkBytes) {
  std::vector<uint8_t> junk = Junk(junkBytes);
  std::vector<uint8_t> first(std::size_t{side} * 3 * rowsPerStrip);
  // A byte ramp kept to its low byte: i = 3 gives 7 and i = 110 gives 256, which wraps to 0.
  for (std::size_t i = 0; i < first.size(); ++i) first[i] = static_cast<uint8_t>(i * 7 / 3);
  return WriteTiff([&](TIFF* tiff) {
    SetTiffLayout(tiff, SolidPicture(static_cast<int32_t>(side), 1, 0), 3, 8, PHOTOMETRIC_RGB, rowsPerStrip);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, side);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, compression);
    TIFFWriteEncodedStrip(tiff, 0, first.data(), static_cast<tmsize_t>(first.size()));
    const uint32_t strips = (side + rowsPerStrip - 1) / rowsPerStrip;
    for (uint32_t strip = 1; strip < strips; ++strip) {
      TIFFWriteRawStrip(tiff, strip, junk.data(), static_cast<tmsize_t>(junk.size()));
    }
  });
}

namespace {

// A square picture of one sample a pixel.
void SetSquareGreyFields(TIFF* tiff, uint32_t side, uint16_t bits, uint16_t photometric) {
  // Rows per strip, tile size and compression are left to the caller.
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, side);
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, side);
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, uint16_t{1});
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, bits);
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, photometric);
}

}  // namespace

std::vector<uint8_t> EncodeCutGreyTileTiff(uint16_t compression, uint32_t side, uint32_t tileSide, uint32_t rows) {
  // Grey levels where the picture is, zero past its edges.
  std::vector<uint8_t> coded(std::size_t{tileSide} * 2 * rows, 0);
  // Fills min(side, rows) rows, each tileSide samples wide at 16 bits. A sample is (x + y) * 1000
  // cut to 16 bits: x = 3, y = 2 gives 5000.
  for (uint32_t y = 0; y < std::min(side, rows); ++y) {
    for (uint32_t x = 0; x < side; ++x) PutSample(&coded[std::size_t{y} * tileSide * 2], x, (x + y) * 1000, 16);
  }
  return WriteTiff([&](TIFF* tiff) {
    SetSquareGreyFields(tiff, side, 16, PHOTOMETRIC_MINISBLACK);
    TIFFSetField(tiff, TIFFTAG_TILEWIDTH, tileSide);
    TIFFSetField(tiff, TIFFTAG_TILELENGTH, tileSide);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, compression);
    // Asked for fewer bytes than the tile holds, libtiff codes those alone.
    TIFFWriteEncodedTile(tiff, 0, coded.data(), static_cast<tmsize_t>(coded.size()));
  });
}

std::vector<uint8_t> EncodeCutFaxTiff(uint32_t side, uint32_t rows) {
  // A black stripe down the left: a few bits a row, more than the least a
  // row of the file's length bound takes.
  const std::size_t rowBytes = (side + 7) / 8;
  // Supplies only rows rows for a strip declared side rows long, coded with Group 4 fax.
  std::vector<uint8_t> coded(rowBytes * rows, 0);
  // 0x0F sets pixels 4 to 7 of each row, which are black under min-is-white.
  for (std::size_t at = 0; at < coded.size(); at += rowBytes) coded[at] = 0x0F;
  return WriteTiff([&](TIFF* tiff) {
    SetSquareGreyFields(tiff, side, 1, PHOTOMETRIC_MINISWHITE);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, side);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
    TIFFWriteEncodedStrip(tiff, 0, coded.data(), static_cast<tmsize_t>(coded.size()));
  });
}

std::vector<uint8_t> EncodeGreyTiffOfJbigStrip(uint32_t width, uint32_t height) {
  Picture stripes{static_cast<int32_t>(width), static_cast<int32_t>(height), {}};
  // Stripes three pixels wide alternate: x = 0 to 2 are black (0xFF000000 is not white, so their
  // bit is set) and x = 3 to 5 are white.
  for (uint32_t i = 0; i < width * height; ++i) stripes.pixels.push_back(i % width / 3 % 2 == 0 ? 0xFF000000u : ~0u);
  // The JBIG-coded one-bit strip is kept while the header is patched to claim 8 bits per sample.
  return WithTiffField(EncodeBilevelTiff(stripes, COMPRESSION_JBIG), TIFFTAG_BITSPERSAMPLE, 8);
}

std::vector<uint8_t> EncodeJpegTiffOfRows(bool grey, uint32_t width, uint32_t height, uint32_t rows) {
  const uint16_t samples = grey ? 1 : 3;
  std::vector<uint8_t> strip(std::size_t{width} * rows * samples);
  // A pattern that varies across and down the strip: the pixel's x plus a slower term that steps
  // every 7 bytes.
  for (std::size_t i = 0; i < strip.size(); ++i) strip[i] = static_cast<uint8_t>(i / samples % width + i / 7 % 64);
  const std::vector<uint8_t> file = WriteTiff([&](TIFF* tiff) {
    SetTiffLayout(tiff, SolidPicture(static_cast<int32_t>(width), static_cast<int32_t>(rows), 0), samples, 8,
                  grey ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB, rows);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_JPEG);
    TIFFWriteEncodedStrip(tiff, 0, strip.data(), static_cast<tmsize_t>(strip.size()));
  });
  // The strip encodes only rows rows. The size patch then claims height rows in a single strip of
  // that many rows.
  return WithDeclaredSize(file, width, height);
}

namespace {

// An RGB or RGBA picture (samples 3 or 4) of bits 8 or 16 of width x height
// pixels in one strip (one a plane under planar configuration 2), written
// row by row: at (x, y) red x / 64 * 500, green y / 64 * 900 and blue
// (x + y) / 64 * 700, each modulo 65536 (its high byte at 8 bits), alpha
// opaque, in runs that code small.
std::vector<uint8_t> EncodeTiffInOneStrip(uint16_t compression, uint16_t samples, uint16_t bits, uint32_t width,
                                          uint32_t height, bool planes) {
  // Rows per strip equals height, so each plane is a single strip. The one-row picture supplies
  // only the width.
  return WriteTiff([&](TIFF* tiff) {
    SetTiffLayout(tiff, SolidPicture(static_cast<int32_t>(width), 1, 0), samples, bits, PHOTOMETRIC_RGB, height);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, planes ? PLANARCONFIG_SEPARATE : PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, compression);
    if (samples == 4) {
      const uint16_t extra[1] = {EXTRASAMPLE_UNASSALPHA};
      TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, extra);
    }
    const auto sampleAt = [bits](uint32_t x, uint32_t y, uint16_t s) {
      // At 8 bits, x = 130 and y = 10 give red 2 * 500 = 1000 >> 8 = 3, green 0, blue 2 * 700 =
      // 1400 >> 8 = 5 and alpha 255.
      const uint32_t values[4] = {(x >> 6) * 500, (y >> 6) * 900, ((x + y) >> 6) * 700, 65535};
      return (values[s] & 0xFFFFu) >> (16 - bits);
    };
    const uint16_t inRow = planes ? 1 : samples;
    const std::size_t pixelBytes = std::size_t{inRow} * bits / 8;
    std::vector<uint8_t> row(width * pixelBytes);
    for (uint16_t plane = 0; plane < (planes ? samples : 1); ++plane) {
      for (uint32_t y = 0; y < height; ++y) {
        // The samples change where x or x + y crosses a multiple of 64: each
        // run's first pixel is copied over the run, doubling.
        for (uint32_t x = 0; x < width;) {
          // A run ends at the width, at the next multiple of 64 in x, or where x + y reaches its
          // next multiple of 64. For y = 10 and x = 0 that is min(width, 64, 54).
          const uint32_t end = std::min({width, (x / 64 + 1) * 64, ((x + y) / 64 + 1) * 64 - y});
          uint8_t* run = &row[x * pixelBytes];
          // Every byte of the row is rewritten for each y, so the buffer is reused without
          // clearing.
          for (uint16_t s = 0; s < inRow; ++s) PutSample(run, s, sampleAt(x, y, planes ? plane : s), bits);
          // Each pass copies what is already done, so the filled span doubles: a run of 5
          // three-byte pixels (15 bytes) copies 3, then 6, then the last 3.
          for (std::size_t done = pixelBytes, all = (end - x) * pixelBytes; done < all; done *= 2) {
            std::memcpy(run + done, run, std::min(done, all - done));
          }
          x = end;
        }
        // plane is the sample index under separate planes and 0 otherwise.
        TIFFWriteScanline(tiff, row.data(), y, plane);
      }
    }
  });
}

}  // namespace

// A Zstandard-compressed RGBA picture at 16 bits per sample.
std::vector<uint8_t> EncodeRgba16TiffInOneStrip(uint32_t width, uint32_t height, bool planes) {
  return EncodeTiffInOneStrip(COMPRESSION_ZSTD, 4, 16, width, height, planes);
}

std::vector<uint8_t> EncodeCutOneStripTiff(const OneStripTiff& form, uint32_t side, uint32_t keptPercent) {
  std::vector<uint8_t> file = EncodeTiffInOneStrip(form.compression, form.samples, form.bits, side, side, false);
  // With one strip, its byte count is held in the directory entry itself.
  const uint32_t strip = TiffFieldOf(file, TIFFTAG_STRIPBYTECOUNTS);
  // Only the declared byte count shrinks; the coded bytes stay in the file. The 64-bit product
  // keeps counts over about 42 MB from overflowing when multiplied by 100.
  SetTiffField(file, TIFFTAG_STRIPBYTECOUNTS, static_cast<uint32_t>(uint64_t{strip} * keptPercent / 100));
  return file;
}

namespace {

// The file up to the end of its first scan's header.
std::vector<uint8_t> ThroughScanHeader(const std::vector<uint8_t>& jpeg) {
  // Finds the first 0xFFDA from byte 2. Its length counts its own two bytes but not the marker, so
  // the header ends at at + 2 + length. A file with no scan is returned whole.
  for (std::size_t at = 2; at + 4 <= jpeg.size(); ++at) {
    if (jpeg[at] == 0xFF && jpeg[at + 1] == 0xDA) {
      const std::size_t length = std::size_t{jpeg[at + 2]} << 8 | jpeg[at + 3];
      return std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(at + 2 + length));
    }
  }
  return jpeg;
}

// A frame header's size fields (baseline, progressive or arithmetic).
void SetAnyJpegSize(std::vector<uint8_t>& file, uint32_t width, uint32_t height) {
  // Also patches the arithmetic frame markers 0xFFC9 and 0xFFCA.
  for (std::size_t at = 2; at + 9 <= file.size(); ++at) {
    if (file[at] == 0xFF && (file[at + 1] == 0xC0 || file[at + 1] == 0xC1 || file[at + 1] == 0xC2 ||
                             file[at + 1] == 0xC9 || file[at + 1] == 0xCA)) {
      SetBig(file, at + 5, height, 2);
      SetBig(file, at + 7, width, 2);
      return;
    }
  }
}

// A chunk is a 4-byte big-endian data length, 4 type bytes, the data, then a CRC-32 over type and
// data. An empty IEND is 12 bytes.
void AppendChunk(std::vector<uint8_t>& png, const char* type, const std::vector<uint8_t>& data) {
  const std::size_t start = png.size();
  png.resize(start + 4);
  SetBig(png, start, static_cast<uint32_t>(data.size()), 4);
  png.insert(png.end(), type, type + 4);
  png.insert(png.end(), data.begin(), data.end());
  const uint32_t sum = static_cast<uint32_t>(crc32(0, png.data() + start + 4, static_cast<uInt>(data.size() + 4)));
  png.resize(png.size() + 4);
  SetBig(png, png.size() - 4, sum, 4);
}

}  // namespace

// Encodes a 16 x 16 mid-grey picture, optionally with arithmetic coding, and keeps it only through
// its first scan header. It then declares side x side and appends junk as scan data, with no end
// marker.
std::vector<uint8_t> EncodeJpegOfNoScanData(bool arithmetic, std::size_t junkBytes, uint32_t side) {
  // Quality 75 is the defaults' own.
  std::vector<uint8_t> file =
      ThroughScanHeader(CompressJpeg(16, 16, 3, JCS_RGB, 75, std::vector<uint8_t>(16 * 16 * 3, 128),
                                     [arithmetic](jpeg_compress_struct& info) { info.arith_code = arithmetic; }));
  SetAnyJpegSize(file, side, side);
  // Junk without 0xFF, which in a scan would start a marker.
  for (uint8_t byte : Junk(junkBytes)) file.push_back(byte == 0xFF ? 0x7F : byte);
  return file;
}

std::vector<uint8_t> EncodeJpegOfOneScanByte(std::size_t commentBytes, uint32_t side) {
  const std::vector<uint8_t> small = CompressJpeg(16, 16, 3, JCS_RGB, 75, std::vector<uint8_t>(16 * 16 * 3, 128));
  // Only the start-of-image marker is kept from the small file here; its headers follow the
  // comments.
  std::vector<uint8_t> file(small.begin(), small.begin() + 2);  // the start of image
  // A segment's length field counts itself and holds at most 0xFFFF. commentBytes = 70000
  // therefore becomes segments of 65533 and 4467 bytes.
  constexpr std::size_t MOST_SEGMENT_BYTES = 0xFFFF - 2;
  for (std::size_t left = commentBytes; left > 0;) {
    const std::size_t bytes = std::min(left, MOST_SEGMENT_BYTES);
    file.insert(file.end(), {0xFF, 0xFE, static_cast<uint8_t>((bytes + 2) >> 8), static_cast<uint8_t>(bytes + 2)});
    // The filler 'c' is never 0xFF, so SetAnyJpegSize's search cannot stop inside a comment.
    file.resize(file.size() + bytes, 'c');
    left -= bytes;
  }
  const std::vector<uint8_t> headers = ThroughScanHeader(small);
  file.insert(file.end(), headers.begin() + 2, headers.end());
  // One scan byte of zero, then the end-of-image marker.
  file.insert(file.end(), {0x00, 0xFF, 0xD9});
  SetAnyJpegSize(file, side, side);
  return file;
}

namespace {

// The signature and header of a PNG of side x side pixels of one bit of grey.
std::vector<uint8_t> BilevelPngHeader(uint32_t side, bool interlaced = false) {
  // The 13 header bytes are width, height, bit depth 1, and colour type, compression and filter
  // all 0, with interlace in the last byte.
  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header(13, 0);
  SetBig(header, 0, side, 4);
  SetBig(header, 4, side, 4);
  header[8] = 1;  // one bit of grey
  header[12] = interlaced ? 1 : 0;
  AppendChunk(png, "IHDR", header);
  return png;
}

// A bilevel PNG around its image data, with a private chunk readers skip as
// long as deflate's bound asks the file to be.
std::vector<uint8_t> BilevelPngOf(uint32_t side, bool interlaced, const std::vector<uint8_t>& imageData) {
  // The private chunk holds packedBytes / 1032 + 64 zeros: side 1024 gives 131072 / 1032 = 127, so
  // 191 bytes.
  std::vector<uint8_t> png = BilevelPngHeader(side, interlaced);
  const std::size_t packedBytes = std::size_t{side} * side / 8;
  AppendChunk(png, "prVt", std::vector<uint8_t>(packedBytes / 1032 + 64, 0));
  AppendChunk(png, "IDAT", imageData);
  AppendChunk(png, "IEND", {});
  return png;
}

}  // namespace

std::vector<uint8_t> EncodeJunkBilevelPng(uint32_t side, std::size_t junkBytes) {
  // The data is a zlib header followed by junk, with no private chunk.
  std::vector<uint8_t> png = BilevelPngHeader(side);
  std::vector<uint8_t> data = {0x78, 0x9C};
  const std::vector<uint8_t> junk = Junk(junkBytes);
  data.insert(data.end(), junk.begin(), junk.end());
  AppendChunk(png, "IDAT", data);
  AppendChunk(png, "IEND", {});
  return png;
}

std::vector<uint8_t> EncodeBilevelPngOfRows(uint32_t side, uint32_t rows) {
  // Each of the rows rows is a zero filter byte and (side + 7) / 8 zero bytes, all black pixels;
  // side 10 gives 3 bytes a row. Only rows rows are coded, though the header declares side.
  const std::vector<uint8_t> filtered(static_cast<std::size_t>(rows) * (1 + (side + 7) / 8), 0);
  uLongf packedSize = compressBound(static_cast<uLong>(filtered.size()));
  std::vector<uint8_t> data(packedSize);
  // The zlib stream is finished, unlike the one in EncodeCutBilevelPng.
  EXPECT_EQ(compress(data.data(), &packedSize, filtered.data(), static_cast<uLong>(filtered.size())), Z_OK);
  data.resize(packedSize);
  return BilevelPngOf(side, false, data);
}

std::vector<uint8_t> EncodeCutBilevelPng(uint32_t side, bool interlaced, std::size_t filteredBytes) {
  // Zero filter bytes and black pixels, flushed but not finished: the stream
  // goes on past what it holds.
  std::vector<uint8_t> filtered(filteredBytes, 0);
  z_stream stream{};
  EXPECT_EQ(deflateInit(&stream, Z_BEST_COMPRESSION), Z_OK);
  // Room for deflate's bound plus 64 bytes is enough for the whole input to be taken in one call.
  std::vector<uint8_t> data(deflateBound(&stream, static_cast<uLong>(filteredBytes)) + 64);
  stream.next_in = filtered.data();
  stream.avail_in = static_cast<uInt>(filteredBytes);
  stream.next_out = data.data();
  stream.avail_out = static_cast<uInt>(data.size());
  // A sync flush outputs everything but writes no final block, so the stream looks unfinished.
  EXPECT_EQ(deflate(&stream, Z_SYNC_FLUSH), Z_OK);
  data.resize(stream.total_out);
  deflateEnd(&stream);
  return BilevelPngOf(side, interlaced, data);
}

namespace {

// libpng's write callback: the io pointer is the output vector set by png_set_write_fn.
void AppendWritten(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

// The output is a vector already, so there is nothing to flush.
void FlushNothing(png_structp) {}

}  // namespace

// Samples per pixel come from the colour type: 2 (RGB) is 3, 4 (grey with alpha) is 2, 6 (RGBA) is
// 4, and anything else is 1. form.samples is laid out row by row.
std::vector<uint8_t> EncodePngSamples(const PngSamples& form) {
  const std::size_t perPixel = form.colourType == 2 ? 3 : form.colourType == 4 ? 2 : form.colourType == 6 ? 4 : 1;
  const std::size_t rowSamples = form.width * perPixel;
  const std::size_t sampleBytes = form.bitDepth == 16 ? 2 : 1;
  std::vector<uint8_t> rows;
  for (uint16_t sample : form.samples) {
    // 16-bit samples are stored high byte first: 0x1234 becomes 12 34.
    if (sampleBytes == 2) rows.push_back(static_cast<uint8_t>(sample >> 8));
    rows.push_back(static_cast<uint8_t>(sample));
  }
  std::vector<uint8_t> bytes;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(png, &bytes, AppendWritten, FlushNothing);
  png_set_IHDR(png, info, form.width, form.height, form.bitDepth, form.colourType,
               form.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  // This returns the pass count, 7 under Adam7 and 1 otherwise. Each pass is given every row, and
  // libpng keeps the pixels belonging to that pass.
  const int passes = png_set_interlace_handling(png);
  for (int pass = 0; pass < passes; ++pass) {
    for (uint32_t y = 0; y < form.height; ++y) png_write_row(png, rows.data() + y * rowSamples * sampleBytes);
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return bytes;
}

namespace {

// The file with the coded data of every scan dropped (its headers kept), up
// to its end marker.
std::vector<uint8_t> WithoutScanData(const std::vector<uint8_t>& jpeg) {
  // Keeps the start-of-image marker and copies each segment, skipping the coded data after every
  // scan header. It stops at the end marker or at any byte that does not start a marker, then
  // appends an end marker.
  std::vector<uint8_t> out(jpeg.begin(), jpeg.begin() + 2);
  std::size_t at = 2;
  while (at + 4 <= jpeg.size() && jpeg[at] == 0xFF && jpeg[at + 1] != 0xD9) {
    const std::size_t length = std::size_t{jpeg[at + 2]} << 8 | jpeg[at + 3];
    out.insert(out.end(), jpeg.begin() + static_cast<std::ptrdiff_t>(at),
               jpeg.begin() + static_cast<std::ptrdiff_t>(at + 2 + length));
    const bool scan = jpeg[at + 1] == 0xDA;
    at += 2 + length;
    // A scan's data runs to the next marker that is not a restart or a
    // stuffed 0xFF.
    while (scan && at + 1 < jpeg.size() &&
           !(jpeg[at] == 0xFF && jpeg[at + 1] != 0x00 && (jpeg[at + 1] < 0xD0 || jpeg[at + 1] > 0xD7))) {
      ++at;
    }
  }
  out.insert(out.end(), {0xFF, 0xD9});
  return out;
}

}  // namespace

std::vector<uint8_t> EncodeMultiScanJpeg(bool progressive, bool keepScanData, bool endMarker, uint32_t side) {
  // A 16 x 16 picture of one colour, coded at quality 95 with arithmetic coding.
  std::vector<uint8_t> samples(16 * 16 * 3);
  for (std::size_t i = 0; i < samples.size(); i += 3) {
    samples[i] = 200;
    samples[i + 1] = 60;
    samples[i + 2] = 30;
  }
  // The scan script lives outside the lambda because info.scan_info points at it until compression
  // ends.
  jpeg_scan_info sequential[2] = {};
  std::vector<uint8_t> file = CompressJpeg(16, 16, 3, JCS_RGB, 95, samples, [&](jpeg_compress_struct& info) {
    info.arith_code = TRUE;
    if (progressive) {
      // Progressive files use libjpeg's own progression script.
      jpeg_simple_progression(&info);
      return;
    }
    // Sequential files use two scans: component 0 alone, then 1 and 2 interleaved. Each scan
    // covers coefficients 0 to 63, with Ss and the approximation bits zero from initialisation.
    sequential[0].comps_in_scan = 1;
    sequential[0].component_index[0] = 0;
    sequential[1].comps_in_scan = 2;
    sequential[1].component_index[0] = 1;
    sequential[1].component_index[1] = 2;
    for (jpeg_scan_info& scan : sequential) scan.Se = 63;
    info.scan_info = sequential;
    info.num_scans = 2;
  });
  if (!keepScanData) file = WithoutScanData(file);
  // Dropping the last two bytes removes the end marker.
  if (!endMarker) file.resize(file.size() - 2);
  SetAnyJpegSize(file, side, side);
  return file;
}

namespace {

// Where the header of the scan of index scan (from 0) starts, at its marker;
// the file's size when it has fewer scans.
std::size_t ScanHeaderAt(const std::vector<uint8_t>& jpeg, int scan) {
  // Counts scan headers down from scan: scan 1 returns the second 0xFFDA found.
  for (std::size_t at = 2; at + 4 <= jpeg.size(); ++at) {
    if (jpeg[at] == 0xFF && jpeg[at + 1] == 0xDA && scan-- == 0) return at;
  }
  return jpeg.size();
}

}  // namespace

std::vector<uint8_t> WithBadProgression(std::vector<uint8_t> jpeg, int scan) {
  const std::size_t at = ScanHeaderAt(jpeg, scan);
  if (at == jpeg.size()) return jpeg;
  // The header spans at to at + 1 + length, so the index below is its last byte, which holds the
  // successive-approximation bits.
  const std::size_t length = std::size_t{jpeg[at + 2]} << 8 | jpeg[at + 3];
  jpeg[at + 1 + length] = 0x0E;  // the last byte: no approximation before, 14 bits dropped
  return jpeg;
}

std::vector<uint8_t> WithUnknownScanComponent(std::vector<uint8_t> jpeg, int scan) {
  const std::size_t at = ScanHeaderAt(jpeg, scan);
  // After the marker, the length and the component count; libjpeg numbers
  // the components of the frames it writes from 1.
  if (at + 5 < jpeg.size()) jpeg[at + 5] = 0x7F;
  return jpeg;
}

}  // namespace image_test

/*
 * Builds JPEG-compressed TIFFs one block at a time. Each strip or tile is coded alone by libtiff's
 * JPEG encoder through a one-strip TIFF of its own, and its raw stream is read back. The streams
 * are then written unchanged into one tiled or stripped file. Because each stream is coded
 * separately, the rows and columns of the edge blocks come from the form and can differ from what
 * the file's layout gives. ReadThroughLibtiff decodes a file with libtiff itself.
 */
#include "JpegBlockTiffs.h"

#include <tiffio.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "ImageFiles.h"
#include "tests/support/LibtiffReading.h"

namespace image_test {
namespace {

// This is the side of every tile, and the row count of every strip, in the assembled file.
constexpr uint32_t BLOCK_SIDE = 16;

// Opens the file's bytes with libtiff for reading, for read to look at.
void ReadTiffBytes(const std::vector<uint8_t>& file, const std::function<void(TIFF*)>& read) {
  // The process id keeps test processes running at the same time from sharing one temporary file.
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("image_test_read_" + std::to_string(getpid()) + ".tif");
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  }
  // The output stream's scope has closed by now, so the whole file is on disk; if libtiff cannot
  // open it, read is never called.
  TIFF* tiff = TIFFOpen(path.c_str(), "r");
  if (tiff != nullptr) {
    read(tiff);
    TIFFClose(tiff);
  }
  std::filesystem::remove(path);
}

// columns x rows of the picture's samples from (left, top), black past it.
std::vector<uint8_t> BlockSamples(const Picture& picture, bool grey, uint32_t left, uint32_t top, uint32_t columns,
                                  uint32_t rows) {
  std::vector<uint8_t> samples;
  for (uint32_t y = top; y < top + rows; ++y) {
    for (uint32_t x = left; x < left + columns; ++x) {
      const bool inside = x < static_cast<uint32_t>(picture.width) && y < static_cast<uint32_t>(picture.height);
      // Pixels past the picture are opaque black, which gives 0 samples; grey takes the low byte,
      // which is blue.
      const uint32_t pixel = inside ? picture.pixels[y * static_cast<uint32_t>(picture.width) + x] : 0xFF000000u;
      if (grey) {
        samples.push_back(static_cast<uint8_t>(pixel));
      } else {
        samples.insert(samples.end(), {static_cast<uint8_t>(pixel >> 16), static_cast<uint8_t>(pixel >> 8),
                                       static_cast<uint8_t>(pixel)});
      }
    }
  }
  return samples;
}

void SetJpegLayout(TIFF* tiff, bool grey, uint32_t width, uint32_t height) {
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, width);
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, height);
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, grey ? 1 : 3);
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, grey ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB);
  TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_JPEG);
}

// The samples of columns x rows pixels as libtiff's JPEG encoder codes a
// strip of them, its tables within the stream.
std::vector<uint8_t> JpegStreamOf(std::vector<uint8_t> samples, bool grey, uint32_t columns, uint32_t rows) {
  const std::vector<uint8_t> file = WriteTiff([&](TIFF* tiff) {
    SetJpegLayout(tiff, grey, columns, rows);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, rows);
    // Mode 0 keeps the JPEG tables inside the strip's own stream rather than in a shared tag, so
    // the stream still decodes once it is moved into another file.
    TIFFSetField(tiff, TIFFTAG_JPEGTABLESMODE, 0);
    TIFFSetField(tiff, TIFFTAG_JPEGQUALITY, 90);
    TIFFWriteEncodedStrip(tiff, 0, samples.data(), static_cast<tmsize_t>(samples.size()));
  });
  std::vector<uint8_t> stream;
  ReadTiffBytes(file, [&](TIFF* tiff) {
    // Setting rows per strip to the block's rows makes the whole block strip 0.
    stream.resize(static_cast<std::size_t>(TIFFRawStripSize(tiff, 0)));
    TIFFReadRawStrip(tiff, 0, stream.data(), static_cast<tmsize_t>(stream.size()));
  });
  return stream;
}

}  // namespace

std::vector<uint8_t> EncodeJpegBlockTiff(const Picture& picture, const JpegBlockTiff& form) {
  const uint32_t width = static_cast<uint32_t>(picture.width);
  const uint32_t height = static_cast<uint32_t>(picture.height);
  // Coded first, in the order of the blocks' indices: each is written
  // through a file of its own.
  std::vector<std::vector<uint8_t>> streams;
  for (uint32_t top = 0; top < height; top += BLOCK_SIDE) {
    // The last row of blocks, where top + 16 reaches the height, takes edgeRows. Height 40 gives
    // tops 0, 16 and 32, and only the block at 32 is an edge block. Height 32 gives edgeRows at
    // top 16 as well.
    const uint32_t rows = top + BLOCK_SIDE >= height ? form.edgeRows : BLOCK_SIDE;
    // Strips span the full width, so the inner loop runs once and each strip is coded edgeColumns
    // wide.
    for (uint32_t left = 0; left < (form.tiled ? width : 1); left += BLOCK_SIDE) {
      const uint32_t columns = !form.tiled || left + BLOCK_SIDE >= width ? form.edgeColumns : BLOCK_SIDE;
      streams.push_back(
          JpegStreamOf(BlockSamples(picture, form.grey, left, top, columns, rows), form.grey, columns, rows));
    }
  }
  return WriteTiff([&](TIFF* tiff) {
    SetJpegLayout(tiff, form.grey, width, height);
    if (form.tiled) {
      TIFFSetField(tiff, TIFFTAG_TILEWIDTH, BLOCK_SIDE);
      TIFFSetField(tiff, TIFFTAG_TILELENGTH, BLOCK_SIDE);
    } else {
      TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, BLOCK_SIDE);
    }
    // The streams were made row by row, left to right, which is the order of libtiff's tile and
    // strip numbers.
    for (uint32_t block = 0; block < streams.size(); ++block) {
      std::vector<uint8_t>& stream = streams[block];
      const tmsize_t bytes = static_cast<tmsize_t>(stream.size());
      if (form.tiled) {
        // A raw write stores the stream as it is, without encoding it again.
        TIFFWriteRawTile(tiff, block, stream.data(), bytes);
      } else {
        TIFFWriteRawStrip(tiff, block, stream.data(), bytes);
      }
    }
  });
}

std::vector<uint32_t> ReadThroughLibtiff(const std::vector<uint8_t>& file) {
  std::vector<uint32_t> pixels;
  // If libtiff cannot open the file, pixels stays empty.
  ReadTiffBytes(file, [&](TIFF* tiff) { pixels = test_support::ReadRgbaThroughLibtiff(tiff); });
  return pixels;
}

}  // namespace image_test

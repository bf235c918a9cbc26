// PNG through libpng's simplified reader: palette, grey, 16-bit, tRNS and
// interlaced files all come out as 8-bit BGRA, which in memory is our
// little-endian 0xAARRGGBB. Its errors come back as a result, not a jump.
#include <zlib.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <span>

#include "platform/image/ImageDecode.h"
#include "platform/image/ImageLibraries.h"
#include "platform/image/ImageStore.h"
#include "platform/image/UnfilledMemory.h"

static_assert(std::endian::native == std::endian::little, "BGRA bytes are read as 0xAARRGGBB");

namespace {

// libpng's simplified reader stops after the image data; a file cut short
// after it still lacks its end chunk, which must be there.
bool HasEndChunk(const uint8_t* bytes, std::size_t size) {
  static const uint8_t END_CHUNK[8] = {0, 0, 0, 0, 'I', 'E', 'N', 'D'};
  for (std::size_t at = size >= 12 ? size - 12 : 0; at + 12 <= size; --at) {
    if (std::memcmp(bytes + at, END_CHUNK, 8) == 0) return true;
    if (at == 0) break;
  }
  return false;
}

// The header is the first chunk, read whole by libpng already.
uint64_t BitsPerPixel(const uint8_t* bytes) {
  const uint32_t bitDepth = bytes[24];
  const uint32_t colourType = bytes[25];
  const uint32_t samples = colourType == 2 ? 3 : colourType == 4 ? 2 : colourType == 6 ? 4 : 1;
  return uint64_t{bitDepth} * samples;
}

bool IsInterlaced(const uint8_t* bytes) { return bytes[28] == 1; }

// A file holds a picture only if it has at least its packed samples over
// deflate's greatest ratio: a smaller one is refused before its pixels are
// made.
bool CanHoldPicture(const uint8_t* bytes, std::size_t size, uint64_t width, uint64_t height) {
  const uint64_t packedBytes = width * height * BitsPerPixel(bytes) / 8;
  return static_cast<uint64_t>(size) * DEFLATE_MOST_BYTES_PER_BYTE >= packedBytes;
}

// The rows the image data inflates to, each behind its filter byte: those
// of the picture, or of each of the seven interlaced passes in turn (a pass
// of no pixels has no rows).
struct RowRun {
  uint64_t rows = 0;
  uint64_t bytes = 0;  // of one row, its filter byte included
};
constexpr int PNG_MOST_RUNS = 7;
struct FilteredRows {
  RowRun runs[PNG_MOST_RUNS];
  int count = 0;

  uint64_t Bytes() const {
    uint64_t total = 0;
    for (int i = 0; i < count; ++i) total += runs[i].rows * runs[i].bytes;
    return total;
  }
};

FilteredRows RowsOf(const uint8_t* bytes, uint64_t width, uint64_t height) {
  struct Pass {
    uint64_t left, top, across, down;
  };
  static const Pass WHOLE[] = {{0, 0, 1, 1}};
  static const Pass ADAM7[] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                               {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
  const uint64_t bitsPerPixel = BitsPerPixel(bytes);
  FilteredRows filtered;
  for (const Pass& pass : IsInterlaced(bytes) ? std::span<const Pass>(ADAM7) : std::span<const Pass>(WHOLE)) {
    const uint64_t columns = width > pass.left ? (width - pass.left + pass.across - 1) / pass.across : 0;
    const uint64_t rows = height > pass.top ? (height - pass.top + pass.down - 1) / pass.down : 0;
    if (columns > 0 && rows > 0) filtered.runs[filtered.count++] = {rows, 1 + (columns * bitsPerPixel + 7) / 8};
  }
  return filtered;
}

// Walks the filtered bytes as they inflate, checking each row's filter byte
// (0 to 4: any other fails the decoder at that row).
class FilterWalk {
 public:
  explicit FilterWalk(const FilteredRows& rows) : rows_(rows) {}

  bool Take(const uint8_t* at, std::size_t count) {
    while (count > 0 && run_ < rows_.count) {
      const RowRun& run = rows_.runs[run_];
      if (inRow_ == 0 && *at > PNG_LAST_FILTER) return false;
      const std::size_t step = static_cast<std::size_t>(std::min<uint64_t>(run.bytes - inRow_, count));
      at += step;
      count -= step;
      inRow_ += step;
      if (inRow_ == run.bytes) {
        inRow_ = 0;
        if (++row_ == run.rows) {
          row_ = 0;
          ++run_;
        }
      }
    }
    return true;
  }

 private:
  static constexpr uint8_t PNG_LAST_FILTER = 4;  // Paeth
  const FilteredRows& rows_;
  int run_ = 0;
  uint64_t row_ = 0;
  uint64_t inRow_ = 0;
};

uint32_t ReadBig32(const uint8_t* bytes) {
  return uint32_t{bytes[0]} << 24 | uint32_t{bytes[1]} << 16 | uint32_t{bytes[2]} << 8 | bytes[3];
}

// The image data is inflated before the picture is made, through a small
// buffer, as the decoder would read it: the run of image data chunks from the
// first, each whole with its check sum, through zlib, each row behind a valid
// filter byte. A picture of up to a megapixel (4 MiB, a small picture's cost
// when it fails late) has its data's start tried, its first 64 KiB or its
// whole stream when shorter, so that junk after a zlib header is refused at
// its first bytes; a larger one has every row's data tried, so that a stream
// cut short or damaged anywhere is refused before its rows are written.
constexpr std::size_t PNG_PROBE_BYTES = 1 << 16;
constexpr uint64_t PNG_WHOLE_PROBE_PIXELS = uint64_t{1} << 20;

bool ImageDataInflates(const uint8_t* bytes, std::size_t size, const FilteredRows& rows, uint64_t wanted) {
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) return false;
  // Made but not filled, as every probe's scratch: only what inflates is written.
  const auto scratch = MakeUnfilledBytes(PNG_PROBE_BYTES);
  FilterWalk filters(rows);
  bool filtersValid = true;
  int status = Z_OK;
  bool inImageData = false;
  constexpr std::size_t CHUNK_FRAME_BYTES = 12;  // length, type and check sum
  for (std::size_t at = 8;
       at + CHUNK_FRAME_BYTES <= size && status == Z_OK && filtersValid && stream.total_out < wanted;) {
    const uint32_t length = ReadBig32(bytes + at);
    if (length > size - at - CHUNK_FRAME_BYTES) break;
    const bool imageData = std::memcmp(bytes + at + 4, "IDAT", 4) == 0;
    if (!imageData && inImageData) break;  // the image data runs in one row of chunks
    if (imageData) {
      inImageData = true;
      const uint32_t sum = static_cast<uint32_t>(crc32(0, bytes + at + 4, length + 4));
      if (sum != ReadBig32(bytes + at + 8 + length)) break;
      stream.next_in = const_cast<Bytef*>(bytes + at + 8);
      stream.avail_in = length;
      while (stream.avail_in > 0 && status == Z_OK && filtersValid && stream.total_out < wanted) {
        stream.next_out = scratch.get();
        stream.avail_out = static_cast<uInt>(std::min<uint64_t>(PNG_PROBE_BYTES, wanted - stream.total_out));
        status = inflate(&stream, Z_NO_FLUSH);
        filtersValid = filters.Take(scratch.get(), static_cast<std::size_t>(stream.next_out - scratch.get()));
      }
    }
    at += CHUNK_FRAME_BYTES + length;
  }
  const bool made = stream.total_out >= wanted;
  inflateEnd(&stream);
  return made && filtersValid && (status == Z_OK || status == Z_STREAM_END);
}

bool ImageDataWhole(const uint8_t* bytes, std::size_t size, uint64_t width, uint64_t height) {
  const FilteredRows rows = RowsOf(bytes, width, height);
  const uint64_t filteredBytes = rows.Bytes();
  const bool large = width * height > PNG_WHOLE_PROBE_PIXELS;
  return ImageDataInflates(bytes, size, rows,
                           large ? filteredBytes : std::min<uint64_t>(filteredBytes, PNG_PROBE_BYTES));
}

}  // namespace

bool DecodePng(const uint8_t* bytes, std::size_t size, DecodedImage* image) {
  const PngLibrary* libpng = OpenPngLibrary();
  if (libpng == nullptr || !HasEndChunk(bytes, size)) return false;
  png_image png;
  std::memset(&png, 0, sizeof(png));
  png.version = PNG_IMAGE_VERSION;
  if (!libpng->png_image_begin_read_from_memory(&png, bytes, size)) return false;
  if (!IsAcceptableImageSize(png.width, png.height) || !CanHoldPicture(bytes, size, png.width, png.height) ||
      !ImageDataWhole(bytes, size, png.width, png.height)) {
    libpng->png_image_free(&png);
    return false;
  }
  image->hasAlpha = (png.format & PNG_FORMAT_FLAG_ALPHA) != 0;
  png.format = PNG_FORMAT_BGRA;
  // 16-bit samples of a file that names no gamma are sRGB, as every other
  // depth's are; the reader would take them as linear light and brighten them.
  png.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
  image->MakePixels(static_cast<int32_t>(png.width), static_cast<int32_t>(png.height));
  // Every row is written, or the reading fails.
  if (!libpng->png_image_finish_read(&png, nullptr, image->pixels.data(), 0, nullptr)) {
    libpng->png_image_free(&png);
    return false;
  }
  return true;
}

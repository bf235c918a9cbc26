// TIFF through libtiff, read from memory by client procedures and mapped in
// place. libtiff turns every photometric form into 8-bit RGBA, but for grey
// of 8 or 16 bits, whose strips and tiles are decoded here.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <jerror.h>

#include "platform/image/ImageDecode.h"
#include "platform/image/ImageLibraries.h"
#include "platform/image/ImageStore.h"
#include "platform/image/PixelMath.h"
#include "platform/image/TiffCodecBounds.h"
#include "platform/image/TiffGrey.h"
#include "platform/image/TiffLibrary.h"
#include "platform/image/UnfilledMemory.h"

namespace {

struct MemoryFile {
  const uint8_t* bytes;
  std::size_t size;
  std::size_t position;
};

tmsize_t ReadProc(thandle_t handle, void* buffer, tmsize_t count) {
  auto* file = static_cast<MemoryFile*>(handle);
  if (count <= 0 || file->position >= file->size) return 0;
  const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(count), file->size - file->position);
  std::memcpy(buffer, file->bytes + file->position, n);
  file->position += n;
  return static_cast<tmsize_t>(n);
}

tmsize_t WriteProc(thandle_t, void*, tmsize_t) { return 0; }

toff_t SeekProc(thandle_t handle, toff_t offset, int whence) {
  auto* file = static_cast<MemoryFile*>(handle);
  uint64_t base = 0;
  if (whence == SEEK_CUR) base = file->position;
  if (whence == SEEK_END) base = file->size;
  const uint64_t target = base + offset;
  if (target < base) return static_cast<toff_t>(-1);
  file->position = static_cast<std::size_t>(std::min<uint64_t>(target, SIZE_MAX));
  return target;
}

int CloseProc(thandle_t) { return 0; }
toff_t SizeProc(thandle_t handle) { return static_cast<MemoryFile*>(handle)->size; }

// The bytes are already in memory, so they are the file's mapping: libtiff
// then reads a strip or tile in place, as it does from a mapped file, where
// through ReadProc it would copy each into a buffer of its own, whose size
// it rounds and which it refuses for some valid tiles. libtiff only reads a
// mapping.
int MapProc(thandle_t handle, void** base, toff_t* size) {
  auto* file = static_cast<MemoryFile*>(handle);
  *base = const_cast<uint8_t*>(file->bytes);
  *size = file->size;
  return 1;
}

void UnmapProc(thandle_t, void*, toff_t) {}

// Whether libtiff can make the picture at all (its form and codec), and
// whether the file is long enough for it, before its pixels are made.
bool CanHoldPicture(const TiffLibrary& library, TIFF* tiff, uint16_t compression, const uint8_t* bytes,
                    std::size_t size, uint64_t width, uint64_t height) {
  char message[1024];
  return library.TIFFIsCODECConfigured(compression) && library.TIFFRGBAImageOK(tiff, message) &&
         CanTiffHoldPicture(library, tiff, compression, bytes, size, width, height);
}

// What libtiff said while the pixels were read. Each decode has its own, so
// pictures may be decoded on several threads at once.
struct ReadReport {
  bool reading = false;
  bool failed = false;
};

// A codec that meets damaged data reports an error and may still hand back
// its strip, made up past the damage; the directory's own errors before the
// read are about fields the picture does without.
int OnError(TIFF*, void* report, const char*, const char*, va_list) {
  auto* read = static_cast<ReadReport*>(report);
  if (read->reading) read->failed = true;
  return 1;
}

// libjpeg's word for data that ended early, as JPEG strips pass it on.
const std::string& JpegEndedEarlyMessage() {
  static const std::string message = [] {
    const JpegLibrary* libjpeg = OpenJpegLibrary();
    if (libjpeg == nullptr) return std::string();
    jpeg_error_mgr manager{};
    libjpeg->jpeg_std_error(&manager);
    return std::string(manager.jpeg_message_table[JWRN_JPEG_EOF]);
  }();
  return message;
}

// libtiff warns that a JPEG stream codes fewer columns or rows than its
// strip or tile, and hands the block back whole, the rest never written. A
// writer may code a tile at the picture's right or bottom edge at the part
// of it inside the picture, all of the tile that is shown (the size a strip
// is expected at is that part already): only a stream short of that part
// leaves pixels of the picture unwritten. Wording that does not read as
// libtiff's counts as short.
bool JpegStreamFallsShort(TIFF* tiff, const char* said) {
  unsigned expectedWidth = 0;
  unsigned expectedHeight = 0;
  unsigned gotWidth = 0;
  unsigned gotHeight = 0;
  if (std::sscanf(said, "Improper JPEG strip/tile size, expected %ux%u, got %ux%u", &expectedWidth, &expectedHeight,
                  &gotWidth, &gotHeight) != 4) {
    return true;
  }
  const TiffLibrary& library = *OpenTiffLibrary();
  if (!library.TIFFIsTiled(tiff)) return gotWidth < expectedWidth || gotHeight < expectedHeight;
  const TiffBlockInside inside = InsideOfTiffBlock(library, tiff, library.TIFFCurrentTile(tiff));
  return gotWidth < std::min(expectedWidth, inside.columns) || gotHeight < std::min(expectedHeight, inside.rows);
}

// Whether a warning says a strip's data ended before its picture did, its
// rest to be made up: a JPEG strip's (libjpeg's own words, passed on; the
// plain JPEG decoder refuses such a file too), or a fax strip's, ended
// before its last row or in a row (libtiff's words). Or that the codec gave
// fewer bytes than the block holds, which libtiff hands back whole, the rest
// never written: a JBIG strip's plane smaller than the block, or a JPEG
// stream short of the part of its strip or tile inside the picture.
bool SaysDataEndedEarly(TIFF* tiff, const char* format, va_list arguments) {
  char text[256];
  std::vsnprintf(text, sizeof text, format, arguments);
  const std::string_view said(text);
  return said.starts_with("Premature EOF") || said.starts_with("Premature EOL") || said.starts_with("Only decoded ") ||
         (said.starts_with("Improper JPEG strip/tile size") && JpegStreamFallsShort(tiff, text)) ||
         (!JpegEndedEarlyMessage().empty() && said == JpegEndedEarlyMessage());
}

// Other warnings are silent.
int OnWarning(TIFF* tiff, void* report, const char*, const char* format, va_list arguments) {
  auto* read = static_cast<ReadReport*>(report);
  if (read->reading && SaysDataEndedEarly(tiff, format, arguments)) read->failed = true;
  return 1;
}

// libtiff's own buffers (a strip or tile as coded or decoded) are held to the
// largest picture's samples as the file codes them, at 4 to 8 bytes a pixel:
// a 16-bit RGB or RGBA strip of the largest picture fits, and a directory
// declaring many wide samples cannot have it ask for gigabytes before any
// data is read.
constexpr uint64_t TIFF_LEAST_BYTES_PER_PIXEL = 4;
constexpr uint64_t TIFF_MOST_BYTES_PER_PIXEL = 8;
// The first tile, or a strip no larger, is decoded this far (whole rows, one
// at least) before the picture is made, so that junk data is refused at its
// first bytes; a larger strip under a codec of bytes is decoded whole, row by
// row.
constexpr uint64_t TIFF_PROBE_BYTES = 1 << 20;
// A picture this large from a file this many times smaller (a fax or zstd
// strip of a few bytes) could fill most of its rows before damage late in
// its data refuses it: then every block is decoded first, into one scratch
// block, when a block is at most this large.
constexpr uint64_t TIFF_WHOLE_PROBE_PICTURE_BYTES = uint64_t{32} << 20;
constexpr uint64_t TIFF_WHOLE_PROBE_RATIO = 64;
constexpr uint64_t TIFF_WHOLE_PROBE_BLOCK_BYTES = uint64_t{16} << 20;

// The bytes of a pixel's samples as the file codes them, rounded up.
uint64_t CodedBytesPerPixel(const TiffLibrary& library, TIFF* tiff) {
  uint16_t samples = 1;
  uint16_t bits = 1;
  library.TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
  library.TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
  return (uint64_t{samples} * bits + 7) / 8;
}

tmsize_t LargestBuffer(uint64_t bytesPerPixel) {
  const uint64_t bytes = std::clamp(bytesPerPixel, TIFF_LEAST_BYTES_PER_PIXEL, TIFF_MOST_BYTES_PER_PIXEL);
  return static_cast<tmsize_t>(IMAGE_MAX_PIXELS * bytes);
}

// Opens the file with the report's handlers in place of libtiff's, its
// buffers held to largest bytes.
TIFF* OpenReporting(const TiffLibrary& library, MemoryFile* file, ReadReport* report, tmsize_t largest) {
  TIFFOpenOptions* options = library.TIFFOpenOptionsAlloc();
  if (options == nullptr) return nullptr;
  library.TIFFOpenOptionsSetErrorHandlerExtR(options, OnError, report);
  library.TIFFOpenOptionsSetWarningHandlerExtR(options, OnWarning, report);
  library.TIFFOpenOptionsSetMaxSingleMemAlloc(options, largest);
  TIFF* tiff = library.TIFFClientOpenExt("memory", "r", file, ReadProc, WriteProc, SeekProc, CloseProc, SizeProc,
                                         MapProc, UnmapProc, options);
  library.TIFFOpenOptionsFree(options);
  return tiff;
}

// Opens the file with its buffers held to what its samples need: the
// directory is read under the tightest bound (its own arrays are far
// smaller), and the file opened again under its own when that is looser.
TIFF* OpenHeld(const TiffLibrary& library, MemoryFile* file, ReadReport* report) {
  const tmsize_t tightest = LargestBuffer(TIFF_LEAST_BYTES_PER_PIXEL);
  TIFF* tiff = OpenReporting(library, file, report, tightest);
  if (tiff == nullptr) return nullptr;
  const tmsize_t own = LargestBuffer(CodedBytesPerPixel(library, tiff));
  if (own == tightest) return tiff;
  library.TIFFClose(tiff);
  file->position = 0;
  return OpenReporting(library, file, report, own);
}

// A strip or tile as decoded (of one plane under planar configuration 2).
uint64_t BlockBytes(const TiffLibrary& library, TIFF* tiff) {
  return library.TIFFIsTiled(tiff) ? library.TIFFTileSize64(tiff) : library.TIFFStripSize64(tiff);
}

// Whether the buffers the reading holds fit: the RGBA reading holds a block
// of every plane at once. And whether a row of a block is one a picture can
// have, before the probe makes a row's scratch: no longer than the widest
// picture's at the most bytes a pixel the buffers are held to. A longer one
// (a few pixels of thousands of samples each) would cost the whole scratch
// of a row, hundreds of megabytes, for a picture of a single row.
bool BlockBuffersFit(const TiffLibrary& library, TIFF* tiff) {
  constexpr uint64_t TIFF_LONGEST_ROW_BYTES = uint64_t{IMAGE_MAX_SIDE} * TIFF_MOST_BYTES_PER_PIXEL;
  uint16_t samples = 1;
  uint16_t planar = PLANARCONFIG_CONTIG;
  library.TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
  library.TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planar);
  const uint64_t block = BlockBytes(library, tiff);
  const uint64_t row = library.TIFFIsTiled(tiff) ? library.TIFFTileRowSize64(tiff) : library.TIFFScanlineSize64(tiff);
  const uint64_t planes = planar == PLANARCONFIG_SEPARATE ? samples : 1;
  return block > 0 && row <= TIFF_LONGEST_ROW_BYTES &&
         block * planes <= static_cast<uint64_t>(LargestBuffer(CodedBytesPerPixel(library, tiff)));
}

// Codecs that decode a strip from a stream of bytes, row by row as they are
// asked.
bool DecodesByteStream(uint16_t compression) {
  switch (compression) {
    case COMPRESSION_NONE:
    case COMPRESSION_PACKBITS:
    case COMPRESSION_LZW:
    case COMPRESSION_ADOBE_DEFLATE:
    case COMPRESSION_DEFLATE:
    case COMPRESSION_LZMA:
    case COMPRESSION_ZSTD: return true;
    default: return false;
  }
}

// Whether every row of every strip (of every plane) decodes, one at a time
// into one row's scratch: the reading that follows has libtiff make a
// buffer of a whole strip, filled with zeros, before a byte of it is
// decoded, so a large strip must be known whole before it is made.
bool StripRowsDecode(const TiffLibrary& library, TIFF* tiff, ReadReport* report, uint64_t rowBytes) {
  uint32_t height = 0;
  uint16_t samples = 1;
  uint16_t planar = PLANARCONFIG_CONTIG;
  library.TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
  library.TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
  library.TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planar);
  const uint16_t planes = planar == PLANARCONFIG_SEPARATE ? samples : 1;
  const auto scratch = MakeUnfilledBytes(static_cast<std::size_t>(rowBytes));
  report->reading = true;
  for (uint16_t plane = 0; plane < planes; ++plane) {
    for (uint32_t y = 0; y < height; ++y) {
      if (library.TIFFReadScanline(tiff, scratch.get(), y, plane) < 0 || report->failed) return false;
    }
  }
  return true;
}

// Whether the first rows of the first strip or tile decode (every block
// whole, for a large picture from a far smaller file; every row of a strip
// larger than the probe under a codec of bytes), into a scratch buffer of
// their own, through a handle of their own (a codec's state after them may
// not suit the reading that follows). The scratch is made but not filled, so
// junk that fails at its first bytes costs those bytes, whatever the size of
// a row. A JBIG strip is decoded whole: its codec refuses to be asked for
// less.
bool BlocksDecode(const TiffLibrary& library, const uint8_t* bytes, std::size_t size, uint16_t compression,
                  uint64_t pictureBytes) {
  MemoryFile file{bytes, size, 0};
  ReadReport report;
  TIFF* tiff = OpenHeld(library, &file, &report);
  if (tiff == nullptr) return false;
  const bool tiled = library.TIFFIsTiled(tiff) != 0;
  const uint64_t block = BlockBytes(library, tiff);
  const uint64_t row = tiled ? library.TIFFTileRowSize64(tiff) : library.TIFFScanlineSize64(tiff);
  const bool everyBlock = pictureBytes > TIFF_WHOLE_PROBE_PICTURE_BYTES &&
                          uint64_t{size} * TIFF_WHOLE_PROBE_RATIO < pictureBytes &&
                          block <= TIFF_WHOLE_PROBE_BLOCK_BYTES;
  bool decoded = row > 0;
  if (decoded && !tiled && block > TIFF_PROBE_BYTES && DecodesByteStream(compression)) {
    decoded = StripRowsDecode(library, tiff, &report, row);
  } else if (decoded) {
    const uint64_t probe = compression == COMPRESSION_JBIG || everyBlock
                               ? block
                               : std::min(block, std::max<uint64_t>(1, TIFF_PROBE_BYTES / row) * row);
    const uint32_t blocks = !everyBlock ? 1 : tiled ? library.TIFFNumberOfTiles(tiff) : library.TIFFNumberOfStrips(tiff);
    const auto scratch = MakeUnfilledBytes(static_cast<std::size_t>(probe));
    report.reading = true;
    for (uint32_t b = 0; b < blocks && decoded; ++b) {
      const tmsize_t got = tiled ? library.TIFFReadEncodedTile(tiff, b, scratch.get(), static_cast<tmsize_t>(probe))
                                 : library.TIFFReadEncodedStrip(tiff, b, scratch.get(), static_cast<tmsize_t>(probe));
      decoded = got >= 0 && !report.failed;
    }
  }
  library.TIFFClose(tiff);
  return decoded;
}

// libtiff's RGBA reading of every other form, its alpha made straight.
bool DecodeThroughRgba(const TiffLibrary& library, TIFF* tiff, ReadReport* report, DecodedImage* image) {
  uint16_t extraSamples = 0;
  uint16_t* extraTypes = nullptr;
  library.TIFFGetFieldDefaulted(tiff, TIFFTAG_EXTRASAMPLES, &extraSamples, &extraTypes);
  image->hasAlpha = extraSamples > 0;
  // Returns ABGR words (R in the low byte), top row first; stops at the
  // first strip or tile that cannot be decoded.
  report->reading = true;
  const bool decoded =
      library.TIFFReadRGBAImageOriented(tiff, static_cast<uint32_t>(image->width), static_cast<uint32_t>(image->height),
                                        image->pixels.data(), ORIENTATION_TOPLEFT, 1) != 0 &&
      !report->failed;
  if (!decoded) return false;
  // libtiff hands alpha back premultiplied; our decoders give it straight.
  for (uint32_t& pixel : image->pixels) {
    const uint32_t a = image->hasAlpha ? pixel >> 24 : 255;
    pixel = PackPixel(a, Unpremultiply(pixel & 0xFFu, a), Unpremultiply((pixel >> 8) & 0xFFu, a),
                      Unpremultiply((pixel >> 16) & 0xFFu, a));
  }
  return true;
}

}  // namespace

bool DecodeTiff(const uint8_t* bytes, std::size_t size, DecodedImage* image) {
  const TiffLibrary* library = OpenTiffLibrary();
  if (library == nullptr) return false;
  MemoryFile file{bytes, size, 0};
  ReadReport report;
  TIFF* tiff = OpenHeld(*library, &file, &report);
  if (tiff == nullptr) return false;
  uint32_t width = 0;
  uint32_t height = 0;
  uint16_t compression = COMPRESSION_NONE;
  library->TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &compression);
  bool decoded = false;
  // The picture is made only once the file is long enough for it, its
  // blocks fit and they decode as far as they are probed.
  if (library->TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width) &&
      library->TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height) && IsAcceptableImageSize(width, height) &&
      CanHoldPicture(*library, tiff, compression, bytes, size, width, height) && BlockBuffersFit(*library, tiff) &&
      BlocksDecode(*library, bytes, size, compression, uint64_t{width} * height * sizeof(uint32_t))) {
    image->MakePixels(static_cast<int32_t>(width), static_cast<int32_t>(height));
    if (const std::optional<GreyForm> grey = ReadGreyForm(*library, tiff, compression, width, height)) {
      report.reading = true;
      decoded = DecodeGreyTiff(*library, tiff, *grey, image) && !report.failed;
    } else {
      decoded = DecodeThroughRgba(*library, tiff, &report, image);
    }
  }
  library->TIFFClose(tiff);
  return decoded;
}

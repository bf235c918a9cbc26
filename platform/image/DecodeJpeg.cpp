// JPEG through libjpeg: baseline and progressive, grey, colour and CMYK
// (Adobe's inverted form included). libjpeg reports fatal errors by a long
// jump back into DecodeJpegInto; nothing with a destructor is created between
// the jump target and the jump, and the output lives in the caller.
#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include <jerror.h>

#include "platform/image/ImageDecode.h"
#include "platform/image/ImageLibraries.h"
#include "platform/image/ImageStore.h"

namespace {

struct ErrorHandler {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
  bool truncated;
};

void OnFatalError(j_common_ptr info) { std::longjmp(reinterpret_cast<ErrorHandler*>(info->err)->jump, 1); }

// Warnings are silent; the one that says the data ended early fails the
// decode, since the rest of the picture would be made up.
void OnMessage(j_common_ptr info, int level) {
  if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF) reinterpret_cast<ErrorHandler*>(info->err)->truncated = true;
}

// The file's markers as walked before libjpeg decodes it: a file of several
// scans is read whole into coefficients of the whole picture at the start of
// decompression, so one whose scans hold nothing, or that is cut in its last
// scan, is refused before those are made.
struct MarkerWalk {
  int scans = 0;
  uint64_t codedBytes = 0;  // of every scan, without markers and stuffing
  bool whole = false;       // every scan holds coded data, and the end marker follows
  ImageSize frame{-1, -1};  // as the first frame header declares it
};

// Whether the scans' data is long enough for the picture, before any buffer
// of the picture is made: counted without the segments between them
// (comments, application data), which hold none of it. Huffman coding spends
// at least a bit on every block of every component: a sequential file codes
// each block once, a progressive one each block's first DC value. Arithmetic
// coding has no such bound.
bool CanHoldPicture(const jpeg_decompress_struct& info, const MarkerWalk& walk) {
  if (info.arith_code) return true;
  uint64_t blocks = 0;
  for (int i = 0; i < info.num_components; ++i) {
    blocks += uint64_t{info.comp_info[i].width_in_blocks} * info.comp_info[i].height_in_blocks;
  }
  return walk.codedBytes * 8 >= blocks;
}

constexpr uint8_t JPEG_MARKER_END = 0xD9;
constexpr uint8_t JPEG_MARKER_SCAN = 0xDA;

bool IsRestartMarker(uint8_t marker) { return marker >= 0xD0 && marker <= 0xD7; }

// Every start of frame but the markers among them that start tables (DHT,
// JPG, DAC).
bool IsFrameMarker(uint8_t marker) {
  return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

uint32_t ReadBig16(const uint8_t* bytes) { return uint32_t{bytes[0]} << 8 | bytes[1]; }

// A frame header's height and width follow its length and precision.
constexpr std::size_t JPEG_FRAME_HEIGHT_AT = 3;
constexpr std::size_t JPEG_FRAME_WIDTH_AT = 5;
constexpr std::size_t JPEG_FRAME_LEAST_BYTES = 8;  // through the component count

// The bytes of coded data of the scan whose data starts at *at, which moves to
// the marker that ends it, or to SIZE_MAX when the file ends in it. A coded
// 0xFF is stuffed as 0xFF 0x00, restart markers lie inside the data, and 0xFF
// may be repeated before a marker.
std::size_t WalkScanData(const uint8_t* bytes, std::size_t size, std::size_t* at) {
  std::size_t coded = 0;
  while (*at < size) {
    const void* found = std::memchr(bytes + *at, 0xFF, size - *at);
    if (found == nullptr) break;
    const std::size_t mark = static_cast<std::size_t>(static_cast<const uint8_t*>(found) - bytes);
    coded += mark - *at;
    std::size_t next = mark;
    while (next < size && bytes[next] == 0xFF) ++next;
    if (next == size) break;
    if (bytes[next] == 0x00) {
      ++coded;
    } else if (!IsRestartMarker(bytes[next])) {
      *at = mark;
      return coded;
    }
    *at = next + 1;
  }
  *at = SIZE_MAX;
  return coded;
}

// Bytes between markers are skipped, as libjpeg skips them with a warning.
// With headers, the file is copied there without its scans' data (nor the
// bytes between markers), its frame declaring one pixel: every header of
// every scan, as libjpeg reads them cheaply.
MarkerWalk WalkMarkers(const uint8_t* bytes, std::size_t size, std::vector<uint8_t>* headers = nullptr) {
  MarkerWalk walk;
  if (headers != nullptr) headers->assign({0xFF, 0xD8});
  std::size_t at = 2;  // after the start of image
  while (true) {
    while (at < size && bytes[at] != 0xFF) ++at;
    while (at < size && bytes[at] == 0xFF) ++at;
    if (at >= size) return walk;
    const uint8_t marker = bytes[at++];
    if (marker == JPEG_MARKER_END) {
      walk.whole = walk.scans > 0;
      if (headers != nullptr) headers->insert(headers->end(), {0xFF, JPEG_MARKER_END});
      return walk;
    }
    if (marker == 0x01 || IsRestartMarker(marker)) continue;  // no length
    if (size - at < 2) return walk;
    const std::size_t length = ReadBig16(bytes + at);
    if (length < 2 || length > size - at) return walk;
    const bool frame = IsFrameMarker(marker) && length >= JPEG_FRAME_LEAST_BYTES;
    if (frame && walk.frame.width < 0) {
      walk.frame = {ReadBig16(bytes + at + JPEG_FRAME_WIDTH_AT), ReadBig16(bytes + at + JPEG_FRAME_HEIGHT_AT)};
    }
    if (headers != nullptr) {
      const std::size_t start = headers->size();
      headers->insert(headers->end(), {0xFF, marker});
      headers->insert(headers->end(), bytes + at, bytes + at + length);
      if (frame) {
        for (const std::size_t side : {JPEG_FRAME_HEIGHT_AT, JPEG_FRAME_WIDTH_AT}) {
          (*headers)[start + 2 + side] = 0;
          (*headers)[start + 3 + side] = 1;
        }
      }
    }
    at += length;
    if (marker != JPEG_MARKER_SCAN) continue;
    ++walk.scans;
    const std::size_t coded = WalkScanData(bytes, size, &at);
    walk.codedBytes += coded;
    if (coded == 0 || at == SIZE_MAX) return walk;
  }
}

// A file of several scans (or of one of some components) is read whole into
// coefficients of the whole picture at the start of decompression.
bool ReadsWholeBeforeRows(const jpeg_decompress_struct& info, const MarkerWalk& walk) {
  return walk.scans != 1 || info.progressive_mode || info.comps_in_scan != info.num_components;
}

// A single scan of every component not known to hold its picture
// (arithmetic coded, or in fewer bits of scan data than a quarter a pixel) is
// decoded to its end through one row of its own before the picture is made:
// a header declaring a large picture over a scan that stops short, or of junk
// that runs out, is refused then. A file of several scans is not: its start
// of decompression makes the whole picture's coefficients, dry run or not;
// its headers have their own dry run (ScanHeadersDecode).
bool NeedsDryRun(const jpeg_decompress_struct& info, const MarkerWalk& walk) {
  if (ReadsWholeBeforeRows(info, walk)) return false;
  const uint64_t pixels = uint64_t{info.image_width} * info.image_height;
  return info.arith_code || walk.codedBytes * 8 < pixels / 4;
}

bool ScanEndsWholeInto(const JpegLibrary& libjpeg, const uint8_t* bytes, std::size_t size, jpeg_decompress_struct* info,
                       ErrorHandler* errors) {
  if (setjmp(errors->jump) != 0) return false;
  libjpeg.jpeg_CreateDecompress(info, JPEG_LIB_VERSION, sizeof(jpeg_decompress_struct));
  libjpeg.jpeg_mem_src(info, bytes, static_cast<unsigned long>(size));
  if (libjpeg.jpeg_read_header(info, TRUE) != JPEG_HEADER_OK) return false;
  libjpeg.jpeg_start_decompress(info);
  // The row lives in libjpeg's pool, freed with the decompressor.
  JSAMPARRAY row = info->mem->alloc_sarray(reinterpret_cast<j_common_ptr>(info), JPOOL_IMAGE,
                                           info->output_width * static_cast<JDIMENSION>(info->output_components), 1);
  while (info->output_scanline < info->output_height && !errors->truncated) libjpeg.jpeg_read_scanlines(info, row, 1);
  return !errors->truncated;
}

// Runs into (a function that jumps back on libjpeg's errors) on a
// decompressor of its own with the handlers above.
template <typename Into>
bool WithDecompressor(const JpegLibrary& libjpeg, Into into) {
  jpeg_decompress_struct info{};
  ErrorHandler errors{};
  info.err = libjpeg.jpeg_std_error(&errors.manager);
  errors.manager.error_exit = OnFatalError;
  errors.manager.emit_message = OnMessage;
  const bool done = into(&info, &errors);
  libjpeg.jpeg_destroy_decompress(&info);
  return done;
}

bool ScanEndsWhole(const JpegLibrary& libjpeg, const uint8_t* bytes, std::size_t size) {
  return WithDecompressor(libjpeg, [&](jpeg_decompress_struct* info, ErrorHandler* errors) {
    return ScanEndsWholeInto(libjpeg, bytes, size, info, errors);
  });
}

// A file read whole before its rows has its headers decoded first, without
// its scans' data, as a picture of one pixel: a later scan whose header
// libjpeg refuses (its progression, its components, its tables), which
// would fail the decode only once the scans before had filled the whole
// picture's coefficients, is refused for a few bytes. No scan's data can
// fail a decode: what is damaged in it libjpeg makes up with a warning, and
// where it is cut the walk has refused the file.
bool ScanHeadersDecode(const JpegLibrary& libjpeg, const uint8_t* bytes, std::size_t size) {
  std::vector<uint8_t> headers;
  WalkMarkers(bytes, size, &headers);
  return ScanEndsWhole(libjpeg, headers.data(), headers.size());
}

bool DecodeJpegInto(const JpegLibrary& libjpeg, const uint8_t* bytes, std::size_t size, DecodedImage* image,
                    jpeg_decompress_struct* info, ErrorHandler* errors) {
  if (setjmp(errors->jump) != 0) return false;
  libjpeg.jpeg_CreateDecompress(info, JPEG_LIB_VERSION, sizeof(jpeg_decompress_struct));
  libjpeg.jpeg_mem_src(info, bytes, static_cast<unsigned long>(size));
  if (libjpeg.jpeg_read_header(info, TRUE) != JPEG_HEADER_OK) return false;
  if (!IsAcceptableImageSize(info->image_width, info->image_height)) return false;
  const MarkerWalk walk = WalkMarkers(bytes, size);
  if (!walk.whole || !CanHoldPicture(*info, walk) ||
      (NeedsDryRun(*info, walk) && !ScanEndsWhole(libjpeg, bytes, size)) ||
      (ReadsWholeBeforeRows(*info, walk) && !ScanHeadersDecode(libjpeg, bytes, size))) {
    return false;
  }
  const bool cmyk = info->jpeg_color_space == JCS_CMYK || info->jpeg_color_space == JCS_YCCK;
  info->out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
  // A file of several scans (every progressive one) has been read whole by
  // now, and a cut one has said so.
  libjpeg.jpeg_start_decompress(info);
  if (info->output_components != 4 || errors->truncated) return false;
  image->MakePixels(static_cast<int32_t>(info->output_width), static_cast<int32_t>(info->output_height));
  image->hasAlpha = false;
  // Every row is written, libjpeg making up what damaged data lacks, until it
  // says the data ended early: that refuses the picture, whose rows after are
  // then not made up.
  while (info->output_scanline < info->output_height && !errors->truncated) {
    uint32_t* row = image->pixels.data() + static_cast<std::size_t>(info->output_scanline) * image->width;
    JSAMPROW rows[1] = {reinterpret_cast<JSAMPROW>(row)};
    libjpeg.jpeg_read_scanlines(info, rows, 1);
    if (cmyk) {
      // Adobe writes CMYK inverted (0 = full ink); plain CMYK is not.
      const bool inverted = info->saw_Adobe_marker != 0;
      uint8_t* bytesOfRow = reinterpret_cast<uint8_t*>(row);
      for (int32_t x = 0; x < image->width; ++x) {
        uint32_t c = bytesOfRow[x * 4], m = bytesOfRow[x * 4 + 1], y = bytesOfRow[x * 4 + 2], k = bytesOfRow[x * 4 + 3];
        if (!inverted) {
          c = 255 - c;
          m = 255 - m;
          y = 255 - y;
          k = 255 - k;
        }
        row[x] = 0xFF000000u | ((c * k / 255) << 16) | ((m * k / 255) << 8) | (y * k / 255);
      }
    } else {
      for (int32_t x = 0; x < image->width; ++x) row[x] |= 0xFF000000u;
    }
  }
  libjpeg.jpeg_finish_decompress(info);
  return !errors->truncated;
}

}  // namespace

bool ReadJpegSize(const uint8_t* bytes, std::size_t size, ImageSize* found) {
  const MarkerWalk walk = WalkMarkers(bytes, size);
  if (walk.frame.width < 0) return false;
  *found = walk.frame;
  return true;
}

bool DecodeJpeg(const uint8_t* bytes, std::size_t size, DecodedImage* image) {
  const JpegLibrary* libjpeg = OpenJpegLibrary();
  if (libjpeg == nullptr) return false;
  return WithDecompressor(*libjpeg, [&](jpeg_decompress_struct* info, ErrorHandler* errors) {
    return DecodeJpegInto(*libjpeg, bytes, size, image, info, errors);
  });
}

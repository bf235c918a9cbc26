// JPEG through libjpeg: baseline and progressive, grey, colour and CMYK
// (Adobe's inverted form included). libjpeg reports fatal errors by a long
// jump back into DecodeJpegInto; nothing with a destructor is created between
// the jump target and the jump, and the output lives in the caller.
#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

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

// Whether the file is long enough for its picture, before any buffer of the
// picture is made. Huffman coding spends at least a bit on every block of
// every component: a sequential file codes each block once, a progressive
// one each block's first DC value. Arithmetic coding has no such bound.
bool CanHoldPicture(const jpeg_decompress_struct& info, std::size_t size) {
  if (info.arith_code) return true;
  uint64_t blocks = 0;
  for (int i = 0; i < info.num_components; ++i) {
    blocks += uint64_t{info.comp_info[i].width_in_blocks} * info.comp_info[i].height_in_blocks;
  }
  return uint64_t{size} * 8 >= blocks;
}

// The file's markers as walked before libjpeg decodes it: a file of several
// scans is read whole into coefficients of the whole picture at the start of
// decompression, so one whose scans hold nothing, or that is cut in its last
// scan, is refused before those are made.
struct MarkerWalk {
  int scans = 0;
  bool whole = false;  // every scan holds coded data, and the end marker follows
};

constexpr uint8_t JPEG_MARKER_END = 0xD9;
constexpr uint8_t JPEG_MARKER_SCAN = 0xDA;

bool IsRestartMarker(uint8_t marker) { return marker >= 0xD0 && marker <= 0xD7; }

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
MarkerWalk WalkMarkers(const uint8_t* bytes, std::size_t size) {
  MarkerWalk walk;
  std::size_t at = 2;  // after the start of image
  while (true) {
    while (at < size && bytes[at] != 0xFF) ++at;
    while (at < size && bytes[at] == 0xFF) ++at;
    if (at >= size) return walk;
    const uint8_t marker = bytes[at++];
    if (marker == JPEG_MARKER_END) {
      walk.whole = walk.scans > 0;
      return walk;
    }
    if (marker == 0x01 || IsRestartMarker(marker)) continue;  // no length
    if (size - at < 2) return walk;
    const std::size_t length = std::size_t{bytes[at]} << 8 | bytes[at + 1];
    if (length < 2 || length > size - at) return walk;
    at += length;
    if (marker != JPEG_MARKER_SCAN) continue;
    ++walk.scans;
    if (WalkScanData(bytes, size, &at) == 0 || at == SIZE_MAX) return walk;
  }
}

// A single scan of every component not known to hold its picture
// (arithmetic coded, or in fewer bits than a quarter a pixel) is decoded to
// its end through one row of its own before the picture is made: a header
// declaring a large picture over a scan that stops short, or of junk that
// runs out, is refused then. A file of several scans is not: its start of
// decompression makes the whole picture's coefficients, dry run or not.
bool NeedsDryRun(const jpeg_decompress_struct& info, std::size_t size, const MarkerWalk& walk) {
  if (walk.scans != 1 || info.progressive_mode || info.comps_in_scan != info.num_components) return false;
  const uint64_t pixels = uint64_t{info.image_width} * info.image_height;
  return info.arith_code || uint64_t{size} * 8 < pixels / 4;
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

bool DecodeJpegInto(const JpegLibrary& libjpeg, const uint8_t* bytes, std::size_t size, DecodedImage* image,
                    jpeg_decompress_struct* info, ErrorHandler* errors) {
  if (setjmp(errors->jump) != 0) return false;
  libjpeg.jpeg_CreateDecompress(info, JPEG_LIB_VERSION, sizeof(jpeg_decompress_struct));
  libjpeg.jpeg_mem_src(info, bytes, static_cast<unsigned long>(size));
  if (libjpeg.jpeg_read_header(info, TRUE) != JPEG_HEADER_OK) return false;
  if (!IsAcceptableImageSize(info->image_width, info->image_height) || !CanHoldPicture(*info, size)) return false;
  const MarkerWalk walk = WalkMarkers(bytes, size);
  if (!walk.whole || (NeedsDryRun(*info, size, walk) && !ScanEndsWhole(libjpeg, bytes, size))) return false;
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

bool DecodeJpeg(const uint8_t* bytes, std::size_t size, DecodedImage* image) {
  const JpegLibrary* libjpeg = OpenJpegLibrary();
  if (libjpeg == nullptr) return false;
  return WithDecompressor(*libjpeg, [&](jpeg_decompress_struct* info, ErrorHandler* errors) {
    return DecodeJpegInto(*libjpeg, bytes, size, image, info, errors);
  });
}

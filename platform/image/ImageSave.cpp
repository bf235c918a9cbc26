// Saving pictures: a rectangle of an image as PNG, a rectangle of the drawing
// target as JPEG. Paths resolve their existing folders case-insensitively.
#include <algorithm>
#include <csetjmp>
#include <cstddef>
#include <cstdio>

#include "platform/PlatformFileBelow.h"
#include "platform/PlatformImage.h"
#include "platform/image/ImageLibraries.h"
#include "platform/image/ImageStore.h"

namespace {

// The rectangle (x1, y1)-(x2, y2) of an area of a block, cut to it.
PlatformPixelView ViewOf(const PixelBlock& block, const PixelRect& area, int32_t x1, int32_t y1, int32_t x2,
                         int32_t y2) {
  const int64_t left = std::clamp<int64_t>(std::min(x1, x2), 0, area.width);
  const int64_t top = std::clamp<int64_t>(std::min(y1, y2), 0, area.height);
  const int64_t right = std::clamp<int64_t>(std::max(x1, x2), 0, area.width);
  const int64_t bottom = std::clamp<int64_t>(std::max(y1, y2), 0, area.height);
  if (right <= left || bottom <= top) return PlatformPixelView{};
  return PlatformPixelView{static_cast<int32_t>(right - left), static_cast<int32_t>(bottom - top), block.width,
                           block.pixels.data() + (area.y + top) * block.width + (area.x + left)};
}

struct JpegErrors {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

void OnJpegError(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->jump, 1); }

// Nothing with a destructor lives in this frame, so libjpeg's jump on an
// error skips none.
bool WriteJpeg(const JpegLibrary& libjpeg, std::FILE* file, const PlatformPixelView& view, int32_t quality,
               bool subsample, jpeg_compress_struct* info, JpegErrors* errors) {
  if (setjmp(errors->jump) != 0) return false;
  libjpeg.jpeg_CreateCompress(info, JPEG_LIB_VERSION, sizeof(jpeg_compress_struct));
  libjpeg.jpeg_stdio_dest(info, file);
  info->image_width = static_cast<JDIMENSION>(view.width);
  info->image_height = static_cast<JDIMENSION>(view.height);
  info->input_components = 4;
  info->in_color_space = JCS_EXT_BGRX;
  libjpeg.jpeg_set_defaults(info);
  libjpeg.jpeg_set_quality(info, std::clamp(quality, 1, 100), TRUE);
  info->comp_info[0].h_samp_factor = subsample ? 2 : 1;
  info->comp_info[0].v_samp_factor = 1;
  for (int32_t c = 1; c < 3; ++c) {
    info->comp_info[c].h_samp_factor = 1;
    info->comp_info[c].v_samp_factor = 1;
  }
  libjpeg.jpeg_start_compress(info, TRUE);
  while (info->next_scanline < info->image_height) {
    const uint32_t* row = view.pixels + static_cast<std::size_t>(info->next_scanline) * view.stride;
    JSAMPROW rows[1] = {reinterpret_cast<JSAMPROW>(const_cast<uint32_t*>(row))};
    libjpeg.jpeg_write_scanlines(info, rows, 1);
  }
  libjpeg.jpeg_finish_compress(info);
  return true;
}

}  // namespace

int32_t PlatformSaveImagePng(int32_t image, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const std::string& path,
                             int32_t compressionLevel, PlatformReplaceFlush flush) {
  const ImageRecord* record = ImageTable().Find(image);
  if (record == nullptr) return -1;
  const PlatformPixelView view = ViewOf(*record->block, record->Area(), x1, y1, x2, y2);
  if (view.pixels == nullptr) return -1;
  return PlatformWritePng(path.c_str(), view, compressionLevel, flush) ? 0 : -1;
}

int32_t PlatformSaveScreenJpeg(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const std::string& path, int32_t quality,
                               int32_t chromaSubsampling, PlatformReplaceFlush flush) {
  const PixelBlock& target = DrawTargetBlock();
  const PlatformPixelView view = ViewOf(target, PixelRect{0, 0, target.width, target.height}, x1, y1, x2, y2);
  // Without libjpeg the file is not even made, so an older one stays whole.
  const JpegLibrary* libjpeg = OpenJpegLibrary();
  if (view.pixels == nullptr || libjpeg == nullptr) return -1;
  // An older file of the name is replaced only by a whole picture.
  const bool written = PlatformWriteFileReplacing(
      path,
      [&](std::FILE* file) {
        jpeg_compress_struct info{};
        JpegErrors errors{};
        info.err = libjpeg->jpeg_std_error(&errors.manager);
        errors.manager.error_exit = OnJpegError;
        const bool encoded = WriteJpeg(*libjpeg, file, view, quality, chromaSubsampling != 0, &info, &errors);
        libjpeg->jpeg_destroy_compress(&info);
        return encoded;
      },
      flush);
  return written ? 0 : -1;
}

// PNG writing for screenshots and saved images: 8-bit RGB rows taken from
// 0xAARRGGBB pixels. The path resolves letter case like every other write.
#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <vector>

#include "platform/PlatformBackBuffer.h"
#include "platform/PlatformFileBelow.h"
#include "platform/image/ImageLibraries.h"

namespace {

// Everything with a destructor lives outside the setjmp frame of this
// function, so a libpng error cannot skip one.
bool WriteRows(const PngLibrary& libpng, std::FILE* file, const PlatformPixelView& pixels, int32_t level,
               std::vector<png_byte>* row) {
  png_structp png = libpng.png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = libpng.png_create_info_struct(png);
  if (info == nullptr) {
    libpng.png_destroy_write_struct(&png, &info);
    return false;
  }
  // What png_jmpbuf(png) expands to: libpng's errors jump back here.
  if (setjmp(*libpng.png_set_longjmp_fn(png, std::longjmp, sizeof(std::jmp_buf))) != 0) {
    libpng.png_destroy_write_struct(&png, &info);
    return false;
  }
  libpng.png_init_io(png, file);
  libpng.png_set_compression_level(png, std::clamp(level, 0, 9));
  libpng.png_set_IHDR(png, info, static_cast<png_uint_32>(pixels.width), static_cast<png_uint_32>(pixels.height), 8,
                      PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  libpng.png_write_info(png, info);
  for (int32_t y = 0; y < pixels.height; ++y) {
    const uint32_t* source = pixels.pixels + static_cast<size_t>(y) * static_cast<size_t>(pixels.stride);
    png_byte* out = row->data();
    for (int32_t x = 0; x < pixels.width; ++x) {
      const uint32_t argb = source[x];
      *out++ = static_cast<png_byte>(argb >> 16);
      *out++ = static_cast<png_byte>(argb >> 8);
      *out++ = static_cast<png_byte>(argb);
    }
    libpng.png_write_row(png, row->data());
  }
  libpng.png_write_end(png, nullptr);
  libpng.png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool PlatformWritePng(const char* path, const PlatformPixelView& pixels, int32_t level, PlatformReplaceFlush flush) {
  if (pixels.width < 1 || pixels.height < 1 || pixels.stride < pixels.width || pixels.pixels == nullptr) {
    return false;
  }
  // Without libpng the file is not even made, so an older one stays whole.
  const PngLibrary* libpng = OpenPngLibrary();
  if (path == nullptr || libpng == nullptr) return false;
  std::vector<png_byte> row(static_cast<size_t>(pixels.width) * 3);
  // An older file of the name is replaced only by a whole picture.
  return PlatformWriteFileReplacing(
      path, [&](std::FILE* file) { return WriteRows(*libpng, file, pixels, level, &row); }, flush);
}

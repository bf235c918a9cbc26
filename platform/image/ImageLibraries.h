#pragma once
// libpng and libjpeg as the picture decoders and writers call them, each
// opened the first time a picture of its format is decoded or written: a
// game whose start shows none maps neither.
#include <cstdio>

#include <jpeglib.h>
#include <png.h>

#include "platform/system/OptionalLibrary.h"

// Every function each codec's callers use, by name. png_set_longjmp_fn is
// what png_jmpbuf calls, and jpeg_CreateCompress and jpeg_CreateDecompress
// what jpeg_create_compress and jpeg_create_decompress call.
// clang-format off
#define PNG_LIBRARY_FUNCTIONS(F)                                                                          \
  F(png_image_begin_read_from_memory) F(png_image_finish_read) F(png_image_free)                          \
  F(png_create_write_struct) F(png_create_info_struct) F(png_destroy_write_struct) F(png_set_longjmp_fn)  \
  F(png_init_io) F(png_set_compression_level) F(png_set_IHDR) F(png_write_info) F(png_write_row)          \
  F(png_write_end)
#define JPEG_LIBRARY_FUNCTIONS(F)                                                                         \
  F(jpeg_std_error) F(jpeg_CreateDecompress) F(jpeg_destroy_decompress) F(jpeg_mem_src)                   \
  F(jpeg_read_header) F(jpeg_start_decompress) F(jpeg_read_scanlines) F(jpeg_finish_decompress)           \
  F(jpeg_CreateCompress) F(jpeg_destroy_compress) F(jpeg_stdio_dest) F(jpeg_set_defaults)                 \
  F(jpeg_set_quality) F(jpeg_start_compress) F(jpeg_write_scanlines) F(jpeg_finish_compress)
// clang-format on

struct PngLibrary {
  OPTIONAL_LIBRARY_TABLE(PNG_LIBRARY_FUNCTIONS)
};

struct JpegLibrary {
  OPTIONAL_LIBRARY_TABLE(JPEG_LIBRARY_FUNCTIONS)
};

// The functions, opened on the first call; null, then and on every later
// call, when the library cannot be opened.
const PngLibrary* OpenPngLibrary();
const JpegLibrary* OpenJpegLibrary();

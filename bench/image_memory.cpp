// The memory a large picture costs: the most the process holds at once while
// one picture file is loaded, kept by the picture image cache and drawn, as
// a show of it does. Measured as the growth of the resident high-water mark
// (the kernel's peak, made to start again from what is resident before the
// show), in bytes and against the picture's decoded pixels (width x height x
// 4 bytes). Pages the C library keeps from earlier frees may take part of a
// new allocation without growing the mark, so a figure is at most a few
// pages low, never high.
#include <benchmark/benchmark.h>
#include <png.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "bench/BenchScreen.h"
#include "bench/ResidentPeak.h"
#include "core/Globals.h"
#include "presentation/Game_Pictures.h"
#include "tests/support/RuntimeReset.h"
#include "tools/fixture/TempFolder.h"

namespace {

// A grey PNG of one bit per pixel, in bands of black and white: a file of a
// few kilobytes that decodes to side x side pixels without alpha.
std::vector<uint8_t> OneBitPng(int32_t side) {
  std::vector<uint8_t> bytes;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(
      png, &bytes,
      [](png_structp writer, png_bytep data, png_size_t size) {
        auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(writer));
        out->insert(out->end(), data, data + size);
      },
      nullptr);
  png_set_IHDR(png, info, static_cast<png_uint_32>(side), static_cast<png_uint_32>(side), 1, PNG_COLOR_TYPE_GRAY,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<png_byte> row(static_cast<size_t>(side + 7) / 8);
  for (int32_t y = 0; y < side; ++y) {
    std::fill(row.begin(), row.end(), static_cast<png_byte>(y / 64 % 2 == 0 ? 0x0F : 0xF0));
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return bytes;
}

void BM_PeakOfOne8192PngPicture(benchmark::State& state) {
  constexpr int32_t SIDE = 8192;
  const fixture::TempFolder folder("bench_image_memory");
  const std::vector<uint8_t> png = OneBitPng(SIDE);
  folder.Write("Data/Picture/large.png", std::string(png.begin(), png.end()));
  gGameFolder = folder.Path() + "/";
  gDataFolderName = "Data/";
  gDataPath = gGameFolder + gDataFolderName;
  gDataFromArchive = 0;
  ResetRuntimeState();
  ResetBackBuffer(640, 480);
  int64_t peak = 0;
  for (auto _ : state) {
    RestartResidentPeak();
    const int64_t before = ProcessStatusBytes("VmRSS:");
    gPictures.ShowImageRange(1, 1, "Picture/large.png", PictureShowParams{});
    gPictures.UpdateAll();
    gPictures.DrawLayer(PICTURE_LAYER_NORMAL);
    peak = std::max(peak, ProcessStatusBytes("VmHWM:") - before);
    gPictures.Reset(true);
  }
  state.counters["file_bytes"] = static_cast<double>(png.size());
  state.counters["peak_bytes"] = static_cast<double>(peak);
  state.counters["peak_per_pixels"] = static_cast<double>(peak) / (4.0 * SIDE * SIDE);
}
BENCHMARK(BM_PeakOfOne8192PngPicture)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

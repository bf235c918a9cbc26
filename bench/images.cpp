// Throughput of the software compositor on one core: unscaled alpha blits,
// stretched and turned bilinear drawing, every blend mode, and whole composed
// frames (three tile layers, characters and turned, blended pictures).
// "Mpix/s" counts target pixels written (the drawn image's area).
#include <benchmark/benchmark.h>
#include <png.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "bench/BenchScreen.h"
#include "platform/PlatformImage.h"

namespace {

// An image of w x h with an alpha gradient and colour noise.
int32_t MakePicture(int32_t w, int32_t h, bool alpha) {
  // Pixels go in row by row, four bytes each in red, green, blue, alpha order, with colours taken
  // from x and y; for example pixel (3, 2) gets red 23, green 10 and blue 1.
  std::vector<uint8_t> rgba;
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      rgba.push_back(static_cast<uint8_t>(x * 7 + y));
      rgba.push_back(static_cast<uint8_t>(y * 5));
      rgba.push_back(static_cast<uint8_t>(x ^ y));
      // Alpha is 0 wherever x + y is a multiple of 4 and 128 + x % 128 elsewhere, so it stays
      // within 128..255; pixel (3, 2) gets 131. Without alpha every pixel gets 255, and that byte
      // is dropped below.
      rgba.push_back(static_cast<uint8_t>(alpha ? ((x + y) % 4 == 0 ? 0 : 128 + (x % 128)) : 255));
    }
  }
  png_image png;
  // The simplified libpng API needs the structure zeroed and its version set before any call.
  std::memset(&png, 0, sizeof(png));
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(w);
  png.height = static_cast<png_uint_32>(h);
  png.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
  // PNG_FORMAT_RGB takes three bytes a pixel, so the fourth byte of each group of four is left
  // out.
  if (!alpha) {
    std::vector<uint8_t> rgb;
    for (size_t i = 0; i < rgba.size(); i += 4) rgb.insert(rgb.end(), rgba.begin() + i, rgba.begin() + i + 3);
    rgba = rgb;
  }
  png_alloc_size_t size = 0;
  // The first call only works out the encoded size; the second writes into a buffer of exactly
  // that size.
  png_image_write_get_memory_size(png, size, 0, rgba.data(), 0, nullptr);
  std::vector<uint8_t> bytes(size);
  png_image_write_to_memory(&png, bytes.data(), &size, 0, rgba.data(), 0, nullptr);
  return PlatformCreateImageFromMemory(bytes.data(), size);
}

// Each benchmark starts from nearest sampling on a fresh back buffer; those that want bilinear
// sampling set it afterwards.
void Reset(int32_t width, int32_t height) {
  ResetBackBuffer(width, height);
  PlatformSetDrawMode(DRAW_MODE_NEAREST);
}

void SetMegapixels(benchmark::State& state, double pixelsPerIteration) {
  // kIsRate divides by the elapsed time: 10,000 blits of 256 x 256 pixels in 0.1 s count 655.36
  // million pixels, which gives 6553.6 Mpix/s.
  state.counters["Mpix/s"] = benchmark::Counter(pixelsPerIteration * static_cast<double>(state.iterations()) / 1e6,
                                                benchmark::Counter::kIsRate);
}

void BM_UnscaledAlphaBlit(benchmark::State& state) {
  Reset(1280, 720);
  const int32_t image = MakePicture(256, 256, true);
  // range(0) is the alpha value, giving one row at 255 and one at 200.
  PlatformSetBlendMode(BLEND_MODE_ALPHA, static_cast<int32_t>(state.range(0)));
  int32_t i = 0;
  for (auto _ : state) {
    // The position moves at every pass, but the largest corner is (999, 449), so the 256-pixel
    // image still ends inside 1280 x 720.
    PlatformDrawImage((i * 37) % 1000, (i * 53) % 450, image, 1);
    ++i;
  }
  SetMegapixels(state, 256.0 * 256.0);
}
BENCHMARK(BM_UnscaledAlphaBlit)->Arg(255)->Arg(200);

void BM_StretchedBilinear(benchmark::State& state) {
  Reset(1280, 720);
  const int32_t image = MakePicture(256, 256, true);
  PlatformSetBlendMode(BLEND_MODE_ALPHA, 255);
  PlatformSetDrawMode(DRAW_MODE_BILINEAR);
  int32_t i = 0;
  for (auto _ : state) {
    // The corner reaches at most (849, 299), so the 384-pixel square stays on the screen.
    const int32_t x = (i * 37) % 850, y = (i * 53) % 300;
    PlatformDrawImageStretched(x, y, x + 384, y + 384, image, 1);
    ++i;
  }
  SetMegapixels(state, 384.0 * 384.0);
}
BENCHMARK(BM_StretchedBilinear);

void BM_RotatedBilinear(benchmark::State& state) {
  Reset(1280, 720);
  const int32_t image = MakePicture(256, 256, true);
  PlatformSetBlendMode(static_cast<int32_t>(state.range(0)), 255);
  PlatformSetDrawMode(DRAW_MODE_BILINEAR);
  int32_t i = 0;
  for (auto _ : state) {
    // The centre stays at least 250 pixels from the left and top edges, which is more than half
    // the image's diagonal (about 181), so the turned image stays on the screen.
    PlatformDrawImageRotatedCentred(250 + (i * 37) % 780, 250 + (i * 53) % 220, 1.0, 0.5236, image, 1);
    ++i;
  }
  SetMegapixels(state, 256.0 * 256.0);
}
BENCHMARK(BM_RotatedBilinear)->Arg(BLEND_MODE_ALPHA)->Arg(BLEND_MODE_ADD)->Arg(BLEND_MODE_SUBTRACT);

// Every blend mode, unscaled, at full brightness (pixman where it can) and at
// a brightness that sends every mode through our own kernel.
void BM_BlendMode(benchmark::State& state) {
  Reset(1280, 720);
  const int32_t image = MakePicture(256, 256, true);
  // range(0) picks the blend mode and range(1) the brightness, which is applied equally to all
  // three channels.
  PlatformSetBlendMode(static_cast<int32_t>(state.range(0)), 200);
  const int32_t bright = static_cast<int32_t>(state.range(1));
  PlatformSetDrawBright(bright, bright, bright);
  int32_t i = 0;
  for (auto _ : state) {
    PlatformDrawImage((i * 37) % 1000, (i * 53) % 450, image, 1);
    ++i;
  }
  SetMegapixels(state, 256.0 * 256.0);
}
// The product of the two lists makes 14 rows: seven modes, each at two brightnesses.
BENCHMARK(BM_BlendMode)->ArgsProduct({{0, 1, 2, 3, 4, 10, 11}, {255, 180}});

// A frame as a game draws it: three layers of 32-pixel tiles cut from a tile
// sheet, 50 characters of 32 x 48, 100 square pictures (side given, drawn at
// 0.8 to 1.4 times) turned and blended in four modes, a window box and a
// full-screen tone.
struct Frame {
  std::vector<int32_t> tiles;
  std::vector<int32_t> characters;
  int32_t picture = -1;
};

Frame MakeFrame(int32_t pictureSide) {
  Frame frame;
  const int32_t sheet = MakePicture(256, 512, true);
  for (int32_t i = 0; i < 128; ++i) {
    // Column is i % 8 and row is i / 8, so tile 9 is cut at (32, 32) and the 128 tiles cover the
    // whole 8 x 16 sheet.
    frame.tiles.push_back(PlatformDeriveImage((i % 8) * 32, (i / 8) * 32, 32, 32, sheet));
  }
  const int32_t characters = MakePicture(96, 192, true);
  for (int32_t i = 0; i < 12; ++i) {
    // A 3 x 4 grid of 32 x 48 cells, so character 4 is cut at (32, 48).
    frame.characters.push_back(PlatformDeriveImage((i % 3) * 32, (i / 3) * 48, 32, 48, characters));
  }
  frame.picture = MakePicture(pictureSide, pictureSide, true);
  return frame;
}

void DrawFrame(const Frame& frame, int32_t width, int32_t height, int32_t tick) {
  PlatformSetDrawMode(DRAW_MODE_NEAREST);
  PlatformClearDrawScreen();
  PlatformSetBlendMode(BLEND_MODE_NONE, 255);
  // The extra column fills the right edge left bare when tiles shift left by tick % 32; the extra
  // row covers heights that are not a multiple of 32, such as 720.
  const int32_t columns = width / 32 + 1, rows = height / 32 + 1;
  for (int32_t layer = 0; layer < 3; ++layer) {
    for (int32_t y = 0; y < rows; ++y) {
      for (int32_t x = 0; x < columns; ++x) {
        // For x = 1, y = 2 and layer 1 this gives 7 + 26 + 29 = 62.
        const int32_t tile = (x * 7 + y * 13 + layer * 29) % 128;
        PlatformDrawImage(x * 32 - tick % 32, y * 32, frame.tiles[tile], layer == 0 ? 0 : 1);
      }
    }
  }
  for (int32_t i = 0; i < 50; ++i) {
    // Only characters 0, 10, 20, 30 and 40 are alpha-blended at 160; the rest are drawn unblended.
    PlatformSetBlendMode(i % 10 == 0 ? BLEND_MODE_ALPHA : BLEND_MODE_NONE, i % 10 == 0 ? 160 : 255);
    PlatformDrawImage((i * 97 + tick) % width, (i * 61) % height, frame.characters[i % 12], 1);
  }
  PlatformSetDrawMode(DRAW_MODE_BILINEAR);
  const int32_t modes[4] = {BLEND_MODE_ALPHA, BLEND_MODE_ADD, BLEND_MODE_SUBTRACT, BLEND_MODE_MULTIPLY_ALPHA};
  for (int32_t i = 0; i < 100; ++i) {
    // The modes cycle in fours, and alpha runs from 128 to 255; picture 10 gets 128 + 130 % 128 =
    // 130.
    PlatformSetBlendMode(modes[i % 4], 128 + (i * 13) % 128);
    // The scale steps through 0.8, 0.95, 1.1, 1.25 and 1.4, and every picture turns 0.07 radians
    // further at each tick.
    PlatformDrawImageRotatedCentred((i * 89) % width, (i * 47) % height, 0.8 + (i % 5) * 0.15, (i + tick) * 0.07,
                                    frame.picture, 1);
  }
  PlatformSetBlendMode(BLEND_MODE_ALPHA, 200);
  // At 640 x 480 the box spans x 64..576 and y 360..472.
  PlatformDrawBox(width / 10, height * 3 / 4, width * 9 / 10, height - 8, PlatformGetColor(0, 0, 64), 1);
  PlatformSetBlendMode(BLEND_MODE_ADD, 255);
  PlatformDrawBox(0, 0, width, height, PlatformGetColor(20, 0, 0), 1);
  PlatformSetBlendMode(BLEND_MODE_NONE, 255);
}

void BM_ComposedFrame(benchmark::State& state) {
  const int32_t width = static_cast<int32_t>(state.range(0));
  const int32_t height = static_cast<int32_t>(state.range(1));
  Reset(width, height);
  const Frame frame = MakeFrame(static_cast<int32_t>(state.range(2)));
  int32_t tick = 0;
  // tick rises at every pass, so the tile scroll and the picture angles differ from one frame to
  // the next.
  for (auto _ : state) DrawFrame(frame, width, height, tick++);
}
// Each row's arguments are width, height and picture side.
BENCHMARK(BM_ComposedFrame)
    ->Args({640, 480, 64})
    ->Args({640, 480, 32})
    ->Args({1280, 720, 64})
    ->Unit(benchmark::kMillisecond);

void BM_FullScreenBlur(benchmark::State& state) {
  Reset(640, 480);
  const int32_t screen = PlatformMakeScreenImage(640, 480, 0);
  for (auto _ : state) PlatformFilterImageBlur(screen, IMAGE_FILTER_GAUSS, 16, 1600);
}
BENCHMARK(BM_FullScreenBlur)->Unit(benchmark::kMillisecond);

}  // namespace

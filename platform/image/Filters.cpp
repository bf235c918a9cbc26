// Image filters, in place on an image's rectangle (images derived from the
// same block show the result):
//   Gauss   separable; taps i = -(n-1)..n-1 with n = width / 2 (width snapped
//           to 8, 16 or 32), weight exp(-i^2 / (2 sigma^2)) normalised,
//           sigma^2 = strength / 100; edge pixels extend outwards.
//   HSB     hue turned by H degrees (mode 0) or set to H (mode 1); saturation
//           times (100 + s) / 100; brightness towards white (b > 0) or black
//           (b < 0) by |b| percent; s and b are the values given times
//           100 / 255 (so -255..255 spans -100..100 percent).
//   invert  every colour c becomes 255 - c.
//   levels  (c - inLow) / (inHigh - inLow), clamped to 0..1, raised to the
//           power 100 / gamma, mapped onto outLow..outHigh.
// Colour filters work on straight colour; alpha stays.
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/PlatformImage.h"
#include "platform/image/ImageStore.h"
#include "platform/image/PixelMath.h"

namespace {

struct FilterArea {
  PixelBlock* block;
  PixelRect rect;
};

bool FindFilterArea(int32_t image, FilterArea* area) {
  ImageRecord* record = ImageTable().Find(image);
  if (record == nullptr) return false;
  area->block = record->block.get();
  area->rect = record->Area();
  return area->rect.width > 0 && area->rect.height > 0;
}

// The filters read every pixel's alpha: a block keyed in place is made plain
// while one runs and keyed again after.
class PlainWhileFiltered {
 public:
  explicit PlainWhileFiltered(PixelBlock& block) : block_(block), keyed_(block.keyedInPlace) {
    if (keyed_) block_.Unkey();
  }
  ~PlainWhileFiltered() {
    if (keyed_) block_.KeyInPlace();
  }
  PlainWhileFiltered(const PlainWhileFiltered&) = delete;
  PlainWhileFiltered& operator=(const PlainWhileFiltered&) = delete;

 private:
  PixelBlock& block_;
  bool keyed_;
};

// Calls f(pixel&) on every pixel of the area.
template <typename F>
void ForEachPixel(const FilterArea& area, F&& f) {
  for (int32_t y = 0; y < area.rect.height; ++y) {
    uint32_t* row = area.block->Row(area.rect.y + y) + area.rect.x;
    for (int32_t x = 0; x < area.rect.width; ++x) f(row[x]);
  }
  area.block->Touch();
}

// Applies a per-channel table to the straight colour of every pixel.
void ApplyColourTable(const FilterArea& area, const uint8_t (&table)[256]) {
  ForEachPixel(area, [&](uint32_t& pixel) {
    const uint32_t a = pixel >> 24;
    if (a == 0) return;
    auto channel = [&](int32_t shift) { return Mul255(table[Unpremultiply((pixel >> shift) & 255, a)], a); };
    pixel = PackPixel(a, channel(16), channel(8), channel(0));
  });
}

// 16.16 weights of the Gauss taps, centre first; they sum to 65536.
std::vector<uint32_t> GaussWeights(int32_t width, int32_t strength) {
  const int32_t taps = width <= 8 ? 4 : (width <= 16 ? 8 : 16);
  const double variance = strength / 100.0;
  std::vector<double> raw(static_cast<std::size_t>(taps));
  double sum = 0;
  for (int32_t i = 0; i < taps; ++i) {
    raw[i] = std::exp(-(double(i) * i) / (2 * variance));
    sum += i == 0 ? raw[i] : 2 * raw[i];
  }
  std::vector<uint32_t> weights(static_cast<std::size_t>(taps));
  uint32_t total = 0;
  for (int32_t i = taps - 1; i >= 1; --i) {
    weights[i] = static_cast<uint32_t>(std::lround(raw[i] / sum * 65536));
    total += 2 * weights[i];
  }
  weights[0] = 65536 - total;
  return weights;
}

// One pass along a line of count pixels step apart (rows or columns),
// through a copy of the line so the pass reads unfiltered pixels.
void BlurLine(uint32_t* pixels, int32_t count, std::ptrdiff_t step, const std::vector<uint32_t>& weights,
              std::vector<uint32_t>& line) {
  line.resize(static_cast<std::size_t>(count));
  for (int32_t i = 0; i < count; ++i) line[i] = pixels[i * step];
  const int32_t taps = static_cast<int32_t>(weights.size());
  for (int32_t i = 0; i < count; ++i) {
    // Channels spread 32 bits apart so each sum has room: 255 * 65536 < 2^32.
    uint64_t redBlue = 0;
    uint64_t alphaGreen = 0;
    for (int32_t t = 1 - taps; t < taps; ++t) {
      const uint32_t p = line[static_cast<std::size_t>(std::clamp(i + t, 0, count - 1))];
      const uint64_t w = weights[static_cast<std::size_t>(t < 0 ? -t : t)];
      redBlue += ((p & 0xFFu) | (uint64_t{p & 0xFF0000u} << 16)) * w;
      alphaGreen += (((p >> 8) & 0xFFu) | (uint64_t{(p >> 24) & 0xFFu} << 32)) * w;
    }
    redBlue += 0x0000800000008000ull;
    alphaGreen += 0x0000800000008000ull;
    const uint32_t b = static_cast<uint32_t>((redBlue >> 16) & 0xFFu);
    const uint32_t r = static_cast<uint32_t>((redBlue >> 48) & 0xFFu);
    const uint32_t g = static_cast<uint32_t>((alphaGreen >> 16) & 0xFFu);
    const uint32_t a = static_cast<uint32_t>((alphaGreen >> 48) & 0xFFu);
    pixels[i * step] = PackPixel(a, r, g, b);
  }
}

void Gauss(const FilterArea& area, int32_t width, int32_t strength) {
  if (strength <= 0) return;
  const std::vector<uint32_t> weights = GaussWeights(width, strength);
  static auto* line = new std::vector<uint32_t>();
  const std::ptrdiff_t stride = area.block->width;
  for (int32_t y = 0; y < area.rect.height; ++y) {
    BlurLine(area.block->Row(area.rect.y + y) + area.rect.x, area.rect.width, 1, weights, *line);
  }
  for (int32_t x = 0; x < area.rect.width; ++x) {
    BlurLine(area.block->Row(area.rect.y) + area.rect.x + x, area.rect.height, stride, weights, *line);
  }
  area.block->Touch();
}

void Hsb(const FilterArea& area, int32_t mode, int32_t hue, int32_t saturation, int32_t brightness) {
  const double saturationScale = (100 + std::clamp(saturation, -255, 255) * 100 / 255) / 100.0;
  const double light = std::clamp(brightness, -255, 255) * 100 / 255 / 100.0;
  ForEachPixel(area, [&](uint32_t& pixel) {
    const uint32_t a = pixel >> 24;
    if (a == 0) return;
    const double r = Unpremultiply((pixel >> 16) & 255, a) / 255.0;
    const double g = Unpremultiply((pixel >> 8) & 255, a) / 255.0;
    const double b = Unpremultiply(pixel & 255, a) / 255.0;
    const double max = std::max({r, g, b});
    const double min = std::min({r, g, b});
    const double value = max;
    double sat = max > 0 ? (max - min) / max : 0;
    double h = 0;
    if (max > min) {
      if (max == r) {
        h = 60 * (g - b) / (max - min);
      } else if (max == g) {
        h = 60 * (2 + (b - r) / (max - min));
      } else {
        h = 60 * (4 + (r - g) / (max - min));
      }
    }
    h = mode == 0 ? h + hue : hue;
    h = std::fmod(std::fmod(h, 360) + 360, 360);
    sat = std::clamp(sat * saturationScale, 0.0, 1.0);
    // Back from hue, saturation and value.
    const double chroma = value * sat;
    const double sector = h / 60;
    const double x = chroma * (1 - std::fabs(std::fmod(sector, 2) - 1));
    double rgb[3] = {0, 0, 0};
    const int32_t which = static_cast<int32_t>(sector) % 6;
    const double orders[6][3] = {{chroma, x, 0}, {x, chroma, 0}, {0, chroma, x},
                                 {0, x, chroma}, {x, 0, chroma}, {chroma, 0, x}};
    for (int32_t c = 0; c < 3; ++c) {
      double v = orders[which][c] + (value - chroma);
      v = light >= 0 ? v + (1 - v) * light : v * (1 + light);
      rgb[c] = v;
    }
    auto channel = [&](double v) {
      return Mul255(static_cast<uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255)), a);
    };
    pixel = PackPixel(a, channel(rgb[0]), channel(rgb[1]), channel(rgb[2]));
  });
}

void Invert(const FilterArea& area) {
  ForEachPixel(area, [](uint32_t& pixel) {
    const uint32_t a = pixel >> 24;
    pixel = PackPixel(a, a - std::min((pixel >> 16) & 255, a), a - std::min((pixel >> 8) & 255, a),
                      a - std::min(pixel & 255, a));
  });
}

void Levels(const FilterArea& area, int32_t inLow, int32_t inHigh, int32_t gamma, int32_t outLow, int32_t outHigh) {
  const double exponent = gamma > 0 ? 100.0 / gamma : 1.0;
  uint8_t table[256];
  for (int32_t c = 0; c < 256; ++c) {
    double t;
    if (inHigh == inLow) {
      t = c >= inHigh ? 1 : 0;
    } else {
      t = std::clamp(double(c - inLow) / (inHigh - inLow), 0.0, 1.0);
    }
    t = std::pow(t, exponent);
    table[c] = static_cast<uint8_t>(std::clamp<long>(std::lround(outLow + t * (outHigh - outLow)), 0, 255));
  }
  ApplyColourTable(area, table);
}

}  // namespace

int32_t PlatformFilterImage(int32_t image, int32_t type, int32_t value1, int32_t value2, int32_t value3, int32_t value4,
                            int32_t value5) {
  FilterArea area;
  if (!FindFilterArea(image, &area)) return -1;
  const PlainWhileFiltered plain(*area.block);
  switch (type) {
    case IMAGE_FILTER_GAUSS: Gauss(area, value1, value2); return 0;
    case IMAGE_FILTER_HSB: Hsb(area, value1, value2, value3, value4); return 0;
    case IMAGE_FILTER_INVERT: Invert(area); return 0;
    case IMAGE_FILTER_LEVEL: Levels(area, value1, value2, value3, value4, value5); return 0;
    default: return -1;
  }
}

int32_t PlatformFilterImageHsb(int32_t image, int32_t type, int32_t hueMode, int32_t hue, int32_t saturation,
                               int32_t brightness) {
  return PlatformFilterImage(image, type, hueMode, hue, saturation, brightness);
}

int32_t PlatformFilterImageBlur(int32_t image, int32_t type, int32_t width, int32_t strength) {
  return PlatformFilterImage(image, type, width, strength);
}

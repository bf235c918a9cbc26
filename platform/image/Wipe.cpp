// The transition wipe: an image drawn with a per-pixel opacity taken from a
// grey rule image. As the border goes from 0 to 255 the picture vanishes,
// pixels with low rule values first; the range sets how many rule values lie
// in the soft edge between shown and gone (about 64, 128 or 255).
#include <algorithm>
#include <vector>

#include "platform/PlatformImage.h"
#include "platform/image/Compositor.h"
#include "platform/image/ImageStore.h"
#include "platform/image/PixelMath.h"

namespace {

// Opacity of a pixel whose rule value is b: with k = 4, 2 or 1 for a range up
// to 64, up to 128 or more, clamp(k * b + 255 - border * (k + 1), 0, 255).
// At border 0 every pixel shows; at 255 none does.
void MakeOpacityTable(int32_t border, int32_t range, uint8_t (&table)[256]) {
  const int32_t k = range <= 64 ? 4 : (range <= 128 ? 2 : 1);
  const int32_t b0 = std::clamp(border, 0, 255);
  for (int32_t b = 0; b < 256; ++b) table[b] = static_cast<uint8_t>(std::clamp(k * b + 255 - b0 * (k + 1), 0, 255));
}

}  // namespace

int32_t PlatformDrawImageBlended(int32_t x, int32_t y, int32_t image, int32_t transparent, int32_t blendImage,
                                 int32_t border, int32_t range) {
  TexelSource source;
  const ImageRecord* rule = ImageTable().Find(blendImage);
  if (rule == nullptr || !ImageTexelSource(image, transparent != 0, &source)) return -1;
  const PixelRect ruleArea = rule->Area();
  if (ruleArea.width <= 0 || ruleArea.height <= 0) return -1;
  const PixelBlock& ruleBlock = *rule->block;
  uint8_t table[256];
  MakeOpacityTable(border, range, table);
  // The rule is stretched (nearest pixel) over the image.
  static auto* coverage = new std::vector<uint8_t>();
  coverage->resize(static_cast<std::size_t>(source.width) * source.height);
  for (int32_t j = 0; j < source.height; ++j) {
    const int32_t ruleY = ruleArea.y + static_cast<int32_t>(int64_t{j} * ruleArea.height / source.height);
    const uint32_t* ruleRow = ruleBlock.pixels.data() + static_cast<std::size_t>(ruleY) * ruleBlock.width;
    uint8_t* out = coverage->data() + static_cast<std::size_t>(j) * source.width;
    for (int32_t i = 0; i < source.width; ++i) {
      const uint32_t pixel = ruleRow[ruleArea.x + static_cast<int32_t>(int64_t{i} * ruleArea.width / source.width)];
      out[i] = table[Unpremultiply(pixel & 0xFFu, pixel >> 24)];
    }
  }
  CompositeRect(source, x, y, transparent != 0, coverage->data());
  return 0;
}

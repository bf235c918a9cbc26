#include "platform/PlatformBackBuffer.h"

#include <cstddef>
#include <vector>

namespace {
int32_t gBackWidth = 0;
int32_t gBackHeight = 0;
std::vector<uint32_t> gBackPixels;
}  // namespace

void PlatformResizeBackBuffer(int32_t width, int32_t height) {
  if (width < 0) width = 0;
  if (height < 0) height = 0;
  gBackWidth = width;
  gBackHeight = height;
  gBackPixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0xFF000000u);
}

PlatformPixelView PlatformGetBackBufferPixels() {
  return PlatformPixelView{gBackWidth, gBackHeight, gBackWidth, gBackPixels.data()};
}

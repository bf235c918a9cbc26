#include "platform/PlatformBackBuffer.h"

#include "platform/image/ImageStore.h"

// Leaked on purpose, like the image tables: drawing may happen from static
// destructors.
PixelBlock& BackBufferBlock() {
  static auto* block = new PixelBlock();
  return *block;
}

void PlatformResizeBackBuffer(int32_t width, int32_t height) { BackBufferBlock().Reset(width, height, 0xFF000000u); }

PlatformPixelView PlatformGetBackBufferPixels() {
  const PixelBlock& block = BackBufferBlock();
  return PlatformPixelView{block.width, block.height, block.width, block.pixels.data()};
}

#include "platform/PlatformBackBuffer.h"

#include "platform/image/ImageStore.h"

// Leaked on purpose, like the image tables: drawing may happen from static
// destructors.
PixelBlock& BackBufferBlock() {
  static auto* block = new PixelBlock();
  return *block;
}

namespace {

// Black, its alpha byte kept at 0xFF as in every block without alpha.
constexpr uint32_t BACK_BUFFER_CLEAR = 0xFF000000u;

}  // namespace

void PlatformResizeBackBuffer(int32_t width, int32_t height) {
  BackBufferBlock().Reset(width, height, BACK_BUFFER_CLEAR);
}

void MakeBackBufferIn(uint32_t* memory, int32_t width, int32_t height) {
  PixelBlock& block = BackBufferBlock();
  block.Reset(0, 0, BACK_BUFFER_CLEAR);
  block.width = width;
  block.height = height;
  block.pixels.LendFilled(memory, static_cast<std::size_t>(width) * static_cast<std::size_t>(height),
                          BACK_BUFFER_CLEAR);
}

PlatformPixelView PlatformGetBackBufferPixels() {
  const PixelBlock& block = BackBufferBlock();
  return PlatformPixelView{block.width, block.height, block.width, block.pixels.data()};
}

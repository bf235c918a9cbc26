// The mask screen (an 8-bit plane over the back buffer: 0 lets drawing
// through, anything else blocks it) and the mask images stamped into it. A
// mask image keeps the blue byte of each pixel of its file.
#include "platform/image/MaskScreen.h"

#include <algorithm>
#include <memory>

#include "platform/HandleTable.h"
#include "platform/PlatformImage.h"
#include "platform/image/ImageDecode.h"
#include "platform/image/ImageStore.h"

namespace {

// The plane's bits stay empty, every byte 0, until something is stamped or
// filled in: most games create the mask screen and never draw into it.
struct MaskScreenState {
  bool exists = false;
  bool inUse = false;
  MaskPlane plane;
};

void FillPlane(MaskPlane& plane, uint8_t value) {
  plane.bits.assign(static_cast<std::size_t>(plane.width) * static_cast<std::size_t>(plane.height), value);
}

// Leaked on purpose: game objects delete the mask before main() and after it.
MaskScreenState& GetMaskScreen() {
  static auto* state = new MaskScreenState();
  return *state;
}

HandleTable<MaskPlane>& MaskTable() {
  static auto* table = new HandleTable<MaskPlane>(HANDLE_KIND_MASK);
  return *table;
}

}  // namespace

const MaskPlane* ActiveMaskScreen() {
  const MaskScreenState& state = GetMaskScreen();
  // A plane of zeros lets everything through, as no mask does.
  return state.exists && state.inUse && !state.plane.bits.empty() ? &state.plane : nullptr;
}

int32_t PlatformCreateMaskScreen() {
  MaskScreenState& state = GetMaskScreen();
  const PixelBlock& back = BackBufferBlock();
  state.plane.width = back.width;
  state.plane.height = back.height;
  state.plane.bits = std::vector<uint8_t>();
  state.exists = true;
  return 0;
}

int32_t PlatformDeleteMaskScreen() {
  MaskScreenState& state = GetMaskScreen();
  state.exists = false;
  state.plane = MaskPlane{};
  return 0;
}

int32_t PlatformFillMaskScreen(int32_t fill) {
  MaskScreenState& state = GetMaskScreen();
  if (!state.exists) return -1;
  if (fill == 0) {
    state.plane.bits.clear();
  } else {
    FillPlane(state.plane, 0xFF);
  }
  return 0;
}

int32_t PlatformUseMaskScreen(int32_t use) {
  GetMaskScreen().inUse = use != 0;
  return 0;
}

int32_t PlatformLoadMask(const std::string& path) {
  std::vector<uint8_t> bytes;
  DecodedImage image;
  if (!ReadImageFile(path, bytes) || !DecodeImage(bytes.data(), bytes.size(), &image)) return -1;
  auto mask = std::make_unique<MaskPlane>();
  mask->width = image.width;
  mask->height = image.height;
  mask->bits.resize(image.pixels.size());
  std::transform(image.pixels.begin(), image.pixels.end(), mask->bits.begin(),
                 [](uint32_t pixel) { return static_cast<uint8_t>(pixel & 0xFFu); });
  return MaskTable().Add(std::move(mask));
}

int32_t PlatformGetMaskSize(int32_t mask, int32_t* width, int32_t* height) {
  const MaskPlane* plane = MaskTable().Find(mask);
  if (plane == nullptr) return -1;
  if (width != nullptr) *width = plane->width;
  if (height != nullptr) *height = plane->height;
  return 0;
}

int32_t PlatformDeleteMask(int32_t mask) { return MaskTable().Remove(mask) ? 0 : -1; }

int32_t PlatformDeleteAllMasks() {
  MaskTable().Clear();
  return 0;
}

int32_t PlatformDrawMask(int32_t x, int32_t y, int32_t mask, int32_t mode) {
  MaskScreenState& state = GetMaskScreen();
  const MaskPlane* stamp = MaskTable().Find(mask);
  if (!state.exists || stamp == nullptr) return -1;
  if (mode != MASK_STAMP_AND && mode != MASK_STAMP_OR && mode != MASK_STAMP_COPY) return -1;
  const int64_t left = std::max<int64_t>(x, 0);
  const int64_t top = std::max<int64_t>(y, 0);
  const int64_t right = std::min<int64_t>(int64_t{x} + stamp->width, state.plane.width);
  const int64_t bottom = std::min<int64_t>(int64_t{y} + stamp->height, state.plane.height);
  if (state.plane.bits.empty()) FillPlane(state.plane, 0);
  for (int64_t row = top; row < bottom; ++row) {
    const uint8_t* in = stamp->bits.data() + (row - y) * stamp->width + (left - x);
    uint8_t* out = state.plane.bits.data() + row * state.plane.width + left;
    for (int64_t i = 0; i < right - left; ++i) {
      if (mode == MASK_STAMP_AND) {
        out[i] &= in[i];
      } else if (mode == MASK_STAMP_OR) {
        out[i] |= in[i];
      } else {
        out[i] = in[i];
      }
    }
  }
  return 0;
}

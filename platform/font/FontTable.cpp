// Handles are (kind << 24) | (generation << 16) | (slot + 1): positive, never
// 0 or -1, and a handle from before a delete finds its slot's generation
// changed. Making a font whose values a live handle already has gives that
// handle again with one more reference.
#include "platform/font/FontTable.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "platform/PlatformFont.h"

namespace platform_font {
namespace {

constexpr int32_t FONT_HANDLE_KIND = 3;
constexpr size_t FONT_HANDLES_MAX = 4096;
constexpr size_t GLYPH_CACHE_DEFAULT = 250;
constexpr size_t GLYPH_CACHE_MIN = 16;
constexpr size_t GLYPH_CACHE_MAX = 65536;

struct Slot {
  uint32_t generation = 0;
  int32_t references = 0;
  std::unique_ptr<Font> font;
};

struct FontTable {
  std::vector<Slot> slots;
  size_t cacheCapacity = GLYPH_CACHE_DEFAULT;
};

FontTable& Table() {
  static FontTable table;
  return table;
}

int32_t HandleOf(size_t index) {
  const Slot& slot = Table().slots[index];
  return static_cast<int32_t>((FONT_HANDLE_KIND << 24) | ((slot.generation & 0xFF) << 16) | (index + 1));
}

Slot* SlotOf(int32_t handle) {
  if (handle <= 0 || (handle >> 24) != FONT_HANDLE_KIND) return nullptr;
  const size_t index = static_cast<size_t>(handle & 0xFFFF);
  auto& slots = Table().slots;
  if (index == 0 || index > slots.size()) return nullptr;
  Slot& slot = slots[index - 1];
  if (!slot.font || ((static_cast<uint32_t>(handle) >> 16) & 0xFF) != (slot.generation & 0xFF)) return nullptr;
  return &slot;
}

FontSpec SpecWithDefaults(const std::string& face, int32_t size, int32_t thickness, int32_t type, int32_t edgeSize,
                          int32_t italic) {
  const FontSpec& defaults = DefaultFontSettings().spec;
  FontSpec spec;
  spec.face = face.empty() ? defaults.face : face;
  spec.size = std::min(size < 0 ? defaults.size : size, FONT_SIZE_MAX);
  spec.thickness = std::min(thickness < 0 ? defaults.thickness : thickness, 9);
  spec.type = type < 0 ? defaults.type : type;
  spec.edgeSize = std::min(edgeSize < 0 ? 1 : edgeSize, FONT_EDGE_MAX);
  spec.italic = italic != 0;
  return spec;
}

}  // namespace

Font* FindFont(int32_t handle) {
  Slot* slot = SlotOf(handle);
  return slot ? slot->font.get() : nullptr;
}

size_t GlyphCacheCapacity() { return Table().cacheCapacity; }

}  // namespace platform_font

using namespace platform_font;

int32_t PlatformCreateFont(const std::string& face, int32_t size, int32_t thickness, int32_t type, int32_t /*charset*/,
                           int32_t edgeSize, int32_t italic, int32_t reuse) {
  FontTable& table = Table();
  const FontSpec spec = SpecWithDefaults(face, size, thickness, type, edgeSize, italic);
  if (Slot* replaced = SlotOf(reuse)) {
    std::unique_ptr<Font> font = Font::Create(spec, table.cacheCapacity);
    if (!font) return -1;
    replaced->font = std::move(font);
    replaced->references = 1;
    return reuse;
  }
  for (size_t i = 0; i < table.slots.size(); ++i) {
    Slot& slot = table.slots[i];
    if (slot.font && slot.font->Spec() == spec) {
      ++slot.references;
      return HandleOf(i);
    }
  }
  size_t index = 0;
  while (index < table.slots.size() && table.slots[index].font) ++index;
  if (index == FONT_HANDLES_MAX) return -1;
  std::unique_ptr<Font> font = Font::Create(spec, table.cacheCapacity);
  if (!font) return -1;
  if (index == table.slots.size()) table.slots.emplace_back();
  Slot& slot = table.slots[index];
  ++slot.generation;
  slot.references = 1;
  slot.font = std::move(font);
  return HandleOf(index);
}

int32_t PlatformDeleteFont(int32_t font) {
  Slot* slot = SlotOf(font);
  if (!slot) return -1;
  if (--slot->references <= 0) slot->font.reset();
  return 0;
}

int32_t PlatformDeleteAllFonts() {
  for (Slot& slot : Table().slots) {
    slot.font.reset();
    slot.references = 0;
  }
  return 0;
}

int32_t PlatformSetFontCacheOptions(int32_t glyphCount, int32_t /*flag*/) {
  Table().cacheCapacity = std::clamp<size_t>(glyphCount < 0 ? 0 : static_cast<size_t>(glyphCount), GLYPH_CACHE_MIN,
                                             GLYPH_CACHE_MAX);
  return 0;
}

bool PlatformIsFontValid(int32_t font) { return FindFont(font) != nullptr; }

int32_t PlatformGetFontCacheState(int32_t font) { return FindFont(font) ? 1 : -1; }

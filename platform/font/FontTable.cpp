// Making a font whose values a live handle already has gives that handle
// again with one more reference.
#include "platform/font/FontTable.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "platform/HandleTable.h"
#include "platform/PlatformFont.h"

namespace platform_font {
namespace {

// Cap on live font handles: once the table holds this many, PlatformCreateFont returns -1 unless
// it reuses or shares a handle.
constexpr int32_t FONT_HANDLES_MAX = 4096;
constexpr size_t GLYPH_CACHE_DEFAULT = 250;
// PlatformSetFontCacheOptions clamps every requested count into this range, so -5 becomes 0 and
// then 16, and 100000 becomes 65536.
constexpr size_t GLYPH_CACHE_MIN = 16;
constexpr size_t GLYPH_CACHE_MAX = 65536;

// references counts the creations that returned this handle; PlatformDeleteFont drops the entry
// when it reaches zero.
struct FontEntry {
  int32_t references = 0;
  std::unique_ptr<Font> font;
};

struct FontTable {
  HandleTable<FontEntry> entries{HANDLE_KIND_FONT, FONT_HANDLES_MAX};
  // Read only when a font is created, so a change reaches new fonts and leaves existing ones with
  // their capacity.
  size_t cacheCapacity = GLYPH_CACHE_DEFAULT;
};

FontTable& Table() {
  static FontTable table;
  return table;
}

// A negative argument takes the default font's value, except edge size, which becomes 1; for
// example size -1 gives the default size. Values are only capped here (size 512, thickness 9, edge
// 16), and Font::Create clamps them again.
FontSpec SpecWithDefaults(const std::string& face, int32_t size, int32_t thickness, int32_t type, int32_t edgeSize,
                          int32_t italic) {
  const FontSpec& defaults = DefaultFontSettings().spec;
  FontSpec spec;
  spec.face = face.empty() ? DefaultFontSpec().face : face;
  spec.size = std::min(size < 0 ? defaults.size : size, FONT_SIZE_MAX);
  spec.thickness = std::min(thickness < 0 ? defaults.thickness : thickness, 9);
  spec.type = type < 0 ? defaults.type : type;
  spec.edgeSize = std::min(edgeSize < 0 ? 1 : edgeSize, FONT_EDGE_MAX);
  spec.italic = italic != 0;
  return spec;
}

}  // namespace

Font* FindFont(int32_t handle) {
  const FontEntry* entry = Table().entries.Find(handle);
  return entry ? entry->font.get() : nullptr;
}

size_t GlyphCacheCapacity() { return Table().cacheCapacity; }

}  // namespace platform_font

using namespace platform_font;

int32_t PlatformCreateFont(const std::string& face, int32_t size, int32_t thickness, int32_t type, int32_t /*charset*/,
                           int32_t edgeSize, int32_t italic, int32_t reuse) {
  FontTable& table = Table();
  const FontSpec spec = SpecWithDefaults(face, size, thickness, type, edgeSize, italic);
  // A live reuse handle gets a new font in place, with its count reset to 1 whatever it was; if
  // creation fails, the old font stays and -1 is returned.
  if (FontEntry* replaced = table.entries.Find(reuse)) {
    std::unique_ptr<Font> font = Font::Create(spec, table.cacheCapacity);
    if (!font) return -1;
    replaced->font = std::move(font);
    replaced->references = 1;
    return reuse;
  }
  int32_t same = -1;
  // The first live handle whose font has an equal spec is shared by raising its count instead of
  // making another font.
  table.entries.ForEach([&](int32_t handle, const FontEntry& entry) {
    if (same < 0 && entry.font->Spec() == spec) same = handle;
  });
  if (same >= 0) {
    ++table.entries.Find(same)->references;
    return same;
  }
  if (table.entries.Count() >= FONT_HANDLES_MAX) return -1;
  auto entry = std::make_unique<FontEntry>();
  entry->font = Font::Create(spec, table.cacheCapacity);
  if (!entry->font) return -1;
  entry->references = 1;
  return table.entries.Add(std::move(entry));
}

int32_t PlatformDeleteFont(int32_t font) {
  FontEntry* entry = Table().entries.Find(font);
  if (!entry) return -1;
  if (--entry->references <= 0) Table().entries.Remove(font);
  return 0;
}

int32_t PlatformDeleteAllFonts() {
  Table().entries.Clear();
  return 0;
}

int32_t PlatformSetFontCacheOptions(int32_t glyphCount, int32_t /*flag*/) {
  Table().cacheCapacity =
      std::clamp<size_t>(glyphCount < 0 ? 0 : static_cast<size_t>(glyphCount), GLYPH_CACHE_MIN, GLYPH_CACHE_MAX);
  return 0;
}

bool PlatformIsFontValid(int32_t font) { return FindFont(font) != nullptr; }

// Any live handle reports 1 and any other reports -1.
int32_t PlatformGetFontCacheState(int32_t font) { return FindFont(font) ? 1 : -1; }

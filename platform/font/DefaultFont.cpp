// The default font: the settings that drawing without a handle uses. The
// font is made again only when it is next used after a setting changed to a
// different value, so callers may set the same values every frame.
#include <algorithm>
#include <utility>

#include "platform/PlatformFont.h"
#include "platform/font/FontTable.h"

namespace platform_font {
namespace {

// The change is applied to a copy, and the font is dropped only when the result differs. Setting 0
// while the size is 1 clamps back to 1, matches, and keeps the font.
void ChangeDefault(void (*change)(FontSpec&, int32_t), int32_t value) {
  DefaultFontState& defaults = DefaultFontSettings();
  FontSpec spec = defaults.spec;
  change(spec, value);
  if (spec == defaults.spec) return;
  defaults.spec = std::move(spec);
  defaults.font.reset();
}

}  // namespace

DefaultFontState& DefaultFontSettings() {
  static DefaultFontState state;
  return state;
}

const FontSpec& DefaultFontSpec() {
  DefaultFontState& defaults = DefaultFontSettings();
  if (defaults.chooseFace) {
    // std::exchange clears the chooser before calling it, so a chooser runs at most once; an empty
    // answer falls back to DEFAULT_FACE.
    const std::string face = std::exchange(defaults.chooseFace, nullptr)();
    defaults.spec.face = face.empty() ? DEFAULT_FACE : face;
  }
  return defaults.spec;
}

Font* DefaultFont() {
  DefaultFontState& defaults = DefaultFontSettings();
  // Made lazily, on first use after a reset.
  if (!defaults.font) defaults.font = Font::Create(DefaultFontSpec(), GlyphCacheCapacity());
  return defaults.font.get();
}

}  // namespace platform_font

using namespace platform_font;

int32_t PlatformSetDefaultFont(const std::string& face, int32_t /*charset*/) {
  DefaultFontState& defaults = DefaultFontSettings();
  const std::string wanted = face.empty() ? DEFAULT_FACE : face;
  // A pending chooser is dropped even when the face name matches, so an explicit face always takes
  // precedence over a deferred one.
  if (wanted != defaults.spec.face || defaults.chooseFace) {
    defaults.chooseFace = nullptr;
    defaults.spec.face = wanted;
    defaults.font.reset();
  }
  return 0;
}

int32_t PlatformSetDefaultFontLater(std::function<std::string()> chooseFace) {
  DefaultFontState& defaults = DefaultFontSettings();
  defaults.chooseFace = std::move(chooseFace);
  // The font is dropped unconditionally; spec.face changes only when DefaultFontSpec next runs the
  // chooser.
  defaults.font.reset();
  return 0;
}

int32_t PlatformSetDefaultFontSize(int32_t size) {
  ChangeDefault([](FontSpec& spec, int32_t value) { spec.size = std::clamp(value, 1, FONT_SIZE_MAX); }, size);
  return 0;
}

int32_t PlatformSetDefaultFontThickness(int32_t thickness) {
  ChangeDefault([](FontSpec& spec, int32_t value) { spec.thickness = std::clamp(value, 0, 9); }, thickness);
  return 0;
}

int32_t PlatformSetDefaultFontType(int32_t type) {
  // A negative type falls back to FONT_TYPE_NORMAL; other values are kept as given.
  ChangeDefault([](FontSpec& spec, int32_t value) { spec.type = value < 0 ? FONT_TYPE_NORMAL : value; }, type);
  return 0;
}

// Reads the stored size directly and runs no pending chooser.
int32_t PlatformGetDefaultFontSize() { return DefaultFontSettings().spec.size; }

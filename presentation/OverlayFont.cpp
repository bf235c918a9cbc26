/*
 * Sets the platform's default font to the catalogue's translation of the overlay face, then its
 * size, anti-aliased type and thickness.
 */
#include "presentation/OverlayFont.h"

#include "catalogue/MessageCatalogue.h"
#include "platform/PlatformFont.h"

namespace {

constexpr int32_t OVERLAY_FONT_SIZE = 11;
constexpr int32_t OVERLAY_FONT_THICKNESS = 5;

}  // namespace

void SetOverlayFont() {
  PlatformSetDefaultFont(MessageCatalogue::Translate(u"Meiryo"), -1);
  PlatformSetDefaultFontSize(OVERLAY_FONT_SIZE);
  PlatformSetDefaultFontType(FONT_TYPE_ANTIALIASING);
  PlatformSetDefaultFontThickness(OVERLAY_FONT_THICKNESS);
}

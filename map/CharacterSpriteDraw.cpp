// One frame's drawing of a character: position, opacity and blend, bush,
// shadow, colour tone and flash, the map zoom.
#include <algorithm>
#include <array>

#include "core/GameSettings.h"
#include "core/Game_System.h"
#include "core/Globals.h"
#include "core/GraphicCache.h"
#include "data/Game_BasicData.h"
#include "map/CharacterSprite.h"
#include "map/Game_Character.h"
#include "map/Game_Map.h"
#include "map/MapDrawing.h"
#include "platform/PlatformImage.h"
#include "platform/Saturating.h"
#include "presentation/Game_ScreenMask.h"

namespace {

constexpr int BASIC_OPTION_SHADOWS = 5;
constexpr int32_t CHARACTER_BLEND_ADD = 1;
constexpr int32_t CHARACTER_BLEND_SUBTRACT = 2;
constexpr int32_t CHARACTER_BLEND_MULTIPLY = 3;
constexpr int32_t BUSH_OPACITY_DIVISOR = 3;

int32_t KitBlendMode(int32_t characterBlend, bool opaque) {
  switch (characterBlend) {
    case CHARACTER_BLEND_ADD: return BLEND_MODE_ADD;
    case CHARACTER_BLEND_SUBTRACT: return BLEND_MODE_SUBTRACT;
    case CHARACTER_BLEND_MULTIPLY: return BLEND_MODE_MULTIPLY_ALPHA;
    default: return opaque ? BLEND_MODE_NONE : BLEND_MODE_ALPHA;
  }
}

// Where the lowest part rows of a cell whole rows high begin when the cell
// is drawn over [top, bottom).
int32_t PartAbove(int32_t top, int32_t bottom, int32_t part, int32_t whole) {
  // The split is measured from the bottom, so both ends stay on the drawn rectangle. For top 0,
  // bottom 96, part 16 and whole 48, the split is 96 - 96 * 16 / 48 = 64; whole is kept at least
  // 1.
  return SaturateToInt32(bottom - (int64_t{bottom} - top) * part / std::max(1, whole));
}

int32_t Channel(uint32_t packed, int shift) { return static_cast<int32_t>((packed >> shift) & 0xFF); }

// Per channel (red, green, blue) the brightening of the character's tone and
// flash of this frame; all 0 without either. Beyond -255..255 every value
// draws as that end does, so each is held there.
std::array<int32_t, 3> ToneAndFlash(const Game_Character& c) {
  std::array<int32_t, 3> result = {0, 0, 0};
  // The tone weight falls linearly from 1000 toward 0 as toneRemaining runs down to 0 out of
  // toneTotal.
  const double toneWeight =
      c.toneRemaining > 0 ? static_cast<double>(c.toneRemaining) * 1000.0 / std::max(1, c.toneTotal) : 0.0;
  double flashWeight = 0.0;
  if (c.flashCycle > 0) {
    const double cycle = c.flashCycle;
    // Mode 0 is a triangle: weight 1000 at counter 0 and at twice the cycle, 0 at counter = cycle.
    // Other modes fall linearly to 0 at counter = cycle.
    flashWeight = c.flashMode == 0 ? std::abs(c.flashCounter - cycle) * 1000.0 / cycle
                                   : (cycle - c.flashCounter) * 1000.0 / cycle;
  }
  for (int i = 0; i < 3; ++i) {
    const int shift = 16 - 8 * i;
    // A channel value of 100 is neutral. For example, 200 at weight 1000 gives 100 * 2.55 = 255,
    // and 0 gives -255.
    const double tone = toneWeight * (Channel(c.toneTarget, shift) - 100) / 1000.0 * 2.55;
    const double flash = flashWeight * (Channel(c.flashColor, shift) - 100) / 1000.0 * 2.55;
    result[static_cast<size_t>(i)] = static_cast<int32_t>(std::clamp(flash + tone, -255.0, 255.0));
  }
  return result;
}

}  // namespace

void CharacterSprite::Draw() {
  if (character == nullptr) return;
  RefreshGraphic();
  if (loadFailed) return;
  Game_Character& c = *character;
  // The character is pointed at this sprite on each draw.
  c.sprite = this;
  gScreenMask.SetUse(c.useScreenMask);

  // Frames and positions are updated before any early return, so GetSheetInfo and the screen
  // fields stay current even when nothing is drawn.
  const bool animating = c.IsMovingOrJustMoved() || c.animateAlways == 1;
  ChooseFrames(animating);

  screenX = SaturatingAdd32(c.GetScreenX(true), gMap.shakeOffsetX);
  screenY = SaturatingAdd32(c.GetScreenY(true), gMap.shakeOffsetY);
  baseY = SaturatingAdd32(c.GetScreenBaseY(), gMap.shakeOffsetY);
  priority = c.GetPriority();

  const int32_t soft = gGameSettings.SoftModeFlag == 1 ? 1 : 0;
  // Soft mode caps the character's own opacity at 254 before the offset is added, so such a
  // character usually blends as alpha rather than opaque.
  const int64_t rawOpacity = static_cast<int64_t>(std::min<int32_t>(c.opacity, 255 - soft)) + c.GetOpacityOffset();
  opacity = static_cast<int32_t>(std::clamp<int64_t>(rawOpacity, 0, 255));
  if (opacity == 0) return;
  // Bush applies only to a grounded, non-jumping character standing on a bush tile.
  const bool bush = c.heightOffset <= 0 && !c.IsJumping() && gMap.IsBushAt(c.x, c.y);
  blendMode = c.blendMode;
  // Blend mode none is chosen only at full opacity without bush, since the bush part needs alpha.
  const int32_t kitBlend = KitBlendMode(blendMode, opacity == 255 && !bush);

  if (!HasAnyImage()) return;
  // An image slot beyond the cache's lists means the sheet cannot be read, so nothing is drawn.
  if (imageSlot >= 0 && static_cast<size_t>(imageSlot) >= GraphicCache::handleLists.size()) return;

  const MapZoom zoom = CurrentMapZoom();
  const int32_t cellLeft = SaturatingSubtract32(screenX, halfWidth);
  int32_t left = zoom.X(cellLeft);
  int32_t right = zoom.X(SaturatingAdd32(cellLeft, cellWidth));
  int32_t top = zoom.Y(SaturatingSubtract32(screenY, cellHeight));
  int32_t bottom = zoom.Y(screenY);
  const int32_t chip = gChipSize;
  // Culling leaves a margin of one chip. Above the screen, a sprite is skipped only when its base
  // is also more than four chips up.
  if (right < -chip || left > LogicalScreenWidth() + chip || top > LogicalScreenHeight() + chip ||
      (bottom < -chip && baseY < -4 * chip)) {
    return;
  }
  const int32_t drawValue = gSystem.characterDrawValue;
  // The draw value shifts the sprite only after culling, so culling ignores it.
  screenY = SaturatingAdd32(screenY, drawValue);
  baseY = SaturatingAdd32(baseY, drawValue);
  top = SaturatingAdd32(top, drawValue);
  bottom = SaturatingAdd32(bottom, drawValue);

  // The blend is set before the shadow, which DrawMapImage draws with this state.
  PlatformSetBlendMode(kitBlend, opacity);
  if (shadowSlot >= 0 && gBasicData.Option(BASIC_OPTION_SHADOWS) == 1) {
    DrawShadow();
  }

  const std::array<int32_t, 3> shift = ToneAndFlash(c);
  const bool coloured = c.toneRemaining > 0 || c.flashCycle > 0;
  if (coloured) {
    // Brightness can only lower colour: a shift of -100 draws at 155, and positive shifts stay at
    // 255 here.
    PlatformSetDrawBright(std::clamp(shift[0] + 255, 0, 255), std::clamp(shift[1] + 255, 0, 255),
                          std::clamp(shift[2] + 255, 0, 255));
  }
  DrawCellSet(left, top, right, bottom, bush, kitBlend, opacity);
  // Positive shifts are added in a second additive pass over the same cells at full alpha, without
  // the bush split.
  if (coloured && (shift[0] > 0 || shift[1] > 0 || shift[2] > 0)) {
    PlatformSetDrawBright(std::clamp(shift[0], 0, 255), std::clamp(shift[1], 0, 255), std::clamp(shift[2], 0, 255));
    DrawCellSet(left, top, right, bottom, false, BLEND_MODE_ADD, 255);
  }
  // Brightness is reset so later drawing is not tinted.
  PlatformSetDrawBright(255, 255, 255);
}

void CharacterSprite::DrawShadow() const {
  const int32_t handle = CachedCellHandle(shadowSlot, shadowFrame);
  if (handle <= 0) return;
  // A lifted character's shadow is narrower and lower.
  const int32_t lift = std::max(0, character->heightOffset);
  // A lift of 40 narrows the shadow by 10 and moves it down by 5, each capped at the shadow's half
  // width or height.
  const int32_t shrink = std::min(lift / 4, shadowHalfWidth);
  const int32_t lower = std::min(lift / 8, shadowHeight);
  const MapZoom transform = CurrentMapZoom();
  // The narrowing is split between the two sides, the odd pixel going to the right.
  const int32_t shadowLeft = transform.X(SaturatingAdd32(screenX, shrink / 2 - shadowHalfWidth));
  const int32_t shadowRight = transform.X(SaturatingAdd32(screenX, shadowHalfWidth - (shrink - shrink / 2)));
  const int32_t drawValue = gSystem.characterDrawValue;
  // The draw value is removed before zooming and added back afterwards, so the zoom does not scale
  // it.
  const int32_t groundY = SaturatingSubtract32(baseY, drawValue);
  const int32_t top = SaturatingAdd32(transform.Y(SaturatingAdd32(groundY, lower - shadowHeight)), drawValue);
  const int32_t bottom = SaturatingAdd32(transform.Y(SaturatingAdd32(groundY, lower)), drawValue);
  if (shadowRight <= shadowLeft || bottom <= top) return;
  DrawMapImage(handle, shadowLeft, top, shadowRight, bottom, false);
}

void CharacterSprite::DrawCellSet(int32_t left, int32_t top, int32_t right, int32_t bottom, bool bush, int32_t blend,
                                  int32_t alpha) const {
  const MapZoom zoom = CurrentMapZoom();
  DrawOneCell(CachedCellHandle(imageSlot, frame), left, top, right, bottom, cellHeight, bush, blend, alpha);
  for (size_t i = 0; i < overlaySlots.size(); ++i) {
    if (overlaySlots[i] < 0) continue;
    // An overlay of another size keeps its own cell size around the same feet.
    const int32_t width = overlayCellWidths[i];
    const int32_t cellH = overlayCellHeights[i];
    const int32_t overlayLeft = SaturatingSubtract32(screenX, overlayHalfWidths[i]);
    const int32_t oLeft = zoom.X(overlayLeft);
    const int32_t oRight = zoom.X(SaturatingAdd32(overlayLeft, width));
    // An overlay shares the base's bottom; its top is found from its own height relative to the
    // base cell height.
    const int32_t oTop = PartAbove(top, bottom, cellH, cellHeight);
    DrawOneCell(CachedCellHandle(overlaySlots[i], frame), oLeft, oTop, oRight, bottom, cellH, bush, blend, alpha);
  }
}

void CharacterSprite::DrawOneCell(int32_t handle, int32_t left, int32_t top, int32_t right, int32_t bottom,
                                  int32_t cellH, bool bush, int32_t blend, int32_t alpha) const {
  if (handle <= 0 || right <= left || bottom <= top) return;
  const bool plain = CurrentMapZoom().IsIdentity();
  if (!bush) {
    PlatformSetBlendMode(blend, alpha);
    DrawMapImage(handle, left, top, right, bottom, plain);
    return;
  }
  int32_t cellW = 0;
  int32_t imageH = 0;
  // The cell handle's own width is the source width of both parts.
  PlatformGetImageSize(handle, &cellW, &imageH);
  // The lowest half chip of the cell stands in the bush.
  const int32_t lowPart = std::min(gChipSize / 2, cellH);
  const int32_t highPart = cellH - lowPart;
  const int32_t split = PartAbove(top, bottom, lowPart, cellH);
  PlatformSetBlendMode(blend, alpha);
  if (highPart > 0) DrawMapImagePart(handle, 0, 0, cellW, highPart, left, top, right, split, plain);
  // The bush part is drawn at a third of the alpha.
  PlatformSetBlendMode(blend, alpha / BUSH_OPACITY_DIVISOR);
  DrawMapImagePart(handle, 0, highPart, cellW, lowPart, left, split, right, bottom, plain);
}

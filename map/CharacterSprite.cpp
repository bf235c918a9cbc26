// Loading of a character's graphics and the choice of the cell it shows.
#include "map/CharacterSprite.h"

#include <algorithm>

#include "catalogue/MessageCatalogue.h"
#include "core/ErrorReport.h"
#include "core/Game_SceneState.h"
#include "core/Globals.h"
#include "core/GraphicCache.h"
#include "core/text/FormatText.h"
#include "data/Game_BasicData.h"
#include "data/Game_Database.h"
#include "map/Game_Character.h"
#include "map/Game_Map.h"
#include "platform/PlatformImage.h"
#include "platform/Saturating.h"

namespace {

// Option number of the basic data that switches shadows on when its value is 1.
constexpr int BASIC_OPTION_SHADOWS = 5;
constexpr int32_t SHADOW_TYPE = 9;  // System DB type of the shadow graphics
// A shadow byte of this value means the character has no shadow.
constexpr uint8_t SHADOW_NONE = 255;
constexpr int32_t TILE_SHEET_COLUMNS = 8;

// Sheets have 5 animation patterns when the basic option says 5, and 3 for any other value.
int32_t PatternCount() { return gBasicData.Option(BASIC_OPTION_ANIMATION_PATTERNS) == 5 ? 5 : 3; }

// Cells per sheet row of a sheet kind.
int32_t ColumnsOfKind(int32_t kind, bool eightDirections) {
  // With n = 3, a standing-cell sheet has 4 columns, a stand-and-walk sheet 6, a whole sheet 1 and
  // a plain sheet 3. Eight-direction sheets double every kind but the whole sheet, so 4 becomes 8.
  const int32_t n = PatternCount();
  const int32_t fourDirection = kind == SHEET_KIND_STANDING_CELL    ? n + 1
                                : kind == SHEET_KIND_STAND_AND_WALK ? 2 * n
                                : kind == SHEET_KIND_WHOLE          ? 1
                                                                    : n;
  return eightDirections && kind != SHEET_KIND_WHOLE ? 2 * fourDirection : fourDirection;
}

// Loads name into the cache cut into across x down cells (kind -1: whole);
// the entry, or -1 when it did not load.
int32_t LoadSheetEntry(const std::string& name, int32_t across, int32_t down) {
  // Returns the cache entry index under name, not a drawable handle; cells are read from it
  // afterwards.
  return LoadGraphicToCache(across, down, 0, name) ? CachedEntry(name) : -1;
}

// Cell 0 of an entry's handle list is the whole image. A missing entry or a handle of 0 or less
// leaves both sizes at 0.
void WholeImageSize(int32_t slot, int32_t& width, int32_t& height) {
  width = height = 0;
  const int32_t whole = CachedCellHandle(slot, 0);
  if (whole > 0) PlatformGetImageSize(whole, &width, &height);
}

}  // namespace

int32_t CachedEntry(const std::string& name) {
  const auto found = GraphicCache::indexByName.find(name);
  return found == GraphicCache::indexByName.end() ? -1 : found->second;
}

std::span<const int32_t> CachedHandles(int32_t slot) {
  // Negative or past-the-end slots, including the -1 of a failed load, yield an empty span rather
  // than an index error.
  if (slot < 0 || static_cast<size_t>(slot) >= GraphicCache::handleLists.size()) return {};
  return GraphicCache::handleLists[static_cast<size_t>(slot)];
}

// The sprite loads its graphics and draws once on construction, since Draw calls RefreshGraphic
// first.
CharacterSprite::CharacterSprite(Game_Character* drawn) : character(drawn) { Draw(); }

void CharacterSprite::RefreshGraphic() {
  if (character == nullptr) return;
  const Game_Character& c = *character;
  // A scene-wide request forces every sprite to reload, even when nothing about its own character
  // changed.
  const bool refreshAll = gSceneState.requests.spriteGraphicsChanged;
  bool reloaded = false;
  if (refreshAll || c.tileGraphic != tileGraphic || c.graphicName != graphicName || c.sheetKind != sheetKind) {
    LoadSheet();
    reloaded = true;
  }
  // A character without extra bytes is treated as shadow byte 0.
  const uint8_t shadowByte = c.extraBytes.empty() ? 0 : c.extraBytes[0];
  // The shadow is loaded again after any sheet reload, because its column count follows the
  // pattern count and the eight-direction flag. Without a reload, it is loaded again only when the
  // byte differs from the one last applied to a named graphic.
  if (reloaded || (shadowByte != c.appliedShadow && !c.graphicName.empty())) LoadShadow();
  // Overlays are fully reloaded after a sheet reload, because their cutting depends on columns and
  // sheetKind.
  if (c.overlayChanged) LoadOverlays(refreshAll || reloaded);
}

void CharacterSprite::LoadSheet() {
  Game_Character& c = *character;
  tileGraphic = c.tileGraphic;
  graphicName = c.graphicName;
  sheetKind = c.sheetKind;
  // Everything is reset first, so a failed or empty load leaves no stale slot or cell size behind.
  loadFailed = 0;
  imageSlot = -1;
  cellWidth = cellHeight = 0;
  // A tile graphic draws from the map's base tile image cut into chip-size cells, 8 per row.
  if (tileGraphic >= 0) {
    columns = TILE_SHEET_COLUMNS;
    if (!LoadGraphicToCache(gChipSize, gChipSize, 1, gMap.baseTileImage)) loadFailed = 1;
    if (!loadFailed) imageSlot = CachedEntry(gMap.baseTileImage);
    cellWidth = cellHeight = gChipSize;
  } else if (!graphicName.empty()) {
    columns = ColumnsOfKind(sheetKind, c.eightDirectionSheet != 0);
    const bool whole = sheetKind == SHEET_KIND_WHOLE;
    // A whole sheet is cached as one cell; other kinds are cut into columns by 4 direction rows.
    imageSlot = LoadSheetEntry(graphicName, whole ? 1 : columns, whole ? 1 : SHEET_DIRECTION_ROWS);
    if (imageSlot < 0) loadFailed = 1;
    int32_t width = 0;
    int32_t imageHeight = 0;
    // After a failed load the slot is -1 and both sizes stay 0, so the cell size becomes 0. For a
    // 288 x 384 image with 6 columns, the cell is 48 x 96.
    WholeImageSize(imageSlot, width, imageHeight);
    cellWidth = width / columns;
    cellHeight = imageHeight / (whole ? 1 : SHEET_DIRECTION_ROWS);
  } else {
    // With neither tile nor graphic name the shadow slot is dropped, but the other fields keep the
    // reset values.
    shadowSlot = -1;
  }
  halfWidth = cellWidth / 2;
  height = cellHeight;
  // The cell size is copied back to the character so that its own code can read it.
  c.spriteCellWidth = cellWidth;
  c.spriteCellHeight = cellHeight;
}

void CharacterSprite::LoadShadow() {
  Game_Character& c = *character;
  const uint8_t shadowByte = c.extraBytes.empty() ? 0 : c.extraBytes[0];
  c.appliedShadow = shadowByte;
  const int32_t n = PatternCount();
  // Shadow sheets have no sheet kind: n patterns per direction, doubled for eight directions.
  shadowColumns = c.eightDirectionSheet ? 2 * n : n;
  shadowSlot = -1;
  shadowHalfWidth = shadowHeight = 0;
  // Both the no-shadow byte and the shadows option being off leave shadowSlot at -1, which Draw
  // treats as no shadow.
  if (shadowByte == SHADOW_NONE || gBasicData.Option(BASIC_OPTION_SHADOWS) != 1) return;
  const std::string name = gSystemDatabase.GetString(SHADOW_TYPE, shadowByte, 0);
  if (name.empty()) return;
  shadowSlot = LoadSheetEntry(name, shadowColumns, SHEET_DIRECTION_ROWS);
  int32_t width = 0;
  int32_t imageHeight = 0;
  WholeImageSize(shadowSlot, width, imageHeight);
  // For a 144 x 192 shadow with 3 columns, the half width is 24 and the height is 48.
  shadowHalfWidth = width / shadowColumns / 2;
  shadowHeight = imageHeight / SHEET_DIRECTION_ROWS;
}

void CharacterSprite::LoadOverlays(bool reloadAll) {
  Game_Character& c = *character;
  c.overlayChanged = 0;
  const size_t count = c.overlayNames.size();
  // A change in the number of overlays reloads all of them, since old indices no longer line up.
  if (count != overlayNames.size()) reloadAll = true;
  overlaySlots.resize(count, -1);
  overlayNames.resize(count);
  overlayHalfWidths.resize(count, 0);
  overlayHeights.resize(count, 0);
  overlayCellWidths.resize(count, 0);
  overlayCellHeights.resize(count, 0);
  const bool whole = sheetKind == SHEET_KIND_WHOLE;
  for (size_t i = 0; i < count; ++i) {
    // Unchanged names keep their loaded slot and sizes.
    if (!reloadAll && c.overlayNames[i] == overlayNames[i]) continue;
    overlayNames[i] = c.overlayNames[i];
    overlaySlots[i] = -1;
    overlayCellWidths[i] = overlayCellHeights[i] = 0;
    if (overlayNames[i].empty()) continue;
    // Overlays are cut exactly like the base sheet, so the same frame number addresses the
    // matching cell.
    overlaySlots[i] = LoadSheetEntry(overlayNames[i], whole ? 1 : columns, whole ? 1 : SHEET_DIRECTION_ROWS);
    if (overlaySlots[i] < 0) {
      loadFailed = 1;
      continue;
    }
    int32_t width = 0;
    int32_t imageHeight = 0;
    WholeImageSize(overlaySlots[i], width, imageHeight);
    overlayCellWidths[i] = width / (whole ? 1 : columns);
    overlayCellHeights[i] = imageHeight / (whole ? 1 : SHEET_DIRECTION_ROWS);
    overlayHalfWidths[i] = overlayCellWidths[i] / 2;
    overlayHeights[i] = overlayCellHeights[i];
    const int32_t baseWidth = cellWidth * (whole ? 1 : columns);
    const int32_t baseHeight = cellHeight * (whole ? 1 : SHEET_DIRECTION_ROWS);
    // A size mismatch is reported, but the overlay is kept and drawn with its own cell size.
    if (width != baseWidth || imageHeight != baseHeight) {
      ReportErrorAt(FormatText(MessageCatalogue::Translate(
                                   u"重ねキャラチップのサイズがベースと異なります！ > 横%d 縦%d (ベース %d x %d)"),
                               width, imageHeight, baseWidth, baseHeight),
                    overlayNames[i], ErrorLocation());
    }
  }
}

void CharacterSprite::ChooseFrames(bool animating) {
  const Game_Character& c = *character;
  if (tileGraphic >= 0) {
    // Cells are numbered from 1, so tile graphic t is cell t + 1; the add saturates at the int32
    // limit.
    frame = SaturatingAdd32(tileGraphic, 1);
    return;
  }
  const int32_t d = c.direction;
  const bool diagonal = d == DIR_DOWN_LEFT || d == DIR_DOWN_RIGHT || d == DIR_UP_LEFT || d == DIR_UP_RIGHT;
  const bool eight = c.eightDirectionSheet != 0;
  int32_t r = 0;
  if (!diagonal) {
    // With directions 2, 4, 6 and 8 this gives rows 0 to 3; other values are clamped into that
    // range.
    r = std::clamp((d - 2) / 2, 0, 3);
  } else if (eight) {
    // By this formula, directions 1, 3, 7 and 9 fall on rows 0, 1, 2 and 3.
    r = d <= DIR_DOWN_RIGHT ? (d - 1) / 2 : (d - 3) / 2;
  } else {
    // Four-direction sheets face diagonals by their vertical part.
    r = d <= DIR_DOWN_RIGHT ? 0 : 3;
  }
  const int32_t p = c.pattern;
  const int32_t n = PatternCount();
  const int32_t C = columns;
  // On an eight-direction sheet the diagonal cells sit in the right half of each row.
  const int32_t half = eight && diagonal ? C / 2 : 0;
  switch (sheetKind) {
    case SHEET_KIND_WHOLE: frame = 1; break;
    // Cell 1 of a block is the standing cell. Animation uses p + 2, so pattern 0 shows cell 2 of
    // the block.
    case SHEET_KIND_STANDING_CELL: frame = r * C + half + (animating ? p + 2 : 1); break;
    case SHEET_KIND_STAND_AND_WALK: {
      // When moving, the walking patterns follow the standing ones. The offset is C / 2 on a
      // four-direction row, n on a straight direction of an eight-direction row, and C / 4 on its
      // diagonals.
      const int32_t walking = !animating ? 0 : eight ? (diagonal ? C / 4 : n) : C / 2;
      frame = r * C + half + p + 1 + walking;
      break;
    }
    // With C = 3, row 1 and pattern 2, the frame is 1 * 3 + 0 + 2 + 1 = 6.
    default: frame = r * C + half + p + 1; break;
  }
  shadowFrame = r * shadowColumns + (eight && diagonal ? shadowColumns / 2 : 0) + p + 1;
  // A fixed frame replaces the chosen cell only when it lies inside the loaded sheet's cell range.
  if (sheetKind != SHEET_KIND_WHOLE && c.fixedFrame >= 1 && c.fixedFrame < CachedCellCount(imageSlot)) {
    frame = c.fixedFrame;
  }
}

int32_t CharacterSprite::GetSheetInfo(int32_t kind) const {
  switch (kind) {
    // Tile graphics report a 1 x 1 sheet.
    case 0: return tileGraphic >= 0 ? 1 : columns;
    case 1: return tileGraphic >= 0 ? 1 : SHEET_DIRECTION_ROWS;
    case 2: return frame;
    default: return kind - 2;
  }
}

bool CharacterSprite::HasAnyImage() const {
  if (imageSlot >= 0) return true;
  return std::any_of(overlaySlots.begin(), overlaySlots.end(), [](int32_t slot) { return slot >= 0; });
}

// Tile graphics, priorities and the three drawing phases.
#include "map/TileMapRenderer.h"

#include <algorithm>
#include <cstdlib>

#include "catalogue/MessageCatalogue.h"
#include "core/ErrorReport.h"
#include "core/Game_SceneState.h"
#include "core/Game_System.h"
#include "core/Globals.h"
#include "core/GraphicCache.h"
#include "core/text/FormatText.h"
#include "map/CharacterSprite.h"
#include "map/Game_Map.h"
#include "map/MapDrawing.h"
#include "platform/PlatformImage.h"
#include "platform/PlatformWindow.h"
#include "platform/Saturating.h"
#include "presentation/Game_ScreenMask.h"

namespace {

// The base tile sheet must be this many chips wide; LoadTileGraphics reports any other width.
constexpr int32_t BASE_TILE_COLUMNS = 8;
// An auto-tile sheet holds five pattern rows, each a chip high: a pattern digit of 5 or more draws
// nothing, and a sheet under five chips high is reported.
constexpr int32_t AUTO_TILE_PATTERNS = 5;
constexpr int32_t AUTO_TILE_LIMIT = 3300001;  // auto-tile numbers lie below this
// Ordinary tile n takes its priority from flag index n + 32, while auto-tile numbers take theirs
// from tile / TILE_AUTO_TILE_BASE - 1 (see DrawTile).
constexpr int32_t ORDINARY_FLAG_OFFSET = 32;

void ReportTileImage(const std::string& message) {
  ReportErrorAt(message, MessageCatalogue::Translate(u"このままでは強制終了の可能性があります。"),
                MessageCatalogue::Translate(u"「タイルセット設定」で適切なタイル用ファイルを選択してください"));
}

// A tile number below 0 cannot be drawn: the map is damaged. The report is
// written to the error log, then the run ends with status 1.
[[noreturn]] void EndOnNegativeTile(int32_t tile, int32_t layer, int32_t x, int32_t y) {
  ReportErrorAt(MessageCatalogue::Translate(u"【エラー】"),
                MessageCatalogue::Translate(
                    u"存在しないタイル番号でマップを表示しています、指定箇所を今使用中のチップで上書きしてください"),
                FormatText(MessageCatalogue::Translate(u"　=>　タイルID %d 　座標(レイヤー%d X:%d Y:%d)"), tile,
                           layer + 1, x, y));
  PlatformEnd();
  std::exit(1);
}

// One axis of the visible range with the zoom (see ComputeTileRange).
void ZoomedAxis(int32_t size, int32_t chip, int32_t percent, int32_t centre, int32_t& first, int32_t& last) {
  // first and last are screen tile numbers around centre, with products taken in int64; small caps
  // the percent at 100 so zooming out widens the margins. With chip 32, size 640, centre 320: at
  // 200% k is 1, first (100*320/32)/200 - 1 = 4, last (320*100/200 + 320)/32 + 3 = 18; at 50% k is
  // 2, first -500/50 - 2 = -12, last (640 + 320)/32 + 6 = 36, and as 672 > 32*50*36/100 = 576 the
  // tail check adds k + 1 to give 39.
  const int32_t small = std::min(percent, 100);
  const int32_t k = 100 / small;
  first = SaturateToInt32((static_cast<int64_t>(percent - 100) * centre / chip) / percent - k);
  last = SaturateToInt32(((static_cast<int64_t>(size) - centre) * 100 / percent + centre) / chip + 300 / small);
  if (size + 32 > static_cast<int64_t>(chip) * percent * last / 100) last = SaturatingAdd32(last, k + 1);
}

// A zoom centred far off the map puts the range's ends billions of pixels
// away, where no tile can be drawn: the ends are held to tiles whose pixel
// places keep well within int32, so the walk over them stays short and ends.
void HoldAxis(int32_t chip, int32_t& first, int32_t& last) {
  const int32_t reach = TILE_PIXEL_REACH / chip;
  first = std::clamp(first, -reach, reach);
  last = std::clamp(last, -reach, reach);
}

// A range of TILE_VISIBLE_LIMIT tiles or more is cut to exactly that many, starting
// TILE_VISIBLE_LIMIT / 2 before its middle; narrower ranges are kept.
void LimitAxis(int32_t& first, int32_t& last) {
  if (int64_t{last} - first + 1 < TILE_VISIBLE_LIMIT) return;
  const int64_t middle = first + (int64_t{last} - first) / 2;
  first = SaturateToInt32(middle - TILE_VISIBLE_LIMIT / 2);
  last = first + TILE_VISIBLE_LIMIT - 1;
}

}  // namespace

// Without the extended view the range is the screen plus one tile each side, e.g. width 640 and
// chip 32 give columns -1 to 21. With it, each axis follows the zoom and is held, and both modes
// end with the width limit.
TileRange ComputeTileRange(int32_t width, int32_t height, int32_t chip, int32_t zoomPercent, int32_t zoomX,
                           int32_t zoomY, int32_t extendedView) {
  TileRange range;
  // Raised to at least 1 because both branches divide by chip; percent is raised likewise for
  // ZoomedAxis's divisions.
  chip = std::max(1, chip);
  if (extendedView < 1) {
    range.firstColumn = range.firstRow = -1;
    range.lastColumn = width / chip + 1;
    range.lastRow = height / chip + 1;
  } else {
    const int32_t percent = std::max(1, zoomPercent);
    ZoomedAxis(width, chip, percent, zoomX, range.firstColumn, range.lastColumn);
    ZoomedAxis(height, chip, percent, zoomY, range.firstRow, range.lastRow);
    HoldAxis(chip, range.firstColumn, range.lastColumn);
    HoldAxis(chip, range.firstRow, range.lastRow);
  }
  LimitAxis(range.firstColumn, range.lastColumn);
  LimitAxis(range.firstRow, range.lastRow);
  return range;
}

// autoTileSlots start at -1, meaning no sheet loaded; layerProgress and emptyCells are square
// tables of TILE_PROGRESS_SIZE by TILE_PROGRESS_SIZE cells, indexed by position within range_.
TileMapRenderer::TileMapRenderer() {
  autoTileSlots.fill(-1);
  priority.assign(gMap.tileFlags.size(), TILE_PRIORITY_BELOW);
  layerProgress.assign(static_cast<size_t>(TILE_PROGRESS_SIZE) * TILE_PROGRESS_SIZE, -1);
  emptyCells.assign(layerProgress.size(), 0);
  ReloadTiles();
}

void TileMapRenderer::ReloadTiles() {
  LoadTileGraphics();
  // priority only grows here, so entries past gMap.tileFlags keep their old values; the
  // above-characters flag wins over the row flag, and a tile with neither is below.
  if (priority.size() < gMap.tileFlags.size()) priority.resize(gMap.tileFlags.size(), TILE_PRIORITY_BELOW);
  for (size_t i = 0; i < gMap.tileFlags.size(); ++i) {
    const int32_t flags = gMap.tileFlags[i];
    priority[i] = (flags & TILE_FLAG_ABOVE_CHARACTERS) ? TILE_PRIORITY_ABOVE
                  : (flags & TILE_FLAG_ROW_PRIORITY)   ? TILE_PRIORITY_ROW
                                                       : TILE_PRIORITY_BELOW;
  }
}

// The size read from cell 0 is checked as the whole sheet's; drawing uses cells from 1 on, so
// ordinary tile n is cell n + 1.
void TileMapRenderer::LoadTileGraphics() {
  const int32_t chip = gChipSize;
  baseTileImage = gMap.baseTileImage;
  baseSlot = -1;
  baseCellCount_ = 0;
  if (!baseTileImage.empty() && LoadGraphicToCache(chip, chip, 1, baseTileImage)) {
    baseSlot = CachedEntry(baseTileImage);
    baseCellCount_ = CachedCellCount(baseSlot);
    int32_t width = 0;
    int32_t height = 0;
    PlatformGetImageSize(CachedCellHandle(baseSlot, 0), &width, &height);
    if (width != BASE_TILE_COLUMNS * chip) {
      ReportTileImage(FormatText(
          MessageCatalogue::Translate(u"基本タイルセットの横サイズが%dピクセルになっていません！ => 横%dピクセル"),
          BASE_TILE_COLUMNS * chip, width));
    }
  }
  for (int32_t i = 0; i < TILE_AUTO_TILE_IMAGES; ++i) {
    const size_t at = static_cast<size_t>(i);
    autoTileImages[at] = gMap.autoTileImages[at];
    autoTilePresent[at] = !autoTileImages[at].empty();
    autoTileSlots[at] = -1;
    autoTileFrames[at] = 0;
    // Auto-tile sheets are cut into half-chip cells; a frame is a chip wide, so frames is width /
    // chip, e.g. 96 pixels at chip 32 give 3. A missing name or failed load leaves slot -1 and
    // frames 0, which DrawAutoTile skips.
    if (!autoTilePresent[at] || !LoadGraphicToCache(chip / 2, chip / 2, 1, autoTileImages[at])) continue;
    autoTileSlots[at] = CachedEntry(autoTileImages[at]);
    int32_t width = 0;
    int32_t height = 0;
    PlatformGetImageSize(CachedCellHandle(autoTileSlots[at], 0), &width, &height);
    autoTileFrames[at] = width / chip;
    if (width < chip || height < AUTO_TILE_PATTERNS * chip) {
      ReportTileImage(
          FormatText(MessageCatalogue::Translate(
                         u"オートタイル「%s」が既定値より小さいサイズです！ => 横%d x 縦%dピクセル(既定 %d x %d)"),
                     autoTileImages[at].c_str(), width, height, chip, AUTO_TILE_PATTERNS * chip));
    }
  }
  LoadBigChips();
}

// Indexes outside the table are treated as below-characters tiles.
int32_t TileMapRenderer::PriorityOf(int32_t flagIndex) const {
  if (flagIndex < 0 || static_cast<size_t>(flagIndex) >= priority.size()) return TILE_PRIORITY_BELOW;
  return priority[static_cast<size_t>(flagIndex)];
}

void TileMapRenderer::ComputeRange() {
  // state[0] holds SCENE_NOT_COMPUTED until the range is worked out; the four ends are then stored
  // in gSceneState.rowDrawState, and range_ stays as it is until state[0] is set back to
  // SCENE_NOT_COMPUTED.
  int32_t* state = gSceneState.rowDrawState;
  if (state[0] != SCENE_NOT_COMPUTED) return;
  range_ = ComputeTileRange(LogicalScreenWidth(), LogicalScreenHeight(), gChipSize, gMap.zoomPercent, gMap.zoomX,
                            gMap.zoomY, gSystem.extendedView);
  state[0] = range_.firstColumn;
  state[1] = range_.firstRow;
  state[2] = range_.lastColumn;
  state[3] = range_.lastRow;
}

// Phase 0 must come first in a frame: it prepares scroll and animation and resets layerProgress,
// and each later phase resumes every cell at the layer after the one recorded there. In the row
// phase only screen rows falling on map row row are drawn.
void TileMapRenderer::Draw(int32_t phase, int32_t row) {
  gSceneState.activeTileRenderer = this;
  gScreenMask.SetUse(gSystem.mapUsesMask);
  const bool bigChips = gSystem.bigChipMode == 1;
  if (!bigChips && gMap.baseTileImage != baseTileImage) ReloadTiles();
  const int32_t chip = gChipSize;
  const int32_t mapWidth = gMap.GetWidth();
  const int32_t mapHeight = gMap.GetHeight();
  if (mapWidth <= 0 || mapHeight <= 0 || chip <= 0) return;
  if (phase == 0) {
    // Only the vertical scroll is wrapped into the map's pixel height, e.g. height 20 at chip 32
    // turns -10 into 630. The shake is subtracted afterwards, so either scroll may still leave the
    // map, which FloorDiv and FloorMod below handle.
    drawScrollY = static_cast<int32_t>(FloorMod(drawScrollY, int64_t{mapHeight} * chip));
    drawScrollX -= gMap.shakeOffsetX;
    drawScrollY -= gMap.shakeOffsetY;
    animationStep = gMap.frameCounter / TILE_AUTO_TILE_FRAME_TICKS;
    std::fill(layerProgress.begin(), layerProgress.end(), static_cast<int8_t>(-1));
  }
  // Characters drawn between the phases leave their blend behind.
  PlatformSetBlendMode(BLEND_MODE_NONE, 255);
  ComputeRange();
  // Floor division keeps offsets in 0 to chip - 1 for negative scrolls: drawScrollX -40 at chip 32
  // gives tile -2 and offset 24, so column c starts at c*32 - 24.
  scrollTileX_ = static_cast<int32_t>(FloorDiv(drawScrollX, chip));
  scrollTileY_ = static_cast<int32_t>(FloorDiv(drawScrollY, chip));
  offsetX_ = static_cast<int32_t>(FloorMod(drawScrollX, chip));
  offsetY_ = static_cast<int32_t>(FloorMod(drawScrollY, chip));
  if (bigChips) RefreshEmptyCells();
  plain_ = CurrentMapZoom().IsIdentity() && gScreenScale <= 1;
  for (int32_t r = range_.firstRow; r <= range_.lastRow; ++r) {
    if (phase == TILE_PRIORITY_ROW && MapRowOf(r) != row) continue;
    DrawRow(phase, r);
  }
}

int32_t TileMapRenderer::MapRowOf(int32_t r) const {
  // Worked in int64 so the sum cannot overflow; with height 20 and scrollTileY 18, r 3 gives 21,
  // which wraps to 1 on a looping map and is off the map (-1) otherwise.
  int64_t mapY = int64_t{scrollTileY_} + r;
  if (gMap.loopY) mapY = FloorMod(mapY, gMap.GetHeight());
  return mapY >= 0 && mapY < gMap.GetHeight() ? static_cast<int32_t>(mapY) : -1;
}

int32_t TileMapRenderer::MapColumnOf(int32_t c) const {
  int64_t mapX = int64_t{scrollTileX_} + c;
  if (gMap.loopX) mapX = FloorMod(mapX, gMap.GetWidth());
  return mapX >= 0 && mapX < gMap.GetWidth() ? static_cast<int32_t>(mapX) : -1;
}

void TileMapRenderer::DrawRow(int32_t phase, int32_t r) {
  const int32_t chip = gChipSize;
  const int32_t mapHeight = gMap.GetHeight();
  const int32_t mapY = MapRowOf(r);
  if (mapY < 0) return;
  const bool bigChips = gSystem.bigChipMode == 1;
  const int32_t top = r * chip - offsetY_;
  const Game_MapData& data = gMap.mapData;
  const size_t progressRow = static_cast<size_t>(r - range_.firstRow) * TILE_PROGRESS_SIZE;
  for (int32_t c = range_.firstColumn; c <= range_.lastColumn; ++c) {
    const int32_t mapX = MapColumnOf(c);
    if (mapX < 0) continue;
    const size_t at = progressRow + static_cast<size_t>(c - range_.firstColumn);
    if (bigChips && emptyCells[at]) continue;
    int8_t& progress = layerProgress[at];
    const int32_t left = c * chip - offsetX_;
    // The walk resumes above the layer last drawn and stops at the first tile whose priority waits
    // for a later phase, so upper layers never draw before lower ones of the same cell.
    for (int32_t layer = progress + 1; layer < MAP_LAYER_COUNT; ++layer) {
      const std::vector<int32_t>& tiles = data.layers[static_cast<size_t>(layer)];
      const size_t cell = static_cast<size_t>(mapX) * static_cast<size_t>(mapHeight) + static_cast<size_t>(mapY);
      if (cell >= tiles.size()) break;
      const int32_t tile = tiles[cell];
      if (tile < 0) EndOnNegativeTile(tile, layer, mapX, mapY);
      const bool goesOn = bigChips ? DrawBigChipTile(phase, layer, tile, left, top, progress)
                                   : DrawTile(phase, layer, tile, left, top, progress);
      if (!goesOn) break;
    }
  }
  // Whatever was gathered in rowChips_ while drawing the row goes to the platform in one call, and
  // the list is emptied for the next row.
  if (!rowChips_.empty()) {
    PlatformDrawImages(rowChips_.data(), rowChips_.size(), 1);
    rowChips_.clear();
  }
}

// Returns false only when the tile's priority is above phase, ending the cell's layer walk. Tiles
// that draw nothing return true so the walk goes on, and progress moves only when something is
// drawn.
bool TileMapRenderer::DrawTile(int32_t phase, int32_t layer, int32_t tile, int32_t screenLeft, int32_t screenTop,
                               int8_t& progress) {
  if (tile < TILE_AUTO_TILE_BASE) {
    if (tile >= baseCellCount_) return true;
    if (PriorityOf(tile + ORDINARY_FLAG_OFFSET) > phase) return false;
    progress = static_cast<int8_t>(layer);
    DrawChip(CachedCellHandle(baseSlot, tile + 1), screenLeft, screenTop, gChipSize, gChipSize);
    return true;
  }
  if (tile >= AUTO_TILE_LIMIT) return true;
  // k is image k - 2 with flag index k - 1, and the remainder holds the four pattern digits; k = 1
  // checks priority but draws nothing.
  const int32_t k = tile / TILE_AUTO_TILE_BASE;
  // Only 31 images exist: a number naming a 32nd draws nothing.
  if (k - 2 >= TILE_AUTO_TILE_IMAGES) return true;
  if (PriorityOf(k - 1) > phase) return false;
  if (k >= 2 && autoTilePresent[static_cast<size_t>(k - 2)]) {
    progress = static_cast<int8_t>(layer);
    DrawAutoTile(k - 2, tile % TILE_AUTO_TILE_BASE, screenLeft, screenTop);
  }
  return true;
}

void TileMapRenderer::DrawAutoTile(int32_t image, int32_t digits, int32_t screenLeft, int32_t screenTop) {
  const size_t at = static_cast<size_t>(image);
  const int32_t slot = autoTileSlots[at];
  const int32_t frames = autoTileFrames[at];
  if (slot < 0 || frames < 1) return;
  // The sheet's cells, found once for the four quarters.
  const std::span<const int32_t> handles = CachedHandles(slot);
  const int32_t cells = CellCount(handles);
  const int32_t k = 2 * (animationStep % frames);
  const int32_t half = gChipSize / 2;
  const int32_t a = digits / 1000 % 10;
  const int32_t b = digits / 100 % 10;
  const int32_t c = digits / 10 % 10;
  const int32_t d = digits % 10;
  // The sheet's half-chip cells run in rows of 2 * frames, numbered from 1. Pattern p takes
  // half-rows 2p (top quarters) and 2p + 1 (bottom), and frame f takes columns 2f and 2f + 1. With
  // 3 frames and animationStep 4, k is 2, so a top-left digit 2 gives cell 2 + 4*3*2 + 1 = 27:
  // half-row 4, column 2.
  const int32_t quarterCells[4] = {k + 4 * frames * a + 1, k + 4 * frames * b + 2, k + 2 * frames * (2 * c + 1) + 1,
                                   k + 2 * frames * (2 * d + 1) + 2};
  const int32_t patternDigits[4] = {a, b, c, d};
  for (int q = 0; q < 4; ++q) {
    // Patterns past the image's rows have no cells to draw.
    if (patternDigits[q] >= AUTO_TILE_PATTERNS || quarterCells[q] > cells) continue;
    DrawChip(CellHandle(handles, quarterCells[q]), screenLeft + (q % 2) * half, screenTop + (q / 2) * half, half, half);
  }
}

// With float drawing each edge is moved from the zoom centre by percent / 100 and then multiplied
// by the screen scale, e.g. at 200%, scale 1 and centre 320, edge 330 becomes 340; the bottom edge
// gets half a scaled pixel more. Otherwise the integer zoom mapping is used.
void TileMapRenderer::DrawScaledChip(int32_t handle, int32_t left, int32_t top, int32_t width, int32_t height) {
  const MapZoom zoom = CurrentMapZoom();
  const int32_t scale = std::max(1, gScreenScale);
  const int32_t right = SaturatingAdd32(left, width);
  const int32_t bottom = SaturatingAdd32(top, height);
  if (gSystem.mapFloatDrawing == 1) {
    const auto edge = [&](int32_t v, int32_t centre) {
      return static_cast<float>((centre + (static_cast<double>(v) - centre) * zoom.percent / 100.0) * scale);
    };
    const float halfPixel = static_cast<float>(zoom.percent / 100.0 * scale / 2.0);
    PlatformDrawImageStretchedF(edge(left, zoom.centreX), edge(top, zoom.centreY), edge(right, zoom.centreX),
                                edge(bottom, zoom.centreY) + halfPixel, handle, 1);
    return;
  }
  DrawMapImage(handle, zoom.X(left), zoom.Y(top), zoom.X(right), zoom.Y(bottom), false);
}

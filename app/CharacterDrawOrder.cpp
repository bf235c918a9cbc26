/*
 * Sorts the frame's characters into buckets of drawing rows and hands them out one draw entry at a
 * time. Build resets the cursor, sizes the buckets from the chip size, screen height, zoom and map
 * height, and places the events, the party and the above-all events into three bands. Next then
 * walks the bands in order, the buckets of each band in order, and the entries of each bucket in
 * the order they were placed. In the middle band it inserts a tile-row entry after each bucket
 * that ends a chip row at the current scroll phase. Build must run before each frame's walk, since
 * only Build rewinds the cursor.
 */
#include "app/CharacterDrawOrder.h"

#include <algorithm>
#include <cmath>

#include "core/Game_SceneState.h"
#include "core/Game_System.h"
#include "core/Globals.h"
#include "map/Game_Map.h"
#include "map/Game_Player.h"
#include "map/MapDrawing.h"
#include "platform/Saturating.h"
#include "platform/WholePeriods.h"

namespace {

constexpr int32_t BAND_THROUGH = 0;
constexpr int32_t BAND_NORMAL = 1;
constexpr int32_t BAND_ABOVE = 2;

// Drawing-row height in pixels by chip size.
int32_t RowHeightOfChip(int32_t chip) {
  // With 2 pixels for 16-pixel chips, 5 for 40 and 4 for 32, each of these sizes gets 8 drawing
  // rows per chip.
  switch (chip) {
    case 16: return 2;
    case 40: return 5;
    default: return 4;
  }
}

// The max(1, ...) floors here and in Chip and ZoomPercent keep the later divisions off zero;
// rowHeight itself is always 2, 4 or 5.
int32_t LogicalHeight() { return gScreenHeight / std::max(1, gScreenScale); }
int32_t Chip() { return std::max(1, gChipSize); }
int32_t ZoomPercent() { return std::max(1, gMap.zoomPercent); }

// The above-all flag outranks the through flag.
int32_t BandOf(const Game_Character& c) {
  if (c.aboveAll) return BAND_ABOVE;
  return c.through ? BAND_THROUGH : BAND_NORMAL;
}

}  // namespace

// Reduces the scroll to one map height in pixels (a quarter of scrollY, as the tile renderer takes
// it); e.g. h 480 and scrollY -40 give g -10, which mode 0 turns into 470.
int32_t MapSceneScrollOffset() {
  const int32_t h = SaturatingMultiply32(gMap.GetHeight(), gChipSize);
  // An empty map, or a height that saturates to nothing positive, gives 0 rather than a modulo by
  // zero.
  if (h <= 0) return 0;
  int32_t g = (gMap.scrollY / 4) % h;
  if (gSystem.bigChipMode == 0) {
    while (g > h) g -= h;
    while (g < 0) g += h;
  } else if (gSystem.bigChipMode == 1) {
    // The map height minus the screen height in pixels, kept in double so that a screen height
    // that isn't a whole number of chips keeps its fraction.
    const double limit = (gMap.GetHeight() - static_cast<double>(gScreenHeight) / gChipSize) * gChipSize;
    // A whole g lies above limit exactly when it lies above limit's floor.
    g = static_cast<int32_t>(LowerByPeriods(g, static_cast<int64_t>(std::floor(limit)), h));
  }
  return g;
}

// Build recomputes rowHeight every frame, so a chip-size change takes effect at the next Build.
CharacterDrawOrder::CharacterDrawOrder() : rowHeight(RowHeightOfChip(gChipSize)) {}

// For example, a 16-pixel chip with 2-pixel rows gives 8; the floor of 1 keeps Next's modulo
// valid.
int32_t CharacterDrawOrder::RowsPerChip() const { return std::max(1, Chip() / std::max(1, rowHeight)); }

// For example, a height of 480 and a 16-pixel chip give 30 + 30 = 60 rows. With the extended view
// at 50% zoom this becomes max(60, 960/16 + 60) = 120 rows, which is 960 buckets of 2-pixel rows.
int32_t CharacterDrawOrder::WalkedBuckets() const {
  const int32_t chip = Chip();
  const int32_t height = LogicalHeight();
  int32_t limitRows = height / chip + 30;
  if (gSystem.extendedView == 1) {
    const int32_t zoom = ZoomPercent();
    limitRows = std::max(limitRows, (height * 100 / zoom) / chip + 3000 / zoom);
  }
  return limitRows * chip / rowHeight;
}

void CharacterDrawOrder::Build() {
  rowHeight = RowHeightOfChip(gChipSize);
  const int32_t chip = Chip();
  const int32_t height = LogicalHeight();
  const int32_t rowsOnScreen = height / chip;
  // The two extra rows allow for characters partly past the screen's bottom edge.
  visibleRows_ = rowsOnScreen + 2;
  // Rewinds Next to band 0, bucket 0.
  cursorBand = cursorRow = cursorIndex = 0;
  const int32_t rowsPerChip = RowsPerChip();
  const int32_t mapHeight = gMap.GetHeight();
  // One chip row beyond the map; e.g. a map of 20 chips with 8 rows per chip gives 168 rows, which
  // bounds Place's wrap.
  totalRows_ = SaturatingMultiply32(SaturatingAdd32(mapHeight, 1), rowsPerChip);
  const int32_t zoom = ZoomPercent();
  // For example, a height of 480, a 16-pixel chip and 100% zoom give 30 + 2 = 32 rows.
  const int32_t zoomedRows = (height * 100 / zoom) / chip + 200 / zoom;
  if (gSystem.extendedView == 1) {
    // The stored value is forced to -1 or less and written back. rowOffset then reserves -r chips
    // of buckets before drawing row 0, so characters up to that far above the screen still get a
    // slot; e.g. r -1 with 16/2 gives 8.
    const int32_t r = std::min(gSceneState.rowDrawState[1], -1);
    gSceneState.rowDrawState[1] = r;
    rowOffset = std::max(0, -(SaturatingMultiply32(r, chip) / rowHeight));
    visibleRows_ = std::max(visibleRows_, zoomedRows);
  }
  if (gSystem.bigChipMode == 1) {
    const int32_t r = std::min(gSceneState.rowDrawState[1], -1);
    gSceneState.rowDrawState[1] = r;
    rowOffset = -(SaturatingMultiply32(r, chip) / rowHeight);
    // Unlike the extended view, which keeps the larger count, big-chip mode takes the zoomed count
    // outright.
    visibleRows_ = zoomedRows;
  }
  // For example, a map of 15 chips on a 30-row screen goes from 128 to 144 rows.
  if (mapHeight <= rowsOnScreen) totalRows_ += 2 * rowsPerChip;
  // Rows far above the screen put the map's rows past the buckets Next walks.
  const int32_t buckets = std::clamp(SaturatingAdd32(rowOffset, SaturatingAdd32(totalRows_, 1)), 0, WalkedBuckets());
  // All three bands get the same number of empty buckets.
  for (auto& band : bands) band.assign(static_cast<size_t>(buckets), {});

  std::vector<Game_Event>& events = gMap.events;
  // Passable events are placed first, then solid ones, each in index order. Since a bucket is
  // drawn in placement order, events in the same row draw under the party.
  for (size_t i = 0; i < events.size(); ++i) {
    const Game_Event& e = events[i];
    if (e.through && !e.aboveAll)
      Place(static_cast<int32_t>(i), BAND_THROUGH, e.GetScreenBaseY(), e.spriteCellHeight, true);
  }
  for (size_t i = 0; i < events.size(); ++i) {
    const Game_Event& e = events[i];
    if (!e.through && !e.aboveAll)
      Place(static_cast<int32_t>(i), BAND_NORMAL, e.GetScreenBaseY(), e.spriteCellHeight, true);
  }
  const int32_t partyBand = BandOf(gPlayer);
  // Followers are placed from the last to the first, so in a shared row follower 0 draws over
  // higher-numbered followers and the player draws over all of them. A party above the screen top
  // is clamped into row 0 instead of being dropped.
  for (int32_t k = CHARACTER_FOLLOWER_COUNT - 1; k >= 0; --k) {
    const Game_Character& f = gPlayer.followers[static_cast<size_t>(k)];
    Place(DRAW_ENTRY_FIRST_FOLLOWER - k, partyBand, std::max(0, f.GetScreenBaseY()), f.spriteCellHeight, true);
  }
  // The player skips the height test, so only a slot beyond the buckets can drop it.
  Place(DRAW_ENTRY_PLAYER, partyBand, std::max(0, gPlayer.GetScreenBaseY()), gPlayer.spriteCellHeight, false);
  for (size_t i = 0; i < events.size(); ++i) {
    const Game_Event& e = events[i];
    if (e.aboveAll) Place(static_cast<int32_t>(i), BAND_ABOVE, e.GetScreenBaseY(), e.spriteCellHeight, true);
  }
}

// A character below row 0 or outside the buckets is silently left out of this frame.
void CharacterDrawOrder::Place(int32_t entry, int32_t band, int32_t baseY, int32_t graphicHeight, bool heightTest) {
  if (totalRows_ <= 0) return;
  // For example, baseY 100 with 2-pixel rows gives row 50, wrapped over totalRows_. A negative
  // baseY gives a negative row, because the division truncates toward zero.
  const int32_t row = (baseY / rowHeight) % totalRows_;
  const int32_t slot = rowOffset + row;
  if (slot <= -1) return;
  // Characters lower on the screen than their graphic height (in chips) plus visibleRows_ are
  // dropped; e.g. a 32-pixel graphic, 16-pixel chips and 32 visible rows allow (2 + 32) × 8 = 272
  // rows.
  if (heightTest && row > (graphicHeight / Chip() + visibleRows_) * RowsPerChip()) return;
  std::vector<std::vector<int32_t>>& buckets = bands[static_cast<size_t>(band)];
  if (static_cast<size_t>(slot) >= buckets.size()) return;
  buckets[static_cast<size_t>(slot)].push_back(entry);
}

int32_t CharacterDrawOrder::Next(int32_t scrollOffset) {
  const int32_t chip = Chip();
  const int32_t limitBuckets = WalkedBuckets();
  const int32_t rowsPerChip = RowsPerChip();
  // The bucket index within a chip row after which tiles are drawn; e.g. scrollOffset 5, 2-pixel
  // rows and 8 rows per chip give 2, then (8 - 2) % 8 = 6. A scrollOffset of 0 gives 0.
  const int32_t phase = (rowsPerChip - ((scrollOffset / rowHeight) % rowsPerChip)) % rowsPerChip;
  const int32_t mapHeight = gMap.GetHeight();
  for (;;) {
    const std::vector<std::vector<int32_t>>& buckets = bands[static_cast<size_t>(cursorBand)];
    // Buckets past WalkedBuckets are never visited, even if Build made more.
    const int32_t n = std::min(static_cast<int32_t>(buckets.size()), limitBuckets);
    if (cursorRow >= n) {
      // Once the last band is used up, every later call returns DRAW_ENTRY_END again until the
      // next Build.
      if (cursorBand == DRAW_ORDER_BANDS - 1) return DRAW_ENTRY_END;
      ++cursorBand;
      cursorRow = cursorIndex = 0;
      continue;
    }
    const std::vector<int32_t>& bucket = buckets[static_cast<size_t>(cursorRow)];
    // Returns the entries one per call; cursorIndex advances past the one returned.
    if (static_cast<size_t>(cursorIndex) < bucket.size()) return bucket[static_cast<size_t>(cursorIndex++)];
    const int32_t finished = cursorRow;
    ++cursorRow;
    cursorIndex = 0;
    // Tile rows are emitted only in the middle band, only after a bucket at the scroll phase.
    if (cursorBand != BAND_NORMAL || cursorRow > n || finished % rowsPerChip != phase) continue;
    // d counts the chip rows from drawing row 0 to the finished bucket.
    const int32_t d = (finished - rowOffset) / rowsPerChip;
    int32_t t = 0;
    // For example, with 16-pixel chips and 2-pixel rows, scrollOffset 1 gives t = d + 0 - 1, while
    // scrollOffset 5 with finished ≥ rowOffset gives t = d + 0.
    if (scrollOffset >= 0 && scrollOffset < rowHeight) {
      t = d + (scrollOffset - rowHeight) / chip - 1;
    } else if (finished < rowOffset) {
      t = d + scrollOffset / chip - 1;
    } else {
      t = d + (scrollOffset - rowHeight) / chip;
    }
    // A negative map row wraps over the map height; e.g. t -1 on a 20-row map gives 19, so the
    // entry is -1019.
    if (mapHeight > 0 && t < 0) t = static_cast<int32_t>(FloorMod(t, mapHeight));
    return DRAW_ENTRY_TILE_ROW - t;
  }
}

#pragma once
// The drawing record of one character in the map scene: which graphics it
// has loaded (sheet, shadow, overlays), which sheet cell it shows and how it
// draws the character with opacity, blend, bush, colour tone, flash and the
// map zoom. The scene owns the sprites; each points at its character.
//
// A sheet has 4 rows, one per direction block (down, left, right, up), of
// `columns` cells; cells are numbered from 1, row by row. Positions are game
// pixels (the screen scale is applied when drawing).
#include <cstdint>
#include <span>
#include <string>
#include <vector>

class Game_Character;

// Sheet kinds of Game_Character::sheetKind.
inline constexpr int32_t SHEET_KIND_PLAIN = 0;
inline constexpr int32_t SHEET_KIND_STANDING_CELL = 1;   // "T": a standing cell, then the patterns
inline constexpr int32_t SHEET_KIND_STAND_AND_WALK = 2;  // "TX": standing patterns, then walking patterns
inline constexpr int32_t SHEET_KIND_WHOLE = -1;          // "$": the whole image is one cell

inline constexpr int32_t SHEET_DIRECTION_ROWS = 4;

class CharacterSprite {
 public:
  // A sprite for character (null: a sprite that draws nothing).
  explicit CharacterSprite(Game_Character* drawn);

  // Loads the graphics again when the character's graphic, tile or sheet kind
  // changed or the scene asked every sprite to refresh.
  void RefreshGraphic();
  // One frame's drawing.
  void Draw();
  // Kind 0 the cells per sheet row, 1 the direction rows, 2 the cell shown,
  // other kinds kind - 2.
  int32_t GetSheetInfo(int32_t kind) const;

  int32_t imageSlot = -1;
  int32_t frame = 1;
  int32_t shadowFrame = 1;
  int32_t shadowSlot = -1;
  Game_Character* character = nullptr;
  int32_t screenX = 0;
  int32_t screenY = 0;
  int32_t priority = 0;
  int32_t baseY = 0;
  int32_t opacity = 255;
  int32_t blendMode = 0;
  int32_t tileGraphic = -1;
  int32_t halfWidth = 0;
  int32_t height = 0;
  int32_t shadowHalfWidth = 0;
  int32_t shadowHeight = 0;
  std::string graphicName;
  uint8_t loadFailed = 0;
  int32_t cellWidth = 0;
  int32_t cellHeight = 0;
  int32_t sheetKind = SHEET_KIND_PLAIN;
  int32_t columns = 6;
  int32_t shadowColumns = 6;
  std::vector<int32_t> overlaySlots;
  std::vector<std::string> overlayNames;
  std::vector<int32_t> overlayHalfWidths;
  std::vector<int32_t> overlayHeights;
  std::vector<int32_t> overlayCellWidths;
  std::vector<int32_t> overlayCellHeights;

 private:
  void LoadSheet();
  void LoadShadow();
  void LoadOverlays(bool reloadAll);
  void ChooseFrames(bool animating);
  bool HasAnyImage() const;
  void DrawShadow() const;
  void DrawCellSet(int32_t left, int32_t top, int32_t right, int32_t bottom, bool bush, int32_t blend,
                   int32_t alpha) const;
  void DrawOneCell(int32_t handle, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t cellH, bool bush,
                   int32_t blend, int32_t alpha) const;
};

// The graphic-cache entry of a file name, or -1 when it is not cached.
int32_t CachedEntry(const std::string& name);
// The handle list of a graphic-cache entry (the whole image, then its cells
// from 1), empty for none: one lookup for a drawer that reads several cells.
std::span<const int32_t> CachedHandles(int32_t slot);
// The handle of cell (1-based) of a handle list, or -1.
inline int32_t CellHandle(std::span<const int32_t> handles, int32_t cell) {
  return cell >= 0 && static_cast<size_t>(cell) < handles.size() ? handles[static_cast<size_t>(cell)] : -1;
}
// Cells of a handle list (without the whole image).
inline int32_t CellCount(std::span<const int32_t> handles) {
  return static_cast<int32_t>(handles.size() > 1 ? handles.size() - 1 : handles.size());
}
// The handle of cell (1-based) of a graphic-cache entry, or -1.
inline int32_t CachedCellHandle(int32_t slot, int32_t cell) { return CellHandle(CachedHandles(slot), cell); }
// Cells of a graphic-cache entry (its handle list without the whole image).
inline int32_t CachedCellCount(int32_t slot) { return CellCount(CachedHandles(slot)); }

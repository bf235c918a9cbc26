// The variable operation+ (CMD_SET_VARIABLE_EX): one piece of information
// about a character, a map position, the game or a picture, stored into a
// variable with an assignment. Missing characters read -1; sizes of a map
// that has none read 0 instead of dividing by them.
#include <algorithm>
#include <cstdint>
#include <iterator>

#include "catalogue/MessageCatalogue.h"
#include "core/DataVersions.h"
#include "core/ErrorReport.h"
#include "core/Game_SceneState.h"
#include "core/Game_System.h"
#include "core/Globals.h"
#include "core/input/InputState.h"
#include "data/Game_BasicData.h"
#include "data/Game_VariablesReport.h"
#include "data/VariableIds.h"
#include "interpreter/AutoTileChips.h"
#include "interpreter/CommandWords.h"
#include "interpreter/Game_Interpreter.h"
#include "interpreter/InterpreterArithmetic.h"
#include "interpreter/InterpreterFrame.h"
#include "interpreter/VariableOperationForm.h"
#include "map/CharacterSprite.h"
#include "map/Game_Event.h"
#include "map/Game_Map.h"
#include "map/TileMapRenderer.h"
#include "platform/PlatformSystem.h"
#include "platform/Saturating.h"
#include "presentation/Game_Pictures.h"
#include "presentation/SoundManager.h"

namespace {

// Query kinds as returned by QueryKindOf; any other value makes ExecuteSetVariableEx return before
// requesting a refresh, so the variable is left untouched.
enum QueryKind : int32_t {
  QUERY_CHARACTER = 1,
  QUERY_POSITION = 2,
  QUERY_OTHER = 3,
  QUERY_PICTURE = 4,
};

// Offset added to the innermost interpreter's common event id in field 18 of the other query, so a
// common event reads apart from map event ids; e.g. common event 3 reads 500003.
constexpr int32_t COMMON_EVENT_MARK = 500000;
// Option number that TileBlocked switches on: 0 tests one cell, 1 also tests the cell above, any
// other value reads as blocked.
constexpr int32_t OPTION_TALL_COLLISION = 9;

// The run's one warning about a position outside the map.
bool gPositionWarningPending = true;

// a mod m with the sign of a; a map of no size gives 0.
int32_t ModOrZero(int64_t a, int64_t m) { return m == 0 ? 0 : static_cast<int32_t>(a % m); }

bool MovedLately(const Game_Character& c) { return c.IsMovingOrJustMoved(); }

// Animation column by sheet kind: -1 reads 0, 0 reads the pattern as is, 1 reads pattern + 1 only
// while moving, 2 shifts the pattern by the animation pattern count while moving; e.g. kind 2,
// pattern 1, option 3, moving gives 4.
int32_t PatternColumn(const Game_Character& c) {
  switch (c.sheetKind) {
    case -1: return 0;
    case 0: return c.pattern;
    case 1: return MovedLately(c) ? c.pattern + 1 : 0;
    case 2: return MovedLately(c) ? c.pattern + gBasicData.Option(BASIC_OPTION_ANIMATION_PATTERNS) : c.pattern;
    default: return 0;
  }
}

// The player counts as moving when either axis moved in either of the two recorded frames; for
// other characters only the X histories are consulted besides CheckMoving.
bool IsCharacterMoving(Game_Character& c) {
  if (c.isPlayer) {
    return MovedLately(c) || c.pixelMovedBeforeX != 0 || c.pixelMovedBeforeY != 0 || c.pixelMovedTwoBeforeX != 0 ||
           c.pixelMovedTwoBeforeY != 0;
  }
  return c.CheckMoving() || c.pixelMovedBeforeX != 0 || c.pixelMovedTwoBeforeX != 0;
}

// Byte index of the active page's byte list: 1 and 2 are the touch ranges.
int32_t PageByte(const Game_Event* event, size_t index) {
  // Player, followers, pageless events and pages with fewer than three bytes read 0, so indexes 1
  // and 2 are read only when in range.
  if (event == nullptr || event->activePage < 0 || event->pageCopy.options.size() < 3) return 0;
  return event->pageCopy.options[index];
}

// Positions are stored in cells, two per tile, so fields 0 and 1 halve them while 2 and 3 wrap
// over twice the map size.
int32_t CharacterField(Game_Character& c, int32_t field) {
  const int64_t width = gMap.GetWidth();
  const int64_t height = gMap.GetHeight();
  // Any character that is neither player nor follower is treated as a Game_Event; event stays null
  // for the player and followers, so their page fields read 0.
  const Game_Event* event = c.IsPlayerOrFollower() ? nullptr : static_cast<const Game_Event*>(&c);
  const bool pageless = event != nullptr && event->activePage < 0;
  switch (field) {
    // Adding the width before the modulus turns a position up to one map width left of 0 into a
    // wrapped one; e.g. width 20, x = -3 gives -1, then (20 - 1) % 20 = 19.
    case 0: return ModOrZero(width + c.x / 2, width);
    case 1: return ModOrZero(height + c.y / 2, height);
    case 2: return ModOrZero(2 * width + c.x, 2 * width);
    case 3: return ModOrZero(2 * height + c.y, 2 * height);
    case 4: return c.heightOffset;
    case 5: return c.direction;
    case 6: return c.GetScreenX(gMap.loopX != 0);
    case 7: return c.GetScreenY(gMap.loopY != 0);
    case 8: return c.extraBytes.empty() ? -1 : c.extraBytes[0];
    case 9: return c.GetTileTag();
    case 10: return c.id;
    // On screen when the wrapped screen position lies within the unscaled screen plus one chip on
    // each side and two chips below; e.g. chip 16, width 320 at scale 1 accepts sx from -15 to
    // 335.
    case 11: {
      const int64_t chip = gChipSize;
      const int64_t sx = ModOrZero(c.GetScreenX(true), width * chip);
      const int64_t sy = ModOrZero(c.GetScreenY(true), height * chip);
      const int64_t screenWidth = gScreenWidth / std::max(gScreenScale, 1);
      const int64_t screenHeight = gScreenHeight / std::max(gScreenScale, 1);
      return -chip < sx && sx < screenWidth + chip && -chip < sy && sy < screenHeight + 2 * chip ? 1 : 0;
    }
    // activePage is zero-based and -1 when pageless, so the page number reads 0 for a pageless
    // event.
    case 12: return event == nullptr ? 0 : event->activePage + 1;
    case 13:
      if (event == nullptr) return 0;
      // A pageless event reads -1 only from data version 2.30; older data still reads its stored
      // trigger.
      return pageless && gBasicData.DataVersion() >= DATA_VERSION_2_30 ? -1 : event->trigger;
    case 14: return PageByte(event, 1);
    case 15: return PageByte(event, 2);
    case 16: return pageless ? 0 : PatternColumn(c);
    case 17: return pageless ? 0 : (IsCharacterMoving(c) ? 1 : 0);
    // The sheet counts come from the sprite the map's drawing made.
    case 18:
    case 19:
    // Fields 18, 19 and 20 ask the sprite for sheet entries 0, 1 and 2; no sprite reads 0.
    case 20: return c.sprite != nullptr ? c.sprite->GetSheetInfo(field - 18) : 0;
    case 21: return c.sprite != nullptr ? c.pixelOffsetX : 0;
    case 22: return c.sprite != nullptr ? c.pixelOffsetY : 0;
    default: return 0;
  }
}

bool CellPassable(int32_t cellX, int32_t cellY) { return gMap.IsPassable(cellX, cellY, 0, 0, 1); }

// 1 when the tile at cell (2x, 2y) blocks, by the data's collision height.
int32_t TileBlocked(int32_t cellX, int32_t cellY) {
  // The value chosen by OPTION_TALL_COLLISION decides whether the cell above must also be
  // passable.
  switch (gBasicData.Option(OPTION_TALL_COLLISION)) {
    case 0: return CellPassable(cellX, cellY) ? 0 : 1;
    case 1: return CellPassable(cellX, cellY) && CellPassable(cellX, cellY - 1) ? 0 : 1;
    default: return 1;
  }
}

// A negative index or an empty tag table reads 0; an index past the table reads the last tag
// rather than 0.
int32_t TagOfIndex(int32_t index) {
  if (index < 0 || gMap.tileTags.empty()) return 0;
  return gMap.tileTags[std::min<size_t>(static_cast<size_t>(index), gMap.tileTags.size() - 1)];
}

// The tile flags of a chip packed into five bits; -1 outside the table.
int32_t PackedFlags(int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= gMap.tileFlags.size()) return -1;
  const int32_t flags = gMap.tileFlags[static_cast<size_t>(index)];
  // Bits 6-7 go to bits 3-4, bits 8-9 to bits 1-2 and bit 4 to bit 0; e.g. flags 0x150 pack to 8 +
  // 2 + 1 = 11.
  return ((flags >> 6) & 0x3) << 3 | ((flags >> 8) & 0x3) << 1 | ((flags >> 4) & 0x1);
}

// The first non-zero chip from layer 2 down to 1; layer 0's index is returned even when it is 0.
int32_t TopChip(int32_t cellX, int32_t cellY) {
  for (int32_t layer = 2; layer > 0; --layer) {
    const int32_t index = gMap.GetTileIndex(cellX, cellY, layer);
    if (index != 0) return index;
  }
  return gMap.GetTileIndex(cellX, cellY, 0);
}

// Fields 11-16: the tile renderer's answer about the topmost auto-tile chip
// at the cell (the renderer exists once the map has been drawn).
int32_t AutoTileField(int32_t cellX, int32_t cellY, bool cells, int32_t field) {
  const TileChipSource* renderer = gSceneState.activeTileRenderer;
  // Before the map has been drawn there is no renderer and every auto-tile field reads -1.
  if (renderer == nullptr) return -1;
  for (int32_t layer = MAP_LAYER_COUNT - 1; layer >= 0; --layer) {
    const int32_t chip = gMap.GetTileIndex(cellX, cellY, layer);
    // Chips outside the auto-tile range are skipped, so a higher plain chip does not hide an
    // auto-tile below it.
    if (chip < 1 || chip > TILE_AUTO_TILE_IMAGES) continue;
    const int32_t answer =
        // The cell wrapped into the map as the chip lookup wraps it.
        renderer->GetTileChipInfo(field - 11, chip, static_cast<int32_t>(gMap.TileCellX(cellX)),
                                  static_cast<int32_t>(gMap.TileCellY(cellY)), layer, cells ? 1 : 0);
    // Field 16's answer is shifted like the chip numbers of fields 4 to 7.
    return field == 16 ? ShiftAutoTileChip(answer, -1) : answer;
  }
  return -1;
}

// The first live event in list order, not the smallest id; events still being erased are skipped,
// and tile queries halve each event's cell position.
int32_t FirstEventAt(int32_t x, int32_t y, bool cells) {
  for (const Game_Event& event : gMap.events) {
    if (event.eraseRemaining > 0) continue;
    const bool here = cells ? event.x == x && event.y == y : event.x / 2 == x && event.y / 2 == y;
    if (here) return event.id;
  }
  return -1;
}

void WarnOutsideMap(int32_t x, int32_t y, bool cells) {
  // Saturating, so doubling a huge width for cell units cannot overflow the limit.
  const int32_t limitX = SaturatingMultiply32(gMap.GetWidth(), cells ? 2 : 1);
  const int32_t limitY = SaturatingMultiply32(gMap.GetHeight(), cells ? 2 : 1);
  const bool outside = x < 0 || y < 0 || x >= limitX || y >= limitY;
  // Only in test play with data 2.30 or newer, and only while no suppression is set.
  if (!outside || gTestPlay == 0 || gBasicData.DataVersion() < DATA_VERSION_2_30) return;
  if (!gPositionWarningPending || gSuppressPositionWarning != 0) return;
  // Cleared before the report, so later positions outside the map in the same run stay silent.
  gPositionWarningPending = false;
  ReportError(
      MessageCatalogue::Translate(
          u"【変数操作+】ﾃｽﾄﾌﾟﾚｲ専用ｴﾗｰ：指定した「位置」は画面外です (動作は可、このｴﾗｰは1度だけ表示されます)"),
      FormatTranslated(u"指定した位置 X %d Y %d  （マップ限界 X %d  Y %d）", x, y, limitX, limitY));
}

int32_t PositionField(int32_t x, int32_t y, bool cells, int32_t field) {
  WarnOutsideMap(x, y, cells);
  // Tiles are asked at their top-left cell.
  const int32_t cellX = cells ? x : static_cast<int32_t>(static_cast<uint32_t>(x) * 2u);
  const int32_t cellY = cells ? y : static_cast<int32_t>(static_cast<uint32_t>(y) * 2u);
  switch (field) {
    case 0:
      // Older data asked in cells takes the first non-zero tag from the top layer down, layer 0's
      // tag even when 0; other queries use the map's own tag lookup.
      if (cells && gBasicData.DataVersion() < DATA_VERSION_2_03) {
        for (int32_t layer = 2; layer >= 0; --layer) {
          const int32_t tag = TagOfIndex(gMap.GetTileIndex(cellX, cellY, layer));
          if (tag != 0 || layer == 0) return tag;
        }
      }
      return gMap.GetTileTag(cellX, cellY);
    case 1: return FirstEventAt(x, y, cells);
    // Cell queries test the single point; tile queries follow the collision-height option.
    case 2: return cells ? (gMap.IsPointPassable(cellX, cellY) ? 0 : 1) : TileBlocked(cellX, cellY);
    case 3: {
      const int32_t tiles = cells ? (gMap.IsPointPassable(cellX, cellY) ? 0 : 1) : TileBlocked(cellX, cellY);
      // Blocked also when an event stands there, even on passable tiles.
      return tiles != 0 || !IsPositionFreeOfEvents(cellX, cellY) ? 1 : 0;
    }
    case 4: return ShiftAutoTileChip(TopChip(cellX, cellY), -1);
    case 5:
    case 6:
    case 7: return ShiftAutoTileChip(gMap.GetTileIndex(cellX, cellY, field - 5), -1);
    case 8:
    case 9:
    case 10: {
      const int32_t layer = field - 8;
      if (cells) return TagOfIndex(gMap.GetTileIndex(cellX, cellY, layer));
      // A tile reads the larger tag of its two bottom cells; e.g. tile (3, 4) reads cells (6, 9)
      // and (7, 9).
      return std::max(TagOfIndex(gMap.GetTileIndex(cellX, cellY + 1, layer)),
                      TagOfIndex(gMap.GetTileIndex(cellX + 1, cellY + 1, layer)));
    }
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
    case 16: return AutoTileField(cellX, cellY, cells, field);
    case 17:
    case 18:
    // Fields 17, 18 and 19 read layers 0, 1 and 2.
    case 19: return PackedFlags(gMap.GetTileIndex(cellX, cellY, field - 17));
    default: return 0;
  }
}

// A press wins over a hold: 2 pressed, 1 held, 0 neither.
int32_t MouseButton(uint8_t pressed, uint8_t held) { return pressed != 0 ? 2 : held != 0 ? 1 : 0; }

// The map event under the mouse (the lower half of its tile, or the whole
// tile with tall collision): the smallest id, -1 for none.
int32_t EventUnderMouse() {
  const int64_t chip = gChipSize;
  const int64_t mapWidth = gMap.GetWidth() * chip;
  const int64_t mapHeight = gMap.GetHeight() * chip;
  // The mouse is wrapped into map pixels after adding the scroll divided by 4; a map of no size
  // gives 0.
  const int64_t mx = ModOrZero(mapWidth + gMap.scrollX / 4 + gInputState.mouseX, mapWidth);
  const int64_t my = ModOrZero(mapHeight + gMap.scrollY / 4 + gInputState.mouseY, mapHeight);
  int32_t found = -1;
  for (const Game_Event& event : gMap.events) {
    const int64_t dx = mx - event.drawX / 4;
    const int64_t dy = my - event.drawY / 4;
    const bool column = dx >= 0 && dx < chip;
    // Events without tall collision catch only the lower half of their chip; e.g. chip 16 accepts
    // dy from 8 to 15.
    const bool row = event.tallCollision ? dy >= 0 && dy < chip : dy >= chip / 2 && dy < chip;
    // The smallest id wins, whatever the events' order in the list.
    if (column && row && (found == -1 || event.id < found)) found = event.id;
  }
  return found;
}

// The data character set's number in the table of the information query.
int32_t CharsetNumber() {
  static constexpr int32_t TABLE[] = {1, 1, 6, 5, 4, 2, 3, 0, 0, 0, 5};
  // % keeps the sign, so a negative option gives a negative index and reads 0, as does any index
  // past the table.
  const int32_t index = gBasicData.OptionSigned(BASIC_OPTION_CHARSET) % 100;
  return index >= 0 && index < static_cast<int32_t>(std::size(TABLE)) ? TABLE[index] : 0;
}

int32_t SoundNumberBelowFileSlots(int32_t number, int32_t kind) {
  // Numbers at or above the first file slot of that sound kind read -1.
  return number < gSceneState.fileSounds.firstSlot[kind] ? number : -1;
}

// Declared here because ExecuteSetVariableEx calls it before its definition below.
int32_t OtherField(const Game_Interpreter& self, int32_t field);

}  // namespace

bool Game_Interpreter::ExecuteSetVariableEx() {
  const Game_EventCommand& line = *currentCommand;
  const int32_t flags = line.ints.Get(2);
  int32_t target = line.ints.Get(1);
  int32_t current = GetNumber(target);
  if ((flags & VARIABLE_FLAG_INDIRECT_DESTINATION) != 0) {
    // A current value below VAR_ID_REFERENCE_MIN is offset into the plain variables; the value to
    // combine with is then read from that new target.
    target = current < VAR_ID_REFERENCE_MIN ? VAR_ID_VARIABLE_BASE + current : current;
    current = GetNumber(target);
  }
  int32_t value = 0;
  switch (QueryKindOf(flags)) {
    case QUERY_CHARACTER: {
      Game_Character* character = GetCharacter(line.ints.Get(3));
      // The character number is used as stored, and a missing character reads -1 whatever the
      // field.
      value = character == nullptr ? -1 : CharacterField(*character, line.ints.Get(4));
      break;
    }
    case QUERY_POSITION:
      // The coordinates are variable reads, unlike the character number above.
      value = PositionField(GetNumber(line.ints.Get(3)), GetNumber(line.ints.Get(4)), IsQueryInCells(flags),
                            QueryPositionFieldOf(flags));
      break;
    case QUERY_OTHER: value = OtherField(*this, line.ints.Get(3)); break;
    case QUERY_PICTURE: value = gPictures.GetPictureInfo(GetNumber(line.ints.Get(3)), line.ints.Get(4)); break;
    default: return true;
  }
  // Requested once a query ran, even when the stored value ends up unchanged or the assignment is
  // unknown.
  gMap.refreshRequested = 1;
  int32_t result = 0;
  switch (AssignmentOf(flags)) {
    case 0: result = value; break;
    // Widened to 64 bits so the sum, difference or product cannot overflow before ClampCalcResult
    // bounds it.
    case 1: result = ClampCalcResult(int64_t{current} + value); break;
    case 2: result = ClampCalcResult(int64_t{current} - value); break;
    case 3: result = ClampCalcResult(int64_t{current} * value); break;
    case 4: result = DivideOrKeep(current, value); break;
    case 5: result = RemainderOrZero(current, value); break;
    case 6: result = std::max(current, value); break;
    case 7: result = std::min(current, value); break;
    case 8: result = WrapAbs(value); break;
    default: return true;
  }
  // Each assignment ends here, after the six-digit flag has bounded the result.
  SetNumber(target, ClampToSixDigits((flags & VARIABLE_FLAG_SIX_DIGITS) != 0, result));
  return true;
}

namespace {

int32_t OtherField(const Game_Interpreter& self, int32_t field) {
  const Game_Interpreter* main = FindMainInterpreter();
  // Fields 18 and 19 read -1 unless a main interpreter exists and is running.
  const bool mainRuns = main != nullptr && main->IsRunning();
  switch (field) {
    // While a transfer is pending the destination map is reported, not the current one.
    case 0: return gSceneState.requests.transferPending ? gSceneState.requests.transferMapId : gMap.mapId;
    case 1: return SoundNumberBelowFileSlots(gSystem.currentBgmNumber, SOUND_KIND_BGM);
    case 2: return SoundNumberBelowFileSlots(gSystem.currentBgsNumber, SOUND_KIND_BGS);
    case 3: return gSoundManager.MusicPositionMs(SOUND_KIND_BGM);
    case 4: return gSoundManager.MusicPositionMs(SOUND_KIND_BGS);
    case 5: return gSoundManager.MusicLengthMs(SOUND_KIND_BGM);
    case 6: return gSoundManager.MusicLengthMs(SOUND_KIND_BGS);
    case 7: return MouseButton(gInputState.mouseLeftPressed, gInputState.mouseLeftHeld);
    case 8: return MouseButton(gInputState.mouseRightPressed, gInputState.mouseRightHeld);
    case 9: return MouseButton(gInputState.mouseMiddlePressed, gInputState.mouseMiddleHeld);
    case 10: return gInputState.mouseWheel;
    case 11: return gInputState.mouseMoveX;
    case 12: return gInputState.mouseMoveY;
    case 13: return EventUnderMouse();
    case 14: return self.eventId;
    case 15: return gMap.GetWidth();
    case 16: return gMap.GetHeight();
    case 17: return self.commonEventId;
    case 18: {
      if (!mainRuns) return -1;
      const Game_Interpreter* inner = FindMainInterpreter()->Innermost();
      // Common events report offset ids; otherwise the event id of the deepest running child is
      // reported.
      return inner->commonEventId >= 0 ? COMMON_EVENT_MARK + inner->commonEventId : inner->eventId;
    }
    case 19: {
      if (!mainRuns) return -1;
      const Game_Interpreter* inner = FindMainInterpreter()->Innermost();
      // The program counter is reported only when the innermost interpreter runs a map or common
      // event.
      return inner->eventId >= 0 || inner->commonEventId >= 0 ? inner->programCounter : -1;
    }
    case 20: return gInputState.mouseX;
    case 21: return gInputState.mouseY;
    // Bytes shifted down by 20 bits give mebibytes.
    case 22: return static_cast<int32_t>(PlatformWorkingSetBytes() >> 20);
    // Clamped to INT32_MAX before narrowing, so very large memory does not wrap.
    case 23: return static_cast<int32_t>(std::min<uint64_t>(PlatformAvailablePhysicalMemory() >> 20, INT32_MAX));
    case 24: return CharsetNumber();
    case 25: return gMap.mapData.header.tileSetNumber;
    // Counts every listed event, including those being erased.
    case 26: return static_cast<int32_t>(gMap.events.size());
    default: return 0;
  }
}

}  // namespace

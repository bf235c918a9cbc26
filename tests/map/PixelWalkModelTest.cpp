// The map's walk by pixels beside a plain walk of half a chip a step: on
// random small maps (walls, quarters, layers, figures of every kind, looping
// either way or not) the walks end on the same cell and offset, taken round
// the map, and draw the figure at the same screen place; walks past a lap or
// past the cell hold end on the whole walk's cell, taken round the map.
#include <cinttypes>
#include <climits>
#include <cstdio>
#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <utility>

#include "core/Game_SceneState.h"
#include "core/Game_System.h"
#include "data/VariableIds.h"
#include "map/MapTestSupport.h"
#include "map/PixelWalkModel.h"
#include "platform/WholePeriods.h"

namespace {

using map_test::MapTest;
namespace model = pixel_walk_model;

// Where the program's walk left the walker.
struct ProgramEnd {
  int64_t x, y, offsetX, offsetY, screenX, screenY;
};

ProgramEnd EndOf(const Game_Character& walker) {
  return {
      walker.x, walker.y, walker.pixelOffsetX, walker.pixelOffsetY, walker.GetScreenX(true), walker.GetScreenY(true)};
}

std::string Text(const char* format, auto... values) {
  char buffer[256];
  std::snprintf(buffer, sizeof buffer, format, values...);
  return buffer;
}

// How the screen places are compared: as they are (a screen Y where the
// figure is on the screen), taken round the map on looping axes (a walk
// whose drawn position lies past the int32 range, where only the place on
// the map is the walk's), or not at all.
enum class Screens { AS_THEY_ARE, ROUND_THE_MAP, NOT_AT_ALL };

// What of the program's end differs from the model's, empty when nothing.
// Cells are taken round the map.
std::string Disagreement(const model::Scene& scene, const ProgramEnd& got, const model::WalkEnd& want,
                         Screens screens) {
  std::string text;
  const model::Walker& w = want.walker;
  const int64_t wantX = model::AroundX(scene, w.figure.x);
  const int64_t wantY = model::AroundY(scene, w.figure.y);
  if (model::AroundX(scene, got.x) != wantX || got.offsetX != w.offsetX) {
    text +=
        Text(" x %" PRId64 "+%" PRId64 "px, model %" PRId64 "+%" PRId64 "px;", got.x, got.offsetX, wantX, w.offsetX);
  }
  if (model::AroundY(scene, got.y) != wantY || got.offsetY != w.offsetY) {
    text +=
        Text(" y %" PRId64 "+%" PRId64 "px, model %" PRId64 "+%" PRId64 "px;", got.y, got.offsetY, wantY, w.offsetY);
  }
  if (screens == Screens::NOT_AT_ALL) return text;
  const bool round = screens == Screens::ROUND_THE_MAP;
  auto differ = [round](int64_t a, int64_t b, bool loops, int64_t mapPixels) {
    return round && loops ? FloorMod(a - b, mapPixels) != 0 : a != b;
  };
  const int64_t screenX = model::ScreenX(scene, w.drawX, want.scrollX);
  if (differ(got.screenX, screenX, scene.loopX, int64_t{scene.width} * scene.chip)) {
    text += Text(" screen X %" PRId64 ", model %" PRId64 ";", got.screenX, screenX);
  }
  const int64_t screenY = model::ScreenY(scene, w.drawY, want.scrollY);
  if ((round || model::OnScreenY(scene, screenY)) &&
      differ(got.screenY, screenY, scene.loopY, int64_t{scene.height} * scene.chip)) {
    text += Text(" screen Y %" PRId64 ", model %" PRId64 ";", got.screenY, screenY);
  }
  return text;
}

// A walk by pixels as the program takes it, or a deliberately wrong one.
using WalkBy = std::function<void(Game_Character&, int32_t, int32_t)>;

void ProgramWalk(Game_Character& walker, int32_t dx, int32_t dy) { walker.MoveByPixels(dx, dy); }

class PixelWalkModel : public MapTest {
 protected:
  struct Tally {
    int walks = 0;
    int screenYCompared = 0;
    // Walks that end on another cell or offset, or at another screen X or
    // (where compared) Y.
    int cellsDiffer = 0;
    int screenXDiffers = 0;
    int screenYDiffers = 0;
    // Walks whose pixels moved differ from the model's.
    int movedDiffers = 0;
    std::vector<std::string> disagreements;
  };

  // One random map and walk per seed.
  static void WalkRandomly(uint32_t seed, const WalkBy& walkBy, Tally& tally) {
    std::mt19937 random(seed);
    auto pick = [&random](int64_t low, int64_t high) {
      return low + static_cast<int64_t>(random() % static_cast<uint32_t>(high - low + 1));
    };
    auto chance = [&pick](int in) { return pick(1, in) == 1; };
    gChipSize = chance(2) ? 16 : 32;
    const int64_t half = gChipSize / 2;
    const bool smallScreen = chance(2);
    gScreenWidth = smallScreen ? 320 : 640;
    gScreenHeight = smallScreen ? 240 : 480;
    const auto width = static_cast<int32_t>(pick(1, 9));
    const auto height = static_cast<int32_t>(pick(1, 9));
    MakeMap(width, height);
    gMap.loopX = chance(2);
    gMap.loopY = chance(2);
    gMap.events.clear();
    // Tiles 0 to 7 and three auto-tiles with flags of every kind: sides,
    // full blocks, quarters, tiles that look through to the layer below,
    // flags drawing alone reads; tile 40 lies past the flag table.
    constexpr int32_t KINDS[] = {0, 0, 0x01, 0x02, 0x04, 0x08, 0x0F, 0x20, 0x200, 0x10, 0x1C0};
    for (const int32_t index : {1, 2, 3, 32, 33, 34, 35, 36, 37, 38, 39}) {
      int32_t flags = KINDS[pick(0, std::size(KINDS) - 1)];
      if (flags == 0x20 || flags == 0x200) flags |= static_cast<int32_t>(pick(0, 15));
      gMap.tileFlags[static_cast<size_t>(index)] = index == 32 ? 0 : flags;
    }
    auto randomTile = [&]() -> int32_t {
      if (chance(40)) return 40;
      if (chance(5)) return static_cast<int32_t>(pick(2, 4) * MAP_TILE_EMPTY);
      return static_cast<int32_t>(chance(2) ? 0 : pick(0, 7));
    };
    for (int32_t tx = 0; tx < width; ++tx) {
      for (int32_t ty = 0; ty < height; ++ty) {
        gMap.mapData.SetTile(0, tx, ty, randomTile());
        for (const int layer : {1, 2}) {
          if (chance(4)) gMap.mapData.SetTile(layer, tx, ty, randomTile());
        }
      }
    }
    const int64_t columns = 2LL * width;
    const int64_t rows = 2LL * height;
    auto cellX = [&] { return static_cast<int32_t>(gMap.loopX ? pick(-columns, 2 * columns) : pick(0, columns - 1)); };
    auto cellY = [&] { return static_cast<int32_t>(gMap.loopY ? pick(-rows, 2 * rows) : pick(0, rows - 1)); };
    auto dress = [&](Game_Character& figure) {
      figure.through = chance(4);
      figure.tallCollision = chance(4);
    };
    const int64_t events = pick(0, 4);
    for (int64_t i = 0; i < events; ++i) {
      Game_Event& event = AddEvent(static_cast<int32_t>(10 + i), static_cast<int32_t>(pick(0, columns - 1)),
                                   static_cast<int32_t>(pick(0, rows - 1)), !chance(3));
      dress(event);
    }
    Place(gPlayer, static_cast<int32_t>(pick(0, columns - 1)), static_cast<int32_t>(pick(0, rows - 1)));
    dress(gPlayer);
    // The player, a follower or an event.
    const int64_t kind = pick(0, 2);
    const bool playerWalks = kind == 0;
    Game_Character& follower = gPlayer.followers[static_cast<size_t>(pick(0, CHARACTER_FOLLOWER_COUNT - 1))];
    follower.SetGraphic(chance(3) ? "" : "CharaChip/a.png");
    Game_Character& walker = playerWalks ? static_cast<Game_Character&>(gPlayer)
                             : kind == 1 ? follower
                                         : AddEvent(1, 0, 0, !chance(3));
    if (!playerWalks) dress(walker);
    Place(walker, cellX(), cellY());
    walker.pixelOffsetX = chance(2) ? 0 : static_cast<int32_t>(pick(0, half - 1));
    walker.pixelOffsetY = chance(2) ? 0 : static_cast<int32_t>(pick(0, half - 1));
    walker.drawX += 4 * walker.pixelOffsetX;
    walker.drawY += 4 * walker.pixelOffsetY;
    // No earlier walk's pixels are left in this one's.
    walker.pixelMovedX = walker.pixelMovedY = 0;
    // Still, a step, up to four laps, or, where the map's edge stops it, as
    // far as a request goes.
    auto delta = [&](bool loops, int64_t cells) -> int32_t {
      switch (pick(0, 4)) {
        case 0: return 0;
        case 1: return static_cast<int32_t>(pick(-3 * half, 3 * half));
        case 2:
          if (!loops) return chance(2) ? INT32_MAX : INT32_MIN;
          [[fallthrough]];
        default: return static_cast<int32_t>(pick(-4 * cells * half, 4 * cells * half));
      }
    };
    const int32_t dx = delta(gMap.loopX, columns);
    const int32_t dy = delta(gMap.loopY, rows);
    gSystem.cameraOffsetX = static_cast<int32_t>(pick(-2, 2) * half);
    gSystem.cameraOffsetY = static_cast<int32_t>(pick(-2, 2) * half);
    gSystem.scrollLocked = chance(5);
    gSystem.extendedView = chance(2) ? 1 : 0;
    gSceneState.rowDrawState[1] = static_cast<int32_t>(pick(-3, 1));
    gPlayer.CenterScrollOn(gPlayer.x, gPlayer.y);
    if (chance(2)) {
      gMap.scrollX = static_cast<int32_t>(gMap.loopX ? pick(-4 * gScreenWidth, 4 * columns * half) : gMap.scrollX);
      gMap.scrollY = static_cast<int32_t>(gMap.loopY ? pick(-4 * gScreenHeight, 4 * rows * half) : gMap.scrollY);
    }

    const std::string start =
        Text("seed %u: %dx%d%s%s, chip %d, %s from (%d+%dpx, %d+%dpx) by (%d, %d):", seed, width, height,
             gMap.loopX ? " looping across" : "", gMap.loopY ? " looping down" : "", gChipSize,
             kind == 0   ? "the player"
             : kind == 1 ? "a follower"
                         : "an event",
             walker.x, walker.pixelOffsetX, walker.y, walker.pixelOffsetY, dx, dy);
    const model::Scene scene = model::CaptureScene();
    const model::Walker before = model::CaptureWalker(walker);
    model::WalkEnd want = model::Walk(scene, before, gMap.scrollX, gMap.scrollY, dx, dy);
    // The pixels moved, which the moving flag reads the next frame: the
    // drawn position's change over the whole walk, a quarter pixel a unit.
    const int64_t movedX = (want.walker.drawX - before.drawX) / 4;
    const int64_t movedY = (want.walker.drawY - before.drawY) / 4;
    walkBy(walker, dx, dy);
    if (walker.pixelMovedX != movedX || walker.pixelMovedY != movedY) {
      ++tally.movedDiffers;
      tally.disagreements.push_back(start + Text(" moved (%d, %d) px, model (%" PRId64 ", %" PRId64 ")",
                                                 walker.pixelMovedX, walker.pixelMovedY, movedX, movedY));
    }
    if (!playerWalks) {
      // An event or a follower is drawn once the frame has brought it onto
      // the map.
      walker.WrapCellsIntoLoopingMap();
      model::WrapOntoMap(scene, want.walker);
    }
    ++tally.walks;
    if (model::OnScreenY(scene, model::ScreenY(scene, want.walker.drawY, want.scrollY))) ++tally.screenYCompared;
    const ProgramEnd end = EndOf(walker);
    if (!Disagreement(scene, end, want, Screens::NOT_AT_ALL).empty()) ++tally.cellsDiffer;
    if (end.screenX != model::ScreenX(scene, want.walker.drawX, want.scrollX)) ++tally.screenXDiffers;
    const int64_t screenY = model::ScreenY(scene, want.walker.drawY, want.scrollY);
    if (model::OnScreenY(scene, screenY) && end.screenY != screenY) ++tally.screenYDiffers;
    // Past an unblocked lap the drawn position moves by the walk less its
    // whole laps, so the camera may stand whole map spans from the plain
    // walk's: the screen place is taken round the map.
    const bool pastALap = (gMap.loopX && std::llabs(int64_t{dx}) > columns * half) ||
                          (gMap.loopY && std::llabs(int64_t{dy}) > rows * half);
    const std::string text = Disagreement(scene, end, want, pastALap ? Screens::ROUND_THE_MAP : Screens::AS_THEY_ARE);
    if (!text.empty()) tally.disagreements.push_back(start + text);
  }

  static Tally WalkSeeds(const WalkBy& walkBy) {
    Tally tally;
    for (uint32_t seed = 1; seed <= RANDOM_WALKS; ++seed) WalkRandomly(seed, walkBy, tally);
    return tally;
  }

  static constexpr uint32_t RANDOM_WALKS = 3000;
};

TEST_F(PixelWalkModel, TheWalkOnRandomSmallMapsEndsWhereThePlainWalkDoes) {
  const Tally tally = WalkSeeds(ProgramWalk);
  // Most walks end where the screen's height check applies.
  EXPECT_GT(tally.screenYCompared, tally.walks * 3 / 4);
  EXPECT_EQ(tally.disagreements.size(), 0u) << "of " << tally.walks << " walks";
  for (size_t i = 0; i < std::min<size_t>(tally.disagreements.size(), 12); ++i) ADD_FAILURE() << tally.disagreements[i];
}

// Planted: a walk that steps through every other figure is told apart from
// the plain walk on the same seeds, and so are one that ends a cell short
// after a lap across, one that draws the figure a pixel right and down, and
// one whose pixels moved leave out the whole laps, as its drawn move does
// (a walk of whole laps then reads as no move).
TEST_F(PixelWalkModel, AWrongWalkIsToldApart) {
  const WalkBy throughFigures = [](Game_Character& walker, int32_t dx, int32_t dy) {
    std::vector<Game_Character*> others{&gPlayer};
    for (Game_Event& event : gMap.events) others.push_back(&event);
    std::erase(others, &walker);
    std::vector<uint8_t> kept;
    for (Game_Character* other : others) kept.push_back(std::exchange(other->through, uint8_t{1}));
    walker.MoveByPixels(dx, dy);
    for (size_t i = 0; i < others.size(); ++i) others[i]->through = kept[i];
  };
  const Tally plain = WalkSeeds(ProgramWalk);
  EXPECT_GT(WalkSeeds(throughFigures).cellsDiffer, plain.cellsDiffer + 20);
  const WalkBy oneCellShort = [](Game_Character& walker, int32_t dx, int32_t dy) {
    walker.MoveByPixels(dx, dy);
    if (gMap.loopX && std::llabs(dx) > int64_t{gMap.GetWidth()} * gChipSize) --walker.x;
  };
  EXPECT_GT(WalkSeeds(oneCellShort).cellsDiffer, plain.cellsDiffer + 20);
  const WalkBy drawnAPixelRightAndDown = [](Game_Character& walker, int32_t dx, int32_t dy) {
    walker.MoveByPixels(dx, dy);
    walker.drawX += 4;
    walker.drawY += 4;
  };
  const Tally drawnOff = WalkSeeds(drawnAPixelRightAndDown);
  EXPECT_GT(drawnOff.screenXDiffers, plain.screenXDiffers + 20);
  EXPECT_GT(drawnOff.screenYDiffers, plain.screenYDiffers + 20);
  EXPECT_GT(WalkSeeds(map_test::MoveByPixelsCountedAsDrawn).movedDiffers, plain.movedDiffers + 20);
}

// Walks past a lap or past the cell hold: the program's walk ends on the
// whole walk's cell, worked in 64 bits and taken round the map, and the
// figure is drawn where the whole walk draws it.
struct LongWalk {
  const char* name;
  int32_t width, height;
  bool loopX, loopY;
  int32_t chip;
  bool player;
  int32_t startX, startY;
  int32_t dx, dy;
  // The walk is taken once a frame this many frames, the player's frame
  // run after each. The frame moves a figure still on its way to its cell
  // on its own, which the whole walk leaves aside: over frames the cell and
  // the offset are compared.
  int32_t frames;
  // When not 0, the player is first sent to this tile X by the party's
  // variable, as an event sends it.
  int32_t sentToTileX;
  // Figures worked out by hand, NONE where not given: the walked axis's end
  // cell taken round the map, the screen X and Y.
  int64_t cellAround, screenX, screenY;
};

// The row's name where a test names its parameter.
void PrintTo(const LongWalk& walk, std::ostream* out) { *out << walk.name; }

constexpr int64_t NONE = INT64_MIN;
constexpr int32_t STRIP = MAP_MAX_SIDE - 1;

// The whole walk on a map where nothing stops it: a cell every half chip
// passed, the rest in the offset.
void WalkWhole(const model::Scene& scene, model::Walker& walker, int32_t dx, int32_t dy) {
  auto axis = [half = scene.chip / 2](int64_t& cell, int64_t& offset, int64_t& drawn, int64_t delta) {
    cell += FloorDiv(offset + delta, half);
    offset = FloorMod(offset + delta, half);
    drawn += 4 * delta;
  };
  axis(walker.figure.x, walker.offsetX, walker.drawX, dx);
  axis(walker.figure.y, walker.offsetY, walker.drawY, dy);
}

constexpr LongWalk LONG_WALKS[] = {
    {"ThePlayerTheLongestMoveRight", 5, 5, true, true, 32, true, 4, 4, INT32_MAX, 0, 1, 0, NONE, NONE, NONE},
    {"ThePlayerTheLongestMoveLeft", 5, 5, true, true, 32, true, 4, 4, INT32_MIN, 0, 1, 0, NONE, NONE, NONE},
    {"ThePlayerTwoBillionDown", 5, 5, true, true, 32, true, 4, 4, 0, 1999999999, 1, 0, NONE, NONE, NONE},
    {"ThePlayerTheLongestMoveUp", 5, 5, true, true, 32, true, 4, 4, 0, INT32_MIN + 1, 1, 0, NONE, NONE, NONE},
    {"ThePlayerTwoBillionRightStaysCentred", 20, 15, true, true, 32, true, 18, 14, 2000000000, 0, 1, 0, NONE, 320,
     NONE},
    {"ThePlayerPastTheHoldRight", 3, 100, true, false, 32, true, 0, 10, 2000000000, 0, 1, 0, 2, NONE, NONE},
    {"ThePlayerPastTheHoldLeft", 3, 100, true, false, 32, true, 0, 10, -2000000000, 0, 1, 0, 4, NONE, NONE},
    {"ThePlayerPastTheHoldFromCell40", 1000, 3, true, false, 32, true, 40, 2, 1999999999, 0, 1, 0, 39, NONE, NONE},
    {"AnEventPastTheHoldDown", 100, 3, false, true, 32, false, 10, 0, 0, 2000000000, 1, 0, 2, NONE, NONE},
    {"AnEventTheLongestMoveLeftChipsOf16", 7, 2, true, false, 16, false, 3, 1, INT32_MIN, 0, 1, 0, NONE, NONE, NONE},
    {"AnEventFromNearTheHoldAcrossIt", 3, 1, true, false, 32, false, 16777200, 0, 1000, 0, 1, 0, NONE, NONE, NONE},
    {"ThePlayerOnAMapLoopingDownShorterThanTheScreen", 20, 3, false, true, 32, true, 20, 2, 1, 0, 1, 0, NONE, NONE,
     160},
    {"ThePlayerPastTheEndOfTheLongestStrip", STRIP, 2, true, true, 32, true, 0, 2, 3, 0, 40, -16777217, NONE, NONE,
     NONE},
};

class PixelWalkPastALap : public MapTest, public testing::WithParamInterface<LongWalk> {};

TEST_P(PixelWalkPastALap, EndsOnTheWholeWalksCellRoundTheMap) {
  const LongWalk& c = GetParam();
  gChipSize = c.chip;
  MakeMap(std::min(c.width, 1000), std::min(c.height, 1000));
  // A strip too long to hold its tiles here: the walker goes through.
  const bool strip = c.width > 1000 || c.height > 1000;
  gMap.mapData.header.width = c.width;
  gMap.mapData.header.height = c.height;
  gMap.loopX = c.loopX;
  gMap.loopY = c.loopY;
  gPlayer.through = 1;
  // The tiles were last drawn from the row above the screen.
  gSceneState.rowDrawState[1] = -1;
  Game_Character& walker = c.player ? static_cast<Game_Character&>(gPlayer) : AddEvent(1, 0, 0);
  Place(walker, c.startX, c.startY);
  walker.through = strip;
  gPlayer.CenterScrollOn(gPlayer.x, gPlayer.y);
  if (c.sentToTileX != 0) {
    gVariables.SetNumber(VAR_ID_PARTY_INFO_BASE, c.sentToTileX);
    gPlayer.UpdateMovePhase();
  }
  const model::Scene scene = model::CaptureScene();
  model::WalkEnd want{model::CaptureWalker(walker), gMap.scrollX, gMap.scrollY};
  std::string reported;
  int failures = 0;
  for (int32_t frame = 1; frame <= c.frames; ++frame) {
    const int64_t fromX = want.walker.drawX;
    const int64_t fromY = want.walker.drawY;
    WalkWhole(scene, want.walker, c.dx, c.dy);
    if (c.player) model::FollowCamera(scene, fromX, fromY, want);
    walker.MoveByPixels(c.dx, c.dy);
    if (!c.player) {
      walker.WrapCellsIntoLoopingMap();
      model::WrapOntoMap(scene, want.walker);
    } else if (c.frames > 1) {
      gPlayer.UpdateMovePhase();
    }
    // Each new disagreement once, the first few.
    const std::string text =
        Disagreement(scene, EndOf(walker), want, c.frames == 1 ? Screens::ROUND_THE_MAP : Screens::NOT_AT_ALL);
    if (!text.empty() && text != reported) {
      ADD_FAILURE() << "frame " << frame << ":" << text;
      reported = text;
      if (++failures == 3) break;
    }
  }
  // The figures worked out by hand, the model's and the program's.
  const int64_t cell =
      c.dx != 0 ? model::AroundX(scene, want.walker.figure.x) : model::AroundY(scene, want.walker.figure.y);
  if (c.cellAround != NONE) {
    EXPECT_EQ(cell, c.cellAround);
  }
  if (c.screenX != NONE) {
    EXPECT_EQ(model::ScreenX(scene, want.walker.drawX, want.scrollX), c.screenX);
    EXPECT_EQ(walker.GetScreenX(true), c.screenX);
  }
  if (c.screenY != NONE) {
    EXPECT_EQ(model::ScreenY(scene, want.walker.drawY, want.scrollY), c.screenY);
    EXPECT_EQ(walker.GetScreenY(true), c.screenY);
  }
}

INSTANTIATE_TEST_SUITE_P(LongWalks, PixelWalkPastALap, testing::ValuesIn(LONG_WALKS),
                         [](const testing::TestParamInfo<LongWalk>& info) { return std::string(info.param.name); });

// Planted: the check tells the hold's remainder from the whole walk's cell,
// and a screen place a pixel off, on the walk of 2,000,000,000 pixels across
// a 3 x 100 map looping across (cell 2 of 6; the hold's 16,777,216 is cell
// 4); a screen X a map width off is the same place round the map.
TEST_F(PixelWalkModel, TheLongWalkCheckTellsTheHoldsRemainderApart) {
  MakeMap(3, 100);
  gMap.loopX = 1;
  Place(gPlayer, 0, 10);
  gPlayer.CenterScrollOn(0, 10);
  const model::Scene scene = model::CaptureScene();
  model::WalkEnd want{model::CaptureWalker(gPlayer), gMap.scrollX, gMap.scrollY};
  WalkWhole(scene, want.walker, 2000000000, 0);
  model::FollowCamera(scene, gPlayer.drawX, gPlayer.drawY, want);
  const int64_t screenX = model::ScreenX(scene, want.walker.drawX, want.scrollX);
  const int64_t screenY = model::ScreenY(scene, want.walker.drawY, want.scrollY);
  const int64_t mapWidth = 3 * gChipSize;
  const struct {
    ProgramEnd end;
    bool agrees;
  } cases[] = {
      {{125000000, 10, 0, 0, screenX, screenY}, true},
      {{125000000 - 6, 10, 0, 0, screenX - mapWidth, screenY}, true},
      {{CHARACTER_CELL_LIMIT, 10, 0, 0, screenX, screenY}, false},
      {{125000000, 10, 0, 0, screenX + 1, screenY}, false},
      {{125000000, 10, 0, 0, screenX, screenY - 1}, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Disagreement(scene, c.end, want, Screens::ROUND_THE_MAP).empty(), c.agrees)
        << c.end.x << ", " << c.end.screenX << ", " << c.end.screenY;
  }
}

}  // namespace

// The map object's timed changes (scroll command, shake, zoom) and its save
// section: round trips, more and fewer events than the map, damaged counts.
#include "data/SaveStream.h"
#include "map/MapPictureLink.h"
#include "map/MapTestSupport.h"
#include "presentation/PictureMapLink.h"

namespace {

using map_test::MapTest;
using map_test::Route;
using Bytes = std::vector<uint8_t>;

class MapObject : public MapTest {
 protected:
  static Bytes Save() {
    SaveStream stream;
    stream.StartMeasuring();
    gMap.SaveState(stream, gSystem);
    stream.StartWriting(stream.Position());
    gMap.SaveState(stream, gSystem);
    return stream.TakeBuffer();
  }
  static bool Load(Game_Map& map, const Bytes& bytes, int16_t version = SAVE_FORMAT_VERSION) {
    SaveStream stream;
    stream.StartReading(bytes, 0, version);
    return map.LoadState(stream, false) && !stream.HasOverrun();
  }
};

TEST_F(MapObject, ScrollCommandTimings) {
  MakeMap(60, 40);
  struct Case {
    const char* name;
    int32_t dx, dy, speed;
    int32_t stepX, stepY;
    int framesToArrive;
  } cases[] = {
      {"speed_8_in_one_frame", 1000, 600, 8, 54879, 19756, 1},
      {"speed_0_two_quarters_on_a_straight_line", 100, 0, 0, 2, 1, 50},
      {"speed_0_diagonal_at_least_one_per_axis", 30, 40, 0, 1, 1, 40},
      {"speed_3_doubles_per_level", -64, 0, 3, 16, 1, 4},
      {"no_distance_takes_one_step", 0, 0, 5, 1, 1, 0},
  };
  for (const Case& c : cases) {
    gMap.scrollX = gMap.scrollY = 200;
    gMap.StartScroll(c.dx, c.dy, c.speed);
    EXPECT_EQ(gMap.scrollStepX, c.stepX) << c.name;
    EXPECT_EQ(gMap.scrollStepY, c.stepY) << c.name;
    int frames = 0;
    while (gMap.IsScrolling() && frames < 1000) {
      gMap.Update();
      ++frames;
    }
    EXPECT_EQ(frames, c.framesToArrive) << c.name;
    EXPECT_EQ(gMap.scrollX, 200 + c.dx) << c.name;
    EXPECT_EQ(gMap.scrollY, 200 + c.dy) << c.name;
  }
}

TEST_F(MapObject, ScrollStaysOnTheMapUnlessItLoops) {
  MakeMap(30, 20);
  gMap.ScrollRight(100000);
  EXPECT_EQ(gMap.scrollX, (30 * 32 - 640) * 4);
  gMap.ScrollUp(10);
  EXPECT_EQ(gMap.scrollY, 0);
  gMap.loopY = 1;
  gMap.ScrollUp(10);
  EXPECT_EQ(gMap.scrollY, 20 * 32 * 4 - 10);
}

TEST_F(MapObject, AnEndlessShakeRunsUntilStoppedThenToItsZeroCrossing) {
  // Strength 2^1, speed 2^1: 2 * 2 * 64 / 10 = 25 per frame, turning at 256.
  gMap.StartShake(1, 1, 1, 99999);
  EXPECT_EQ(gMap.shake[1].left, 100000);
  int32_t highest = 0;
  for (int i = 0; i < 500; ++i) {
    gMap.Update();
    highest = std::max(highest, gMap.shake[1].phase);
  }
  EXPECT_EQ(gMap.shake[1].left, 100000);
  EXPECT_EQ(highest, 275);
  EXPECT_EQ(gMap.shakeOffsetX, 32 * gMap.shake[1].phase / 2048);
  gMap.StopShake();
  int frames = 0;
  const int32_t sign = gMap.shake[1].phase > 0 ? 1 : -1;
  while (gMap.shake[1].phase != 0 && frames < 100) {
    EXPECT_GE(sign * gMap.shake[1].phase, 0);
    gMap.Update();
    ++frames;
  }
  EXPECT_LT(frames, 25);
  // Huge command values stay within the arithmetic.
  gMap.StartShake(40, 40, 0, 2000000000);
  for (int i = 0; i < 10; ++i) gMap.Update();
  EXPECT_GT(gMap.shake[0].left, 0);
}

TEST_F(MapObject, ZoomInterpolatesAndCarriesOverTheCurrentValue) {
  gMap.StartZoom(320, 240, 200, 10);
  for (int i = 0; i < 5; ++i) gMap.Update();
  EXPECT_EQ(gMap.zoomPercent, 150);
  EXPECT_EQ(gMap.zoomX, 320);
  // A new zoom starts from the current percent and centre.
  gMap.StartZoom(0, 0, 100, 4);
  EXPECT_EQ(gMap.zoom.start[MAP_ZOOM_PERCENT], 150);
  EXPECT_EQ(gMap.zoom.start[MAP_ZOOM_X], 320);
  gMap.Update();
  // 100 - 3 * (100 - 150) / 4, truncated toward zero.
  EXPECT_EQ(gMap.zoomPercent, 137);
  for (int i = 0; i < 3; ++i) gMap.Update();
  EXPECT_EQ(gMap.zoomPercent, 100);
  // A save can hold frames left without a total: no division by 0.
  gMap.zoom.left = 3;
  gMap.zoom.total = 0;
  gMap.Update();
  EXPECT_EQ(gMap.zoom.left, 2);
}

TEST_F(MapObject, SaveSectionRoundTripIsByteExact) {
  MakeMap(4, 3);
  gMap.mapData.SetTile(1, 3, 2, 123);
  gMap.scrollX = 40;
  gMap.baseTileImage = "MapChip/base.png";
  gMap.autoTileImages[30] = "MapChip/auto30.png";
  Game_Event& event = AddEvent(7, 2, 3);
  event.SetOverlayGraphic("over.png", 2);
  event.SetMoveRoute(Route({map_test::Step(2)}, Game_MoveRoute::OPTION_REPEAT));
  event.flashCycle = 9;
  AddEvent(8, 5, 1);
  gMap.StartZoom(10, 20, 150, 30);
  const Bytes saved = Save();

  Game_Map loaded;
  ASSERT_TRUE(Load(loaded, saved));
  EXPECT_EQ(loaded.mapData.layers, gMap.mapData.layers);
  EXPECT_EQ(loaded.events.size(), 2u);
  EXPECT_EQ(loaded.events[0].overlayNames, gMap.events[0].overlayNames);
  EXPECT_EQ(loaded.events[0].route, gMap.events[0].route);
  EXPECT_EQ(loaded.zoom.target[MAP_ZOOM_PERCENT], 150);
  gMap = std::move(loaded);
  EXPECT_EQ(Save(), saved);
}

TEST_F(MapObject, EventsOfTheSaveAndOfTheMapDiffer) {
  AddEvent(1, 2, 2);
  AddEvent(2, 4, 4);
  const Bytes twoEvents = Save();
  // The map now has three events: the third keeps its state from the file.
  AddEvent(3, 6, 6);
  Game_Map larger = std::move(gMap);
  ASSERT_TRUE(Load(larger, twoEvents));
  ASSERT_EQ(larger.events.size(), 3u);
  EXPECT_EQ(larger.events[2].x, 6);
  // A map with one event takes a default event for the second.
  Game_Map smaller;
  smaller.events.emplace_back();
  ASSERT_TRUE(Load(smaller, twoEvents));
  ASSERT_EQ(smaller.events.size(), 2u);
  EXPECT_EQ(smaller.events[1].x, 4);
}

TEST_F(MapObject, DamagedSectionsStopBeforeTheyAllocate) {
  AddEvent(1, 2, 2);
  const Bytes saved = Save();
  for (size_t cut : {size_t{3}, size_t{30}, saved.size() / 2, saved.size() - 1}) {
    Game_Map map;
    EXPECT_FALSE(Load(map, Bytes(saved.begin(), saved.begin() + static_cast<std::ptrdiff_t>(cut)))) << cut;
  }
  // A layer size or an event count that the bytes cannot hold.
  Bytes huge = saved;
  huge[12] = 0xFF;
  huge[13] = 0x0F;
  Game_Map map;
  EXPECT_FALSE(Load(map, huge));
}

// The map reader's side limit holds for a saved map too.
TEST_F(MapObject, SavedSidesPastTheLimitAreDamaged) {
  const struct {
    int32_t width, height;
    bool accepted;
  } cases[] = {{MAP_MAX_SIDE, 0, true},      {0, MAP_MAX_SIDE, true}, {MAP_MAX_SIDE + 1, 0, false},
               {0, MAP_MAX_SIDE + 1, false}, {1 << 30, 0, false},     {0, INT32_MAX, false}};
  for (const auto& c : cases) {
    MakeMap(c.width, c.height);
    const Bytes saved = Save();
    Game_Map map;
    EXPECT_EQ(Load(map, saved), c.accepted) << c.width << " x " << c.height;
    if (c.accepted) {
      EXPECT_EQ(map.GetWidth(), c.width);
    }
  }
}

TEST_F(MapObject, ProductsOfAHugeSideAreHeld) {
  // Widths no map file gives any more, set by hand: the pictures' map width,
  // the placement's last cell and the pixel move's cut are held at the int32
  // range's end. First a map without rows.
  InstallMapPictureLink();
  MakeMap(1 << 30, 0);
  EXPECT_EQ(GetPictureMapLink().widthPixels(), INT32_MAX);
  Game_Event& event = AddEvent(1, 0, 0);
  event.SetPosition(4, 4, 1);
  EXPECT_EQ(Reports().size(), 1u);
  EXPECT_EQ(event.x, 4);
  // Then a long side over a small map's layers, which the move stays on.
  MakeMap(10, 10);
  gMap.mapData.header.width = 1 << 24;
  Place(event, 4, 4);
  event.MoveByPixels(12, 0);
  EXPECT_EQ(event.drawX, (4 * 16 + 12) * 4);  // quarter pixels: four half cells and 12 pixels
}

TEST_F(MapObject, OlderSavesKeepWhatTheyDidNotStore) {
  AddEvent(1, 2, 2).ChangeOpacityOffset(-50, 0);
  // Version 130: the character's items up to the flash; the map's zoom too.
  SaveStream stream;
  Game_Character character;
  character.opacityOffset.target[0] = 11;
  stream.StartMeasuring();
  gMap.events[0].SaveState(stream);
  stream.StartWriting(stream.Position());
  gMap.events[0].SaveState(stream);
  Bytes bytes = stream.TakeBuffer();
  stream.StartReading(bytes, 0, 130);
  ASSERT_TRUE(character.LoadState(stream));
  EXPECT_EQ(character.opacityOffset.target[0], 11);
  EXPECT_EQ(character.x, 2);
}

TEST_F(MapObject, PicturesAndCommandsSeeTheMap) {
  InstallMapPictureLink();
  gMap.scrollX = 41;
  gMap.scrollY = -7;
  EXPECT_EQ(PictureMapId(), map_test::MAP_ID);
  EXPECT_EQ(PictureMapScrollX(), 10);
  EXPECT_EQ(PictureMapScrollY(), -1);
  EXPECT_EQ(GetPictureMapLink().widthPixels(), 10 * 32);
  // An event covers its own column and the one to its right.
  AddEvent(1, 4, 6);
  AddEvent(2, 8, 6, false);
  EXPECT_FALSE(IsPositionFreeOfEvents(4, 6));
  EXPECT_FALSE(IsPositionFreeOfEvents(5, 6));
  EXPECT_TRUE(IsPositionFreeOfEvents(3, 6));
  EXPECT_TRUE(IsPositionFreeOfEvents(4, 5));
  EXPECT_TRUE(IsPositionFreeOfEvents(8, 6));
  gMap.events[0].tallCollision = 1;
  EXPECT_FALSE(IsPositionFreeOfEvents(4, 5));
}

}  // namespace

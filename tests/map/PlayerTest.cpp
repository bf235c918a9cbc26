// The player: its two phases, the confirm and touch triggers, the follower
// trail, the camera and the player's save section.
#include "map/MapTestSupport.h"

#include "core/input/InputState.h"
#include "data/SaveStream.h"

namespace {

using map_test::MapTest;

class Player : public MapTest {
 protected:
  void SetUp() override {
    MapTest::SetUp();
    gPlayer.stepSize = 2;
    for (Game_Character& follower : gPlayer.followers) follower.stepSize = 2;
    Place(gPlayer, 4, 4);
  }
  void TearDown() override {
    InstallMapEventLinks(MapEventLinks());
    MapTest::TearDown();
  }

  // An event with commands, trigger and graphic (or none) at cell (x, y).
  static Game_Event& Trigger(int32_t id, int32_t x, int32_t y, int32_t trigger, bool graphic) {
    Game_Event& event = AddEvent(id, x, y, graphic);
    event.trigger = trigger;
    event.activePage = -1;
    event.commands.resize(2);
    return event;
  }

  // One frame as the frame loop runs it for new data.
  static void Frame(int32_t heldDir = 0, bool confirm = false) {
    gPlayer.UpdateMovePhase();
    gInputState.dir4Held = gInputState.dir8Held = heldDir;
    gInputState.confirmPressed = confirm;
    gPlayer.UpdateInputPhase();
    gInputState.dir4Held = gInputState.dir8Held = 0;
    gInputState.confirmPressed = 0;
  }
};

struct ConfirmCase {
  const char* name;
  int32_t eventX, eventY;
  bool graphic;
  bool counter;  // a counter tile on the faced cell
  bool expected;
};

TEST_F(Player, TheConfirmKeyStartsTheEventInFrontOnTheCellOrAcrossACounter) {
  // The player on (4, 4) faces down: the faced cell is (4, 6).
  const ConfirmCase cases[] = {
      {"event_in_front", 4, 6, true, false, true},
      {"event_half_a_tile_aside", 5, 6, true, false, true},
      {"event_two_cells_aside", 6, 6, true, false, false},
      {"walk_onto_event_in_front", 4, 6, false, false, false},
      {"walk_onto_event_under_the_player", 4, 4, false, false, true},
      {"beyond_a_counter", 4, 8, true, true, true},
      {"beyond_no_counter", 4, 8, true, false, false},
  };
  for (const ConfirmCase& c : cases) {
    MakeMap(10, 10);
    gMap.events.clear();
    if (c.counter) PutTile(0, 2, 3, 2, TILE_FLAG_COUNTER | TILE_FLAG_SIDES);
    Game_Event& event = Trigger(1, c.eventX, c.eventY, EVENT_TRIGGER_CONFIRM_KEY, c.graphic);
    gPlayer.direction = DIR_DOWN;
    Frame(0, true);
    EXPECT_EQ(event.startRequested != 0, c.expected) << c.name;
  }
}

TEST_F(Player, KeysThatMayNotMoveThePlayerAreIgnoredAndDiagonalsStraighten) {
  gBasicData.options[BASIC_OPTION_EIGHT_DIRECTION_MOVES] = 8;
  gInputState.heroKeyEnabled[INPUT_ENABLE_RIGHT] = 0;
  Frame(DIR_DOWN_RIGHT);
  EXPECT_EQ(gPlayer.x, 4);
  EXPECT_EQ(gPlayer.y, 6);
  RunUntilStanding(gPlayer);
  Frame(DIR_RIGHT);
  EXPECT_EQ(gPlayer.x, 4);
  gInputState.heroKeyEnabled[INPUT_ENABLE_CONFIRM] = 0;
  Game_Event& event = Trigger(1, 4, 8, EVENT_TRIGGER_CONFIRM_KEY, true);
  Frame(0, true);
  EXPECT_FALSE(event.startRequested);
}

TEST_F(Player, APlayerTouchEventUnderTheWayStartsOnArrivalNotWhileCrossing) {
  gPlayer.stepSize = 1;
  Game_Event& event = Trigger(1, 4, 6, EVENT_TRIGGER_PLAYER_TOUCH, false);
  Frame(DIR_DOWN);  // to (4, 5): the event's cell is one row further
  int frames = 0;
  while (gPlayer.CheckMoving() && frames++ < 50) {
    Frame();
    EXPECT_FALSE(event.startRequested);
  }
  Frame(DIR_DOWN);  // to (4, 6), onto the event
  EXPECT_FALSE(event.startRequested);
  frames = 0;
  while (frames++ < 50) {
    Frame();
    if (!gPlayer.CheckMoving()) break;
    EXPECT_FALSE(event.startRequested);  // still gliding
  }
  EXPECT_TRUE(event.startRequested);
  // Standing on it does not start it again.
  event.ClearStartRequest();
  Frame();
  EXPECT_FALSE(event.startRequested);
}

TEST_F(Player, AStepIntoATouchEventStartsItAndTriggersWaitForAnIdleInterpreter) {
  Game_Event& event = Trigger(1, 4, 6, EVENT_TRIGGER_PLAYER_TOUCH, true);
  MapEventLinks busy;
  busy.mainInterpreterIdle = [] { return false; };
  InstallMapEventLinks(busy);
  EXPECT_FALSE(gPlayer.MoveWithTouch(DIR_DOWN, true));
  EXPECT_FALSE(event.startRequested);
  InstallMapEventLinks(MapEventLinks());
  EXPECT_FALSE(gPlayer.MoveWithTouch(DIR_DOWN, true));
  EXPECT_TRUE(event.startRequested);
}

struct FollowCase {
  int16_t spacing;
  int32_t expectedY;  // the first follower's row after the walk
};

TEST_F(Player, FollowersRepeatThePlayersStepsFromSpacingStepsAgo) {
  // Four steps down from (4, 0); the trail holds the steps newest first.
  const FollowCase cases[] = {{1, 6}, {3, 2}};
  for (const FollowCase& c : cases) {
    gSystem.followerSpacing = c.spacing;
    Place(gPlayer, 4, 0);
    gPlayer.GatherParty();
    for (int step = 0; step < 4; ++step) {
      Frame(DIR_DOWN);
      RunUntilStanding(gPlayer);
    }
    Frame();
    EXPECT_EQ(gPlayer.y, 8) << c.spacing;
    EXPECT_EQ(gPlayer.followers[0].y, c.expectedY) << c.spacing;
    EXPECT_EQ(gPlayer.followers[0].x, 4) << c.spacing;
    EXPECT_EQ(gPlayer.followTrail.size(), 100u) << c.spacing;
  }
}

TEST_F(Player, StepCopyModeMovesEveryFollowerWithThePlayer) {
  gPlayer.GatherParty();
  gPlayer.stepCopyMode = 1;
  Frame(DIR_RIGHT);
  Frame();  // followers step in the move phase after the player's step
  for (const Game_Character& follower : gPlayer.followers) EXPECT_EQ(follower.x, 6);
  EXPECT_EQ(gPlayer.copiedStepDirection, DIR_RIGHT);
  EXPECT_EQ(gPlayer.followTrail.size(), 100u);
}

TEST_F(Player, PixelTrailsStayBoundedWhateverTheSpacing) {
  for (const int16_t spacing : {int16_t{2}, int16_t{-3}}) {
    gSystem.followerSpacing = spacing;
    gPlayer.GatherParty();
    for (int frame = 0; frame < 100; ++frame) {
      gPlayer.RecordPixelMove(1, 0);
      gPlayer.UpdateFollowers();
    }
    EXPECT_LE(gPlayer.pixelTrailX.size(), static_cast<size_t>(18 * std::max<int>(0, spacing) + 1)) << spacing;
  }
}

TEST_F(Player, CentringScrollsToTheCellAndStaysOnTheMap) {
  MakeMap(40, 30);
  gPlayer.CenterScrollOn(40, 30);
  // (2 * 40 + 2) * 32 - 2 * 640 = 1344 quarter pixels.
  EXPECT_EQ(gMap.scrollX, 1344);
  EXPECT_EQ(gMap.scrollY, (2 * 30 + 2) * 32 - 2 * 480);
  gPlayer.CenterScrollOn(78, 58);
  EXPECT_EQ(gMap.scrollX, (40 * 32 - 640) * 4);
  // A map smaller than the screen never scrolls.
  MakeMap(10, 8);
  gPlayer.CenterScrollOn(18, 14);
  EXPECT_EQ(gMap.scrollX, 0);
  EXPECT_EQ(gMap.scrollY, 0);
}

// The camera follows the player's moves by pixels once the player is past
// the screen's centre line ((640 - 32) * 2 quarter pixels from the scroll);
// an event's moves and the player's under a locked scroll leave it.
TEST_F(Player, PixelMovesPastTheCentreLineCarryTheCamera) {
  MakeMap(40, 30);
  Place(gPlayer, 19, 7);
  Game_Event& event = AddEvent(1, 25, 7);
  event.MoveByPixels(4, 0);
  EXPECT_EQ(gMap.scrollX, 0);
  gSystem.scrollLocked = 1;
  gPlayer.MoveByPixels(4, 0);
  EXPECT_EQ(gMap.scrollX, 0);
  gSystem.scrollLocked = 0;
  gPlayer.MoveByPixels(4, 0);
  EXPECT_EQ(gMap.scrollX, 16);
  // Moving back while still right of the line leaves the camera.
  gPlayer.MoveByPixels(-4, 0);
  EXPECT_EQ(gMap.scrollX, 16);
}

SaveStream Saved(int32_t followerCount) {
  SaveStream stream;
  for (int pass = 0; pass < 2; ++pass) {
    if (pass == 0) {
      stream.StartMeasuring();
    } else {
      stream.StartWriting(stream.Position());
    }
    gPlayer.Game_Character::SaveState(stream);
    stream.WriteInt32(followerCount);
    for (int32_t i = 0; i < std::max(0, followerCount); ++i)
      gPlayer.followers[static_cast<size_t>(i % 5)].SaveState(stream);
    stream.WriteByte(1);
    stream.WriteByte(0);
    stream.WriteInt32(2);
    stream.WriteInt32(DIR_UP);
    stream.WriteInt32(DIR_LEFT);
    stream.WriteInt32(1);
    stream.WriteInt32(3);
    stream.WriteInt32(-4);
  }
  std::vector<uint8_t> bytes = stream.TakeBuffer();
  SaveStream reader;
  reader.StartReading(std::move(bytes), 0, SAVE_FORMAT_VERSION);
  return reader;
}

TEST_F(Player, TheSaveSectionRoundTripsAndOddFollowerCountsStayInTheParty) {
  gPlayer.followers[1].x = 12;
  gPlayer.stepCopyMode = 1;
  gPlayer.GatherParty();
  gPlayer.RecordPixelMove(5, 6);
  SaveStream stream;
  stream.StartMeasuring();
  gPlayer.SaveState(stream);
  stream.StartWriting(stream.Position());
  gPlayer.SaveState(stream);
  SaveStream reader;
  reader.StartReading(stream.TakeBuffer(), 0, SAVE_FORMAT_VERSION);
  Game_Player loaded;
  ASSERT_TRUE(loaded.LoadState(reader));
  EXPECT_EQ(loaded.followers[1].x, 4);
  EXPECT_EQ(loaded.stepCopyMode, 1);
  EXPECT_EQ(loaded.followTrail.size(), 100u);
  EXPECT_EQ(loaded.pixelTrailX, std::vector<int32_t>{5});
  EXPECT_EQ(loaded.pixelTrailY, std::vector<int32_t>{6});
  EXPECT_EQ(reader.Position(), reader.End());

  for (const int32_t count : {3, 7}) {
    SaveStream odd = Saved(count);
    Game_Player party;
    ASSERT_TRUE(party.LoadState(odd)) << count;
    EXPECT_EQ(party.followTrail, (std::vector<int32_t>{DIR_UP, DIR_LEFT})) << count;
    EXPECT_EQ(party.pixelTrailY, std::vector<int32_t>{-4}) << count;
    EXPECT_EQ(odd.Position(), odd.End()) << count;
  }
  SaveStream negative = Saved(-1);
  Game_Player damaged;
  EXPECT_FALSE(damaged.LoadState(negative));
  EXPECT_TRUE(negative.HasOverrun());
}

}  // namespace

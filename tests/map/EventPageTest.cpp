// Map events: the page choice and what a page applies, erasing, the trigger
// checks an event makes itself, autonomous movement and the parallel page.
#include "map/MapTestSupport.h"

#include "data/VariableIds.h"

namespace {

using map_test::MapTest;

using map_test::Page;
using map_test::Record;
using map_test::VARIABLE_0;

class EventPages : public MapTest {
 protected:
  void SetUp() override {
    MapTest::SetUp();
    gVariables.variableSets[0].assign(10, 0);
  }
  void TearDown() override {
    InstallMapEventLinks(MapEventLinks());
    MapTest::TearDown();
  }
  static Game_Event& Build(Game_MapEventData record) { return gMap.events.emplace_back(map_test::MAP_ID, record); }
};

TEST_F(EventPages, TheLastPageWhoseConditionsHoldShowsAndFallsBackAtTheNextRefresh) {
  Game_Event& event = Build(Record(1, 2, 3, {Page(-1, "first.png"), Page(1, "second.png")}));
  EXPECT_EQ(event.activePage, 0);
  EXPECT_EQ(event.graphicName, "first.png");
  EXPECT_EQ(event.x, 4);
  EXPECT_EQ(event.y, 6);
  gVariables.SetNumber(VARIABLE_0, 1);
  event.Refresh();
  EXPECT_EQ(event.activePage, 1);
  EXPECT_EQ(event.graphicName, "second.png");
  // A route changes the graphic; choosing the same page again keeps it.
  event.SetGraphic("changed.png");
  event.Refresh();
  EXPECT_EQ(event.graphicName, "changed.png");
  gVariables.SetNumber(VARIABLE_0, 0);
  event.Refresh();
  EXPECT_EQ(event.activePage, 0);
  EXPECT_EQ(event.graphicName, "first.png");
}

TEST_F(EventPages, APageAppliesItsSettingsAndNoPageLeavesABareEvent) {
  Game_EventPage page = Page(-1, "walker.png", EVENT_TRIGGER_PLAYER_TOUCH);
  page.graphic.options = {DIR_LEFT, 0, 128, 2};
  page.route.moveType = MOVE_TYPE_RANDOM;
  page.route.moveSpeed = 5;
  page.route.moveFrequency = 2;
  page.route.flags = 0x04 | 0x08 | 0x10 | 0x20;  // fixed direction, through, above all, tall
  page.options = {7, 1, 2};
  Game_Event& event = Build(Record(1, 1, 1, {page}));
  EXPECT_EQ(event.direction, DIR_LEFT);
  EXPECT_EQ(event.pattern, 0);
  EXPECT_EQ(event.opacity, 128);
  EXPECT_EQ(event.blendMode, 2);
  EXPECT_EQ(event.moveType, MOVE_TYPE_RANDOM);
  EXPECT_EQ(event.moveSpeed, 5);
  EXPECT_EQ(event.moveFrequency, 2);
  EXPECT_TRUE(event.directionFixed && event.through && event.aboveAll && event.tallCollision);
  EXPECT_EQ(event.trigger, EVENT_TRIGGER_PLAYER_TOUCH);
  EXPECT_EQ(event.extraBytes, (std::vector<uint8_t>{7, 1, 2}));
  EXPECT_EQ(event.GetTouchRange(false), 1);
  EXPECT_EQ(event.GetTouchRange(true), 2);
  EXPECT_EQ(event.commands.size(), 2u);

  // No page holds: no graphic, no trigger, no commands, nothing to start.
  Game_Event& hidden = Build(Record(2, 1, 1, {Page(5, "never.png")}));
  EXPECT_EQ(hidden.activePage, -1);
  EXPECT_TRUE(hidden.graphicName.empty());
  EXPECT_TRUE(hidden.through);
  EXPECT_EQ(hidden.RequestStart(), 0);
  EXPECT_FALSE(hidden.startRequested);
  EXPECT_EQ(hidden.GetTouchRange(false), 0);
}

TEST_F(EventPages, ARecordWithoutPagesKeepsNoPage) {
  Game_Event& event = Build(Record(1, 0, 0, {}));
  EXPECT_EQ(event.activePage, -1);
  EXPECT_EQ(event.x, 0);
  event.Update();
  EXPECT_EQ(event.activePage, -1);
}

TEST_F(EventPages, HalfTilePlacementMovesTheEventUpAndLeftByACell) {
  Game_EventPage page = Page(-1, "a.png");
  page.route.flags = 0x40 | 0x80;
  Game_Event& event = Build(Record(1, 0, 3, {page}));
  EXPECT_EQ(event.x, -1);
  EXPECT_EQ(event.y, 5);
  EXPECT_EQ(event.drawX, -64);
  EXPECT_EQ(event.drawY, 5 * 64);
}

// A record off the map is reported and held on its last cell; the half tile
// is taken from there, also for positions whose double passes 32 bits.
TEST_F(EventPages, HalfTilePlacementStartsFromTheHeldPosition) {
  Game_EventPage page = Page(-1, "a.png");
  page.route.flags = 0x40 | 0x80;
  for (const int32_t far : {10, 1 << 30, INT32_MAX}) {
    Game_Event& event = Build(Record(1, far, far, {page}));
    EXPECT_EQ(event.x, 17) << far;
    EXPECT_EQ(event.y, 17) << far;
    EXPECT_EQ(event.drawY, 17 * 64) << far;
    EXPECT_EQ(Reports().size(), 1u) << far;
  }
}

TEST_F(EventPages, EraseFadesThenErasesAndNeverGoesBelowZeroOpacity) {
  Game_Event& event = Build(Record(1, 1, 1, {Page(-1, "a.png")}));
  event.StartErase(0);
  EXPECT_EQ(event.opacity, 0);
  EXPECT_EQ(event.RequestStart(), 2);
  EXPECT_FALSE(event.startRequested);
  event.Update();
  EXPECT_TRUE(event.erased);
  EXPECT_EQ(event.activePage, -1);
  EXPECT_EQ(event.opacity, 0);

  Game_Event& fading = Build(Record(2, 3, 3, {Page(-1, "a.png")}));
  fading.StartErase(4);
  EXPECT_EQ(fading.opacity, 255);
  std::vector<int> seen;
  for (int frame = 0; frame < 7; ++frame) {
    fading.Update();
    seen.push_back(fading.opacity);
  }
  EXPECT_EQ(seen, (std::vector<int>{191, 127, 63, 0, 0, 0, 0}));
  EXPECT_TRUE(fading.erased);
  // A refresh cannot bring an erased event back.
  fading.Refresh();
  EXPECT_EQ(fading.activePage, -1);
}

TEST_F(EventPages, AnAutoRunPageRequestsItsStartEveryFrame) {
  Game_Event& event = Build(Record(1, 1, 1, {Page(-1, "", EVENT_TRIGGER_AUTO_RUN)}));
  EXPECT_TRUE(event.startRequested);
  event.ClearStartRequest();
  event.Update();
  EXPECT_TRUE(event.startRequested);
}

TEST_F(EventPages, AnEventTouchEventStartsWhenItStepsTowardThePlayerNotWhileStanding) {
  Place(gPlayer, 6, 4);
  Game_Event& event = Build(Record(1, 2, 2, {Page(-1, "a.png", EVENT_TRIGGER_EVENT_TOUCH)}));
  event.through = 0;
  event.Update();
  EXPECT_FALSE(event.startRequested);
  // The player blocks the step; the touch check on the target cell starts it.
  EXPECT_FALSE(event.MoveWithTouch(DIR_RIGHT, true));
  EXPECT_TRUE(event.startRequested);
  // A plain step checks nothing.
  event.ClearStartRequest();
  event.MoveRight(true);
  EXPECT_FALSE(event.startRequested);
}

TEST_F(EventPages, AGraphiclessEventTouchEventStartsWhenThePlayerStandsOnIt) {
  Place(gPlayer, 4, 4);
  Game_Event& event = Build(Record(1, 2, 2, {Page(-1, "", EVENT_TRIGGER_EVENT_TOUCH)}));
  EXPECT_TRUE(event.startRequested);
  event.ClearStartRequest();
  Place(gPlayer, 8, 4);
  event.Update();
  EXPECT_FALSE(event.startRequested);
}

TEST_F(EventPages, TriggersStayQuietWhileTheMainInterpreterRuns) {
  MapEventLinks links;
  links.mainInterpreterIdle = [] { return false; };
  InstallMapEventLinks(links);
  Place(gPlayer, 4, 4);
  Game_Event& event = Build(Record(1, 2, 2, {Page(-1, "", EVENT_TRIGGER_EVENT_TOUCH)}));
  EXPECT_FALSE(event.startRequested);
  // Nor does the event move on its own then.
  event.moveType = MOVE_TYPE_RANDOM;
  event.moveFrequency = 0;
  event.Update();
  EXPECT_FALSE(event.CheckMoving());
}

struct FakeRunner : MapEventRunner {
  static inline int starts = 0;
  static inline int updates = 0;
  static inline bool running = false;
  static inline int32_t startedPage = -1;
  bool IsRunning() const override { return running; }
  void Start(const Game_CommandList&, int32_t, int32_t page) override {
    ++starts;
    startedPage = page;
    running = true;
  }
  void Update() override {
    ++updates;
    running = updates % 3 != 0;  // the page's list ends every third frame
  }
};

TEST_F(EventPages, AParallelPageRunsItsOwnInterpreterAndRestartsItWhenItEnds) {
  FakeRunner::starts = FakeRunner::updates = 0;
  FakeRunner::running = false;
  FakeRunner::startedPage = -1;
  MapEventLinks links;
  links.makeEventRunner = []() -> std::unique_ptr<MapEventRunner> { return std::make_unique<FakeRunner>(); };
  InstallMapEventLinks(links);
  Game_Event& event = Build(Record(1, 1, 1, {Page(-1, "", EVENT_TRIGGER_PARALLEL)}));
  ASSERT_TRUE(event.ownInterpreter != nullptr);
  EXPECT_EQ(FakeRunner::starts, 0);
  for (int frame = 0; frame < 6; ++frame) event.Update();
  EXPECT_EQ(FakeRunner::updates, 6);
  EXPECT_EQ(FakeRunner::starts, 2);
  // Its lines are started as the page they are, for the count of their reports.
  EXPECT_EQ(FakeRunner::startedPage, 0);
  // The page goes: so does the interpreter.
  event.erased = 1;
  event.Refresh();
  EXPECT_EQ(event.ownInterpreter, nullptr);
}

TEST_F(EventPages, ACustomRouteStepsThroughTheTouchCheckARandomMoverWaitsForItsFrequency) {
  Place(gPlayer, 6, 4);
  Game_EventPage page = Page(-1, "a.png", EVENT_TRIGGER_EVENT_TOUCH);
  page.route.moveType = MOVE_TYPE_CUSTOM;
  page.route.moveFrequency = 0;
  page.route.commands = {map_test::Step(2)};  // right, toward the player
  Game_Event& event = Build(Record(1, 2, 2, {page}));
  event.through = 0;
  event.Update();
  EXPECT_TRUE(event.startRequested);

  Game_EventPage random = Page(-1, "a.png");
  random.route.moveType = MOVE_TYPE_RANDOM;
  random.route.moveFrequency = 1;
  Game_Event& mover = Build(Record(2, 0, 0, {random}));
  // Frequency 1 waits until the idle time passes 20 ticks.
  for (int frame = 0; frame < 20; ++frame) mover.Update();
  EXPECT_FALSE(mover.CheckMoving());
  EXPECT_EQ(mover.idleTime, 20);
}

}  // namespace

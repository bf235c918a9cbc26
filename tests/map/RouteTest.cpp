// The move-route runner: settings take effect in the frame they run, a
// movement ends the run, blocked steps retry or are skipped, repeating routes
// restart, forced routes give the page route back, and the argument pass.
#include "data/VariableIds.h"
#include "map/MapTestSupport.h"

namespace {

using map_test::MapTest;
using map_test::Route;
using map_test::Step;

constexpr uint8_t REPEAT = Game_MoveRoute::OPTION_REPEAT;
constexpr uint8_t SKIP = Game_MoveRoute::OPTION_SKIP_BLOCKED;

// Map self variable n of event 1 on the test map.
int32_t SelfVariable(int32_t n) { return VAR_ID_MAP_SELF_BASE + 10 + n; }

class Routes : public MapTest {};

TEST_F(Routes, SettingCodesAllTakeEffectInTheFrameTheRouteStarts) {
  Game_Event& event = AddEvent(1, 4, 4);
  event.SetMoveRoute(Route({Step(29, {5}), Step(30, {2}), Step(31, {200}), Step(32), Step(35), Step(36), Step(38),
                            Step(40), Step(45, {300}), Step(47, {0}), Step(49), Step(58, {6}),
                            Step(28, {SelfVariable(0), 9}), Step(42), Step(99)}));
  EXPECT_FALSE(event.IsMoveRouteActive());
  EXPECT_EQ(event.moveSpeed, 5);
  EXPECT_EQ(event.moveFrequency, 2);
  EXPECT_EQ(event.animationSpeed, 200);
  EXPECT_TRUE(event.stepAnimation);
  EXPECT_FALSE(event.walkAnimation);
  EXPECT_TRUE(event.directionFixed);
  EXPECT_TRUE(event.through);
  EXPECT_TRUE(event.aboveAll);
  EXPECT_EQ(event.opacity, 255);
  EXPECT_EQ(event.stepSize, 2);
  EXPECT_EQ(event.heightOffset, 6);
  EXPECT_EQ(gVariables.GetNumber(SelfVariable(0)), 9);
  EXPECT_TRUE(gMap.refreshRequested);
  // An animation speed past the table animates at the table's slowest.
  for (int i = 0; i < 100; ++i) event.Update();
}

TEST_F(Routes, AMovementEndsTheRunAndTheNextStepWaitsForTheGlide) {
  Game_Event& event = AddEvent(1, 4, 4);
  event.SetMoveRoute(Route({Step(2), Step(29, {4}), Step(0)}));
  EXPECT_EQ(event.x, 5);
  EXPECT_EQ(event.routeIndex, 1);
  EXPECT_EQ(event.moveSpeed, 3);
  // Speed 3 glides a cell in 8 frames; the route goes on in the frame the
  // figure arrives, with the setting and the next step in one run.
  for (int i = 0; i < 7; ++i) event.Update();
  EXPECT_EQ(event.y, 4);
  event.Update();
  EXPECT_EQ(event.moveSpeed, 4);
  EXPECT_EQ(event.y, 5);
  // Speed 4: 4 frames, then the route has ended.
  EXPECT_EQ(RunUntilStanding(event), 4);
  EXPECT_FALSE(event.IsMoveRouteActive());
}

TEST_F(Routes, BlockedStepsRetryUnlessSkipped) {
  PutTile(0, 3, 2, 1, 0x0F);
  Game_Event& event = AddEvent(1, 4, 4);
  event.SetMoveRoute(Route({Step(2), Step(29, {6})}));
  for (int i = 0; i < 5; ++i) event.Update();
  EXPECT_TRUE(event.IsMoveRouteActive());
  EXPECT_EQ(event.routeIndex, 0);
  EXPECT_EQ(event.direction, DIR_RIGHT);
  // Opening the way lets the waiting step go.
  gMap.tileFlags[map_test::FlagIndex(1)] = 0;
  event.Update();
  EXPECT_EQ(event.x, 5);

  Game_Event& other = AddEvent(2, 4, 8);
  PutTile(0, 3, 4, 1, 0x0F);
  gMap.tileFlags[map_test::FlagIndex(1)] = 0x0F;
  other.SetMoveRoute(Route({Step(2), Step(29, {6})}, SKIP));
  EXPECT_EQ(other.routeIndex, 1);
  EXPECT_EQ(other.x, 4);
  other.Update();
  EXPECT_FALSE(other.IsMoveRouteActive());
  EXPECT_EQ(other.moveSpeed, 6);
}

TEST_F(Routes, RepeatingRoutesRestartEveryRun) {
  Game_Event& event = AddEvent(1, 4, 4);
  // V += 1 on every run: exactly once per frame.
  event.SetMoveRoute(Route({Step(55, {SelfVariable(1), 1})}, REPEAT));
  for (int i = 0; i < 10; ++i) event.Update();
  EXPECT_EQ(gVariables.GetNumber(SelfVariable(1)), 11);
  EXPECT_TRUE(event.IsMoveRouteActive());
  // An empty repeating route never ends a forced route.
  event.SetMoveRoute(Route({}, REPEAT));
  for (int i = 0; i < 10; ++i) event.Update();
  EXPECT_TRUE(event.IsMoveRouteActive());
  EXPECT_EQ(event.routeIndex, 0);
}

TEST_F(Routes, AForcedRouteGivesThePageRouteBack) {
  Game_Event& event = AddEvent(1, 4, 4);
  event.route = Route({Step(8), Step(9)});
  event.routeIndex = 1;
  event.SetMoveRoute(Route({Step(47, {5})}));
  // A second forced route replaces the first and keeps the page route aside.
  event.SetMoveRoute(Route({Step(10)}));
  EXPECT_EQ(event.direction, DIR_RIGHT);
  EXPECT_EQ(event.savedRoute.commands.size(), 2u);
  event.Update();
  EXPECT_FALSE(event.IsMoveRouteActive());
  EXPECT_EQ(event.route.commands.size(), 2u);
  EXPECT_EQ(event.routeIndex, 1);
  EXPECT_TRUE(event.savedRoute.commands.empty());
  // A wait counts down by the frame's ticks before the route goes on.
  event.SetMoveRoute(Route({Step(47, {3}), Step(11)}));
  event.Update();
  event.Update();
  EXPECT_EQ(event.direction, DIR_RIGHT);
  event.Update();
  event.Update();
  EXPECT_EQ(event.direction, DIR_UP);
}

TEST_F(Routes, ArgumentsNameTheCharacterThatRuns) {
  Game_Event& event = AddEvent(1, 4, 4);
  // This event's self variable 2 and its information field 2 (x in cells).
  event.SetMoveRoute(Route({Step(28, {VAR_ID_THIS_EVENT_SELF_BASE + 2, VAR_ID_THIS_EVENT_INFO_BASE + 2})}));
  EXPECT_EQ(gVariables.GetNumber(SelfVariable(2)), 4);
  EXPECT_TRUE(Reports().empty());
  // The player has no self variables: reported on every run, read as 0.
  gPlayer.SetMoveRoute(Route({Step(29, {VAR_ID_THIS_EVENT_SELF_BASE + 1})}));
  EXPECT_EQ(gPlayer.moveSpeed, 0);
  EXPECT_EQ(Reports().size(), 1u);
  gPlayer.SetMoveRoute(Route({Step(29, {VAR_ID_THIS_COMMON_SELF_BASE})}));
  EXPECT_EQ(Reports().size(), 1u);
  // An event whose number carries its own IDs past the int32 range: they name
  // nothing and read as 0, and the other event's variable is left alone.
  for (const int32_t far : {214748365, INT32_MAX, INT32_MIN}) {
    Game_Event& farEvent = AddEvent(far, 5, 5);
    farEvent.SetMoveRoute(Route({Step(28, {VAR_ID_THIS_EVENT_SELF_BASE + 2, VAR_ID_THIS_EVENT_INFO_BASE + 2})}));
    EXPECT_EQ(gVariables.GetNumber(SelfVariable(2)), 4) << far;
  }
}

TEST_F(Routes, PatternCodesChangeTheCurrentPatternFromVersion306) {
  Game_Event& event = AddEvent(1, 4, 4);
  event.pattern = 1;
  gBasicData.settings[BASIC_SETTING_DATA_VERSION] = 305;
  event.SetMoveRoute(Route({Step(50)}));
  EXPECT_EQ(event.basePattern, 0);
  EXPECT_EQ(event.pattern, 1);
  gBasicData.settings[BASIC_SETTING_DATA_VERSION] = 306;
  event.SetMoveRoute(Route({Step(57)}));
  EXPECT_EQ(event.basePattern, 4);
  EXPECT_EQ(event.pattern, 4);
}

}  // namespace

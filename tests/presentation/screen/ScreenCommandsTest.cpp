// The screen commands run by the interpreter: screen colour (tone and
// flash) and the effect command's character, screen and mask targets.
#include "core/WatchSets.h"
#include "interpreter/InterpreterTestSupport.h"
#include "map/Game_Player.h"
#include "presentation/screen/ScreenTestSupport.h"

namespace {

using namespace screen_test;

constexpr int32_t FLASH_BIT = 1 << 24;

class ScreenCommandsTest : public ScreenTest {};

TEST_F(ScreenCommandsTest, ScreenColorTurnsPercentagesIntoChannels) {
  // Percentages 50, 100 and 200 from values give -127, 0 and 255; with three
  // ints they are the bytes of the first, and bit 24 asks for a flash.
  InterpreterWorld world({{SetLiteral(VARIABLE, 50), Line(151, {0, 20, VARIABLE, 100, 200}),
                           Line(151, {FLASH_BIT | 0 | (100 << 8) | (200 << 16), 9})}});
  ASSERT_EQ(world.Run(0), 1);
  EXPECT_EQ(gSystem.tone.target[0], -127);
  EXPECT_EQ(gSystem.tone.target[1], 0);
  EXPECT_EQ(gSystem.tone.target[2], 255);
  EXPECT_EQ(gSystem.tone.total, 21);
  EXPECT_EQ(gSystem.flashColor[0], 0);
  EXPECT_EQ(gSystem.flashColor[1], 255);
  EXPECT_EQ(gSystem.flashColor[2], 510);
  EXPECT_EQ(gSystem.flashTotal, 10);
}

// ints[1]: target in bits 0-3, effect kind in bits 4-11.
Game_EventCommand Effect(int32_t target, int32_t kind, std::vector<int32_t> rest = {}) {
  rest.insert(rest.begin(), target | kind << 4);
  return Line(290, rest);
}

TEST_F(ScreenCommandsTest, TheEffectCommandReachesItsTargets) {
  InterpreterWorld world({{
      // The player's tone: each channel limited to -100..100, packed with 100 added.
      Effect(1, 0, {12, -2, 0, 300, -300, 50}), Effect(1, 8, {0, -2, 0, 5}),  // always animate, limited to 1
      // A stage-1 colour filter over 5 frames, then a stage-2 blur.
      Effect(2, 11, {5, 0, 0, 30, 40, 50}), Effect(2, 18, {7, 0, 0, 6}),
      // The mask filled closed; the party and the player drawn through it;
      // the map too.
      Effect(3, 4), Effect(3, 7, {0, -2, -7}), Effect(3, 9), Effect(3, 99),  // no such kind: nothing
  }});
  ASSERT_EQ(world.Run(0), 1);
  EXPECT_EQ(gPlayer.toneTarget, (200u << 16) | (0u << 8) | 150u);
  EXPECT_EQ(gPlayer.toneTotal, 12);
  EXPECT_EQ(gPlayer.animateAlways, 1);
  EXPECT_EQ(gSystem.filtersActive, 1);
  EXPECT_EQ(gSystem.filter1.target[1], 40);
  EXPECT_EQ(gSystem.filter1.total, 5);
  EXPECT_EQ(gSystem.blur2.target[0], 6);
  EXPECT_EQ(gSystem.blur2.total, 7);
  EXPECT_EQ(gScreenMask.created, 1);
  ASSERT_EQ(gScreenMask.operations.size(), 1u);
  EXPECT_EQ(gScreenMask.operations[0].value, 1);
  EXPECT_EQ(gPlayer.useScreenMask, 1);
  for (int32_t member = 0; member < 5; ++member) EXPECT_EQ(gPlayer.GetFollower(member)->useScreenMask, 1);
  EXPECT_EQ(gSystem.mapUsesMask, 1);

  // Filters off; the characters' mask use off for the first follower only;
  // the mask cleared (open again).
  InterpreterWorld more({{Effect(2, 10), Effect(3, 8, {0, -3, -3}), Effect(3, 0), Effect(3, 10)}});
  ASSERT_EQ(more.Run(0), 1);
  EXPECT_EQ(gSystem.filtersActive, 0);
  EXPECT_EQ(gSystem.filter1.target[1], 0);
  EXPECT_EQ(gPlayer.GetFollower(0)->useScreenMask, 0);
  EXPECT_EQ(gPlayer.GetFollower(1)->useScreenMask, 1);
  EXPECT_EQ(gPlayer.useScreenMask, 1);
  EXPECT_EQ(gScreenMask.operations[0].value, 0);
  EXPECT_EQ(gSystem.mapUsesMask, 0);
}

TEST_F(ScreenCommandsTest, PictureEffectsAreTracedForWatchedNumbers) {
  // Range 10 down to 2: the watched 3 and 7 get a line each, 20 none.
  InterpreterWorld world({{Effect(0, 1, {0, 10, 2})}});
  gDebugWindowOpen = 1;
  gDebugText.Clear();
  gPictureWatchSet = {3, 7, 20};
  ASSERT_EQ(world.Run(0), 1);
  EXPECT_NE(gDebugText.View().find("# PictureWatch=> 3 <Effect>\r\n     -->["), std::string::npos) << gDebugText.View();
  EXPECT_NE(gDebugText.View().find("# PictureWatch=> 7 <Effect>"), std::string::npos);
  EXPECT_EQ(gDebugText.View().find("# PictureWatch=> 20"), std::string::npos);
  // Without the debug window nothing is written.
  gDebugWindowOpen = 0;
  gDebugText.Clear();
  ASSERT_EQ(world.Run(0), 1);
  EXPECT_TRUE(gDebugText.Empty());
}

}  // namespace

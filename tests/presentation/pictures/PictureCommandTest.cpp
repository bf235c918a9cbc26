// The picture command decoded: operations, sources, ranges, colours, zoom
// modes, four corners and the PictureWatch trace, run by an interpreter.
#include "PictureTestSupport.h"
#include "core/Game_SceneState.h"
#include "core/WatchSets.h"
#include "interpreter/Game_Interpreter.h"
#include "tools/fixture/EventCommandWriter.h"

namespace {

// The picture command's code for fixture::MakeCommand. RANGE and FOUR_CORNER are flag bits OR-ed
// into the packed first value.
constexpr int32_t CMD_PICTURE = 150;
constexpr int32_t RANGE = 1 << 24;
constexpr int32_t FOUR_CORNER = 1 << 26;

// Each test runs one picture command through an interpreter. The running scene state lets the
// interpreter's update execute the command.
class PictureCommandTest : public PictureTest {
 protected:
  PictureCommandTest() {
    WritePng("Data/Picture/a.png", 20, 10);
    gSceneState.runState = RUN_STATE_RUNNING;
  }

  // ints[1..]: packed, number, frames, divX, divY, pattern, opacity, x, y, zoom, angle, ...
  static void Run(std::vector<int32_t> ints, const std::string& name = "Picture/a.png") {
    // The picture command is followed by a command of code -1, which ends the list.
    Game_CommandList list = {fixture::MakeCommand(CMD_PICTURE, std::move(ints), {name}, 0),
                             fixture::MakeCommand(-1, {}, {}, 0)};
    Game_Interpreter interpreter;
    interpreter.Setup(false);
    interpreter.Start(list, -1, 0);
    gCommandStepCount = 0;
    interpreter.Update();
  }
};

TEST_F(PictureCommandTest, AShortShowTakesTheDefaults) {
  Run({0, 5, 0, 1, 1, 1, 255, 30, 40});  // ten ints: no colour, delay or zoom element
  Game_Picture& p = Picture(5);
  EXPECT_DOUBLE_EQ(p.saved.x.target, 30);
  EXPECT_DOUBLE_EQ(p.saved.y.target, 40);
  EXPECT_EQ(p.saved.color.target, (std::array<int32_t, 3>{0, 0, 0}));
  EXPECT_DOUBLE_EQ(p.saved.zoomX.target, 100);
  EXPECT_TRUE(p.saved.delayedOps.empty());
  EXPECT_EQ(p.saved.cellWidth.target, 20);
}

// The show's last value, 3, ends a range that starts at number 10, so pictures 3 through 10 are
// shown and 11 is not.
TEST_F(PictureCommandTest, ARangeRunsBetweenItsEndsEitherWayRound) {
  std::vector<int32_t> ints = {0 | RANGE, 10, 0, 1, 1, 1, 255, 0, 0, 100, 0, 0, 0x646464, 0, 3};
  Run(ints);
  for (int32_t n = 3; n <= 10; ++n) EXPECT_NE(gPictures.Find(n), nullptr) << n;
  EXPECT_EQ(gPictures.Find(11), nullptr);
  // Erase with the range end in ints[6].
  Run({2 | RANGE, 4, 0, 0, 0, 8});
  // An erase of 0 frames may already have ended, so either flag is accepted.
  for (int32_t n = 4; n <= 8; ++n) EXPECT_TRUE(Picture(n).saved.erasing || Picture(n).saved.erased) << n;
  EXPECT_FALSE(Picture(9).saved.erasing);
}

// Bits 8 and up of the packed value give blend 1, and bits 20 and up give zoom mode 3. The colour
// flag 0x2000000 takes 300, -5 and 100, clamped to 200, 0 and 100.
TEST_F(PictureCommandTest, ColoursZoomModesAndBlendsAreDecoded) {
  // Zoom mode 3: X from ints[10], Y from ints[19]; colour from three clamped values.
  std::vector<int32_t> ints = {
      0 | (1 << 8) | (3 << 20), 1, 0, 1, 1, 1, 255, 0, 0, 150, 0, 0, 0x2000000, 0, 0, 300, -5, 100, 50};
  Run(ints);
  Game_Picture& p = Picture(1);
  EXPECT_DOUBLE_EQ(p.saved.zoomX.target, 150);
  EXPECT_DOUBLE_EQ(p.saved.zoomY.target, 50);
  EXPECT_EQ(p.saved.color.target, PictureColorOffsets(200 << 16 | 0 << 8 | 100));
  EXPECT_EQ(p.saved.blend.target, 1);
  // A move in zoom mode 4 keeps the zoom.
  Run({1 | (4 << 20), 1, 0, 0, 0, 1, 255, 5, 5, 10, 0});
  EXPECT_DOUBLE_EQ(Picture(1).saved.zoomX.target, 150);
  EXPECT_DOUBLE_EQ(Picture(1).saved.zoomY.target, 50);
  EXPECT_DOUBLE_EQ(Picture(1).saved.x.target, 5);
}

// The first corner comes from the show's x and y, (10, 11). The other three come from the pairs at
// the end of the list.
TEST_F(PictureCommandTest, FourCornersComeFromTheirElements) {
  std::vector<int32_t> ints = {
      0 | FOUR_CORNER, 2, 0, 1, 1, 1, 255, 10, 11, 100, 0, 0, 0x646464, 0, 0, 0, 0, 0, 0, 20, 21, 30, 31, 40, 41};
  Run(ints);
  Game_Picture& p = Picture(2);
  EXPECT_TRUE(p.saved.fourCornerMode);
  EXPECT_EQ(p.saved.cornerX.target, (std::array<double, 4>{10, 20, 30, 40}));
  EXPECT_EQ(p.saved.cornerY.target, (std::array<double, 4>{11, 21, 31, 41}));
}

// The show of 3 to 6 with delay 7 traces only numbers 4 and 6 of the watch set, since 20 lies
// outside the range.
TEST_F(PictureCommandTest, AWatchedNumberIsTracedWithItsDelay) {
  gDebugWindowOpen = 1;
  gPictureWatchSet = {4, 6, 20};
  std::vector<int32_t> ints = {0 | RANGE, 3, 0, 1, 1, 1, 255, 0, 0, 100, 0, 0, 0x646464, 7, 6};
  Run(ints);
  EXPECT_EQ(gDebugText.View(),
            "# PictureWatch=> 4 <New(D7)>\r\n     -->[Common0/0line]\r\n"
            "# PictureWatch=> 6 <New(D7)>\r\n     -->[Common0/0line]\r\n");
  EXPECT_EQ(Picture(4).saved.delayedOps.size(), 1u);
  gDebugText.Clear();
  // Operation 3 on picture 4 drops its queued delayed show and traces the reset.
  Run({3, 4});  // delay reset
  EXPECT_EQ(gDebugText.View(), "# PictureWatch=> 4 <Reset Delay>\r\n     -->[Common0/0line]\r\n");
  EXPECT_TRUE(Picture(4).saved.delayedOps.empty());
}

}  // namespace

// The character record: sheet kinds, overlay slots, the walking pattern
// cycle, the effect timers and the screen position with the jump arc.
#include "map/MapTestSupport.h"

namespace {

using map_test::MapTest;

class CharacterModel : public MapTest {};

TEST_F(CharacterModel, SheetKindsByName) {
  const struct {
    const char* name;
    int16_t kind;
  } cases[] = {{"a.png", 0},    {"aT.png", 1},       {"aT.PNG", 1}, {"aTX.png", 2},
               {"aT$.png", -1}, {"aT.png$.png", -1}, {"at.png", 0}, {"a$.Png", 0}};
  for (const auto& c : cases) EXPECT_EQ(CharacterSheetKind(c.name), c.kind) << c.name;
}

TEST_F(CharacterModel, OverlaySlotsGrowAndShrink) {
  Game_Character c;
  c.SetOverlayGraphic("a", 1);
  c.SetOverlayGraphic("b", 2);
  c.SetOverlayGraphic("c", 3);
  c.SetOverlayGraphic("", 3);
  EXPECT_EQ(c.overlayNames, (std::vector<std::string>{"a", "b"}));
  c.SetOverlayGraphic("e", 9);
  EXPECT_EQ(c.overlayNames.size(), 5u);
  EXPECT_EQ(c.overlayNames[4], "e");
  EXPECT_EQ(c.overlayChanged, 1);
}

TEST_F(CharacterModel, WalkingCyclesThePatternsBackAndForth) {
  Game_Event& walker = AddEvent(1, 4, 4);
  walker.animationSpeed = 0;
  walker.MoveRight(false);
  std::vector<int16_t> patterns;
  while (walker.CheckMoving()) {
    walker.Update();
    patterns.push_back(walker.pattern);
  }
  // Three-pattern sheets around centre 1: 2, 1, 0, 1 and again.
  EXPECT_EQ(patterns, (std::vector<int16_t>{2, 1, 0, 1, 2, 1, 0, 1}));
  walker.pattern = 2;
  // Standing still returns to the standing pattern.
  for (int i = 0; i < 3; ++i) walker.Update();
  EXPECT_EQ(walker.pattern, walker.basePattern);
}

TEST_F(CharacterModel, EffectTimers) {
  Game_Character c;
  c.StartShake(10, 0, 1, 0);
  EXPECT_EQ(c.shakeFrames, 1);
  EXPECT_EQ(c.shakeRemaining, 2);
  // The envelope rises over the first frame and falls over the second.
  c.Update();
  EXPECT_EQ(c.shakeOffsetX, 0);
  c.Update();
  EXPECT_EQ(c.shakeOffsetX, 10);
  EXPECT_EQ(c.shakeSwings, 0);
  c.Update();
  EXPECT_EQ(c.shakeOffsetX, 0);
  // An even swing count from 100000 on never runs out.
  c.StartShake(4, 4, 100000, 2);
  for (int i = 0; i < 1000; ++i) c.Update();
  EXPECT_GE(c.shakeSwings, 99999);
  c.StartFlash(0xFF0000, 0, 3);
  for (int i = 0; i < 7; ++i) c.Update();
  EXPECT_EQ(c.flashCounter, 1);
  c.ChangeOpacityOffset(-100, 4);
  c.Update();
  EXPECT_EQ(c.GetOpacityOffset(), -25);
  // A change during a change starts from the value in effect.
  c.ChangeOpacityOffset(0, 2);
  EXPECT_EQ(c.opacityOffset.start[0], -25);
}

// A fade of fewer frames than none ends at once at its target; counted from
// below 0 it would stand beyond it (-100 over -5 frames at -600) for good.
TEST_F(CharacterModel, AFadeOfFewerFramesThanNoneEndsAtOnce) {
  for (const int32_t frames : {-1, -5, -1000, INT32_MIN}) {
    Game_Character c;
    c.ChangeOpacityOffset(-50, 10);
    c.Update();
    c.ChangeOpacityOffset(-100, frames);
    for (int update = 0; update < 3; ++update) {
      EXPECT_EQ(c.GetOpacityOffset(), -100) << frames << " update " << update;
      EXPECT_EQ(c.opacityOffset.left, 0) << frames;
      c.Update();
    }
  }
  // Planted: the count taken as given.
  Game_Character planted;
  planted.opacityOffset.target[0] = -100;
  planted.opacityOffset.left = planted.opacityOffset.total = -5;
  EXPECT_EQ(planted.GetOpacityOffset(), -600);
}

TEST_F(CharacterModel, ShakesAtTheRangesEndsHoldTheirOffsetAndTheScreenPosition) {
  // One frame: the second update shows the whole amplitude, turned for an
  // even swing count. A character at the map's corner stands at (16, 32).
  const struct {
    const char* name;
    int32_t amplitudeX, amplitudeY, swings;
    int32_t offsetX, offsetY, screenX, screenY;
  } cases[] = {
      {"ordinary, turned", 10, -6, 2, -10, 6, 6, 38},
      {"largest down", 0, INT32_MAX, 9, 0, INT32_MAX, 16, INT32_MAX},
      {"largest right", INT32_MAX, 0, 9, INT32_MAX, 0, INT32_MAX, 32},
      {"smallest turned", INT32_MIN, INT32_MIN, 10, INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX},
      {"smallest", INT32_MIN, INT32_MIN, 9, INT32_MIN, INT32_MIN, INT32_MIN + 16, INT32_MIN + 32},
  };
  for (const auto& c : cases) {
    Game_Character shaken;
    shaken.StartShake(c.amplitudeX, c.amplitudeY, c.swings, 1);
    shaken.Update();
    shaken.Update();
    EXPECT_EQ(shaken.shakeOffsetX, c.offsetX) << c.name;
    EXPECT_EQ(shaken.shakeOffsetY, c.offsetY) << c.name;
    EXPECT_EQ(shaken.GetScreenX(false), c.screenX) << c.name;
    EXPECT_EQ(shaken.GetScreenY(false), c.screenY) << c.name;
    EXPECT_EQ(shaken.GetScreenBaseY(), c.screenY) << c.name;
  }
}

TEST_F(CharacterModel, ScreenPositionFollowsScrollAndJump) {
  Game_Event& jumper = AddEvent(1, 4, 4);
  gMap.scrollX = 64;
  gMap.scrollY = 128;
  // Centre: (256 - 64) / 4 + 16; feet: (256 - 128) / 4 + 32.
  EXPECT_EQ(jumper.GetScreenX(false), 64);
  EXPECT_EQ(jumper.GetScreenY(false), 64);
  jumper.Jump(0, 0);
  jumper.Update();
  // Peak 6, one tick gone: ((5 * 5 - 36) * 3) / (160 / 32) pixels up.
  EXPECT_EQ(jumper.GetScreenY(false), 64 + (25 - 36) * 3 / 5);
  EXPECT_EQ(jumper.GetScreenBaseY(), 64);
  jumper.heightOffset = 10;
  EXPECT_EQ(jumper.GetScreenY(false), 64 + (25 - 36) * 3 / 5 - 10);
}

}  // namespace

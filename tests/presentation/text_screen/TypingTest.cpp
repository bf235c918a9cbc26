// Typing on the frame clock: what each frame's draw layout shows, the timed
// and key waits, auto-close and the speed codes.
#include "TextTestSupport.h"

namespace {

// True when the back buffer has a lit pixel in [left, right) x [top, bottom).
bool InkIn(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  const PlatformPixelView view = PlatformGetBackBufferPixels();
  for (int32_t y = top; y < bottom; ++y) {
    for (int32_t x = left; x < right; ++x) {
      if ((view.pixels[static_cast<size_t>(y) * view.stride + x] & 0xFFFFFF) != 0) return true;
    }
  }
  return false;
}

class Typing : public TextTest {
 protected:
  // Measured once, as an owner does, at the given speed.
  TextObject Start(const std::string& escaped, double speed) {
    TextObject text = Text(escaped);
    text.typingSpeed = speed;
    text.Layout(false, 0.0, 1.0, 1.0);
    return text;
  }
  // One frame: the typing moves on, then the text is drawn on a clear screen.
  static void Frame(TextObject& text) {
    text.AdvanceTyping();
    PlatformClearDrawScreen();
    text.Layout(true, 0.0, 1.0, 1.0);
  }
};

// The cells of 20-pixel glyphs: half-width ones 10 wide, full-width 20.
bool Shows(int32_t column, int32_t line, int32_t width = 10) {
  const int32_t top = line * (20 + LINE_SPACING);
  return InkIn(column * 10, top, column * 10 + width, top + 20);
}

TEST_F(Typing, EachCharacterCostsItsUnitsAndTheLineFeedOne) {
  // One unit a frame: "a" 1, "b" 1, the line feed 1, "漢" 2.
  TextObject text = Start("\\f[20]ab\n漢", 30.0);
  struct Shown {
    bool a;
    bool b;
    bool kanji;
  };
  const Shown expected[] = {{true, false, false}, {true, true, false}, {true, true, false},
                            {true, true, false},  {true, true, true},  {true, true, true}};
  for (int frame = 1; frame <= 6; ++frame) {
    SCOPED_TRACE(frame);
    Frame(text);
    EXPECT_EQ(Shows(0, 0), expected[frame - 1].a);
    EXPECT_EQ(Shows(1, 0), expected[frame - 1].b);
    EXPECT_EQ(Shows(0, 1, 20), expected[frame - 1].kanji);
    EXPECT_EQ(text.IsFullyTyped(), frame >= 5);
  }
}

TEST_F(Typing, SpeedsAndFrameTicks) {
  // 120 units per 30 ticks at 2 ticks a frame: 8 units a frame.
  gFrameTicks = 2;
  TextObject text = Start("\\f[20]abcdefghij", 120.0);
  Frame(text);
  EXPECT_TRUE(Shows(7, 0));
  EXPECT_FALSE(Shows(8, 0));
  EXPECT_FALSE(text.IsFullyTyped());
  Frame(text);
  EXPECT_TRUE(text.IsFullyTyped());
}

TEST_F(Typing, TimedWaitHoldsSixteenTicksOnce) {
  TextObject text = Start("\\f[20]a\\.b", 30.0);
  for (int frame = 1; frame <= 17; ++frame) {
    Frame(text);
    EXPECT_TRUE(Shows(0, 0)) << frame;
    EXPECT_FALSE(Shows(1, 0)) << frame;
  }
  // The wait began in frame 2 and held 16 frames; passing the code again
  // does not start it anew.
  Frame(text);
  EXPECT_TRUE(Shows(1, 0));
  Frame(text);
  EXPECT_TRUE(Shows(1, 0));
  EXPECT_EQ(text.waitCounter, 0);

  // Text behind a wait that the typed units already cover is not "fully
  // typed" before the wait is over and it is drawn.
  TextObject covered = Start("\\f[20]ab\\.cd", 120.0);
  Frame(covered);
  EXPECT_GT(covered.waitCounter, 0);
  for (int frame = 2; frame <= 16; ++frame) {
    Frame(covered);
    EXPECT_FALSE(covered.IsFullyTyped()) << frame;
  }
  Frame(covered);
  EXPECT_TRUE(Shows(3, 0));
  EXPECT_TRUE(covered.IsFullyTyped());
}

TEST_F(Typing, KeyWaitHoldsUntilTheOwnerLetsGo) {
  TextObject text = Start("\\f[20]a\\!b\\!c", 30.0);
  for (int frame = 1; frame <= 10; ++frame) Frame(text);
  EXPECT_TRUE(text.waitingForKey);
  EXPECT_TRUE(Shows(0, 0));
  EXPECT_FALSE(Shows(1, 0));
  text.waitingForKey = 0;
  for (int frame = 1; frame <= 10; ++frame) Frame(text);
  // The first wait is passed for good; the second one holds now.
  EXPECT_TRUE(Shows(1, 0));
  EXPECT_FALSE(Shows(2, 0));
  EXPECT_TRUE(text.waitingForKey);
  text.waitingForKey = 0;
  for (int frame = 1; frame <= 10; ++frame) Frame(text);
  EXPECT_TRUE(Shows(2, 0));
  EXPECT_FALSE(text.waitingForKey);
  EXPECT_TRUE(text.IsFullyTyped());

  // A choice's text ignores key waits.
  TextObject choice = Start("\\f[20]a\\!b", 30.0);
  choice.choiceMode = 1;
  for (int frame = 1; frame <= 10; ++frame) Frame(choice);
  EXPECT_FALSE(choice.waitingForKey);
  EXPECT_TRUE(Shows(1, 0));
}

TEST_F(Typing, AutoCloseIsSetWhenTheDrawingReachesIt) {
  TextObject text = Start("\\f[20]ab\\^", 30.0);
  EXPECT_FALSE(text.autoClose);  // not by the measure layout
  Frame(text);
  Frame(text);
  EXPECT_FALSE(text.autoClose);
  Frame(text);
  EXPECT_TRUE(text.autoClose);
}

TEST_F(Typing, SpeedCodesAndInstantText) {
  gSystem.stringPictureTextSpeed = 77;
  // A speed code changes the speed only when drawing reaches it.
  TextObject text = Start("\\f[20]\\sp[5]abc", 240.0);
  // The first frame may not type past the code at byte 6: 240 is cut to
  // (6 + 1) * 30.
  EXPECT_DOUBLE_EQ(text.typingSpeed, 210.0);
  Frame(text);
  EXPECT_DOUBLE_EQ(text.typingSpeed, 5.0);
  TextObject fromSetting = Start("\\f[20]\\sp[0]a", 30.0);
  fromSetting.showAll = 1;
  fromSetting.appliedText.clear();
  Frame(fromSetting);
  EXPECT_DOUBLE_EQ(fromSetting.typingSpeed, 77.0);

  // Instant text shows at once and moves the typed position past it (and
  // past the lead of the code that ends it).
  TextObject instant = Start("\\f[20]\\>abcd\\<efg", 30.0);
  Frame(instant);
  EXPECT_TRUE(Shows(4, 0));
  EXPECT_FALSE(Shows(5, 0));
  Frame(instant);
  EXPECT_TRUE(Shows(5, 0));
  EXPECT_FALSE(Shows(6, 0));
}

TEST_F(Typing, RubyGroupShowsInOneStepOnceReached) {
  // Everything from the ruby code to the "]" is hidden but the base's own
  // extra bytes: the group and the glyph after it come with the next unit.
  TextObject text = Start("\\f[20]ab\\r[漢,かん]x", 30.0);
  Frame(text);
  Frame(text);
  EXPECT_TRUE(Shows(1, 0));
  EXPECT_FALSE(Shows(2, 0, 20));
  Frame(text);
  EXPECT_TRUE(Shows(2, 0, 20));
  EXPECT_TRUE(Shows(4, 0));
  EXPECT_TRUE(text.IsFullyTyped());
}

}  // namespace

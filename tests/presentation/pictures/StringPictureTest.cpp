// String pictures: shown from compiled text, measured by the text object,
// drawn where their box stands, saved as their text.
#include "PictureSections.h"
#include "platform/PlatformBackBuffer.h"
#include "presentation/Game_Pictures.h"
#include "presentation/PictureImageCache.h"
#include "presentation/text_screen/TextTestSupport.h"

namespace {

// Pictures are reset after the text setup and before its teardown, so no string picture outlives
// the text state it was measured with.
class StringPictureTest : public TextTest {
 protected:
  void SetUp() override {
    TextTest::SetUp();
    gPictures.Reset(true);
  }
  void TearDown() override {
    gPictures.Reset(true);
    TextTest::TearDown();
  }

  // Compiles the escaped text and shows it as a string picture at x, y, fading in over the given
  // frames after the given delay.
  static void ShowText(int32_t number, const std::string& escaped, int32_t x, int32_t y, int32_t frames = 0,
                       int32_t delay = 0) {
    PictureShowParams show;
    show.x = x;
    show.y = y;
    show.frames = frames;
    show.delay = delay;
    gPictures.ShowTextRange(number, number, CompileShown(escaped), show);
  }
};

// At font size 20, each of these characters measures 10 wide, so "abc" gives a 30 by 20 box. The
// second show restarts opacity at 0 even though the first fade had finished.
TEST_F(StringPictureTest, TheTextIsMeasuredAndEveryShowFadesIn) {
  ShowText(1, "\\f[20]abc", 10, 10, 10);
  Game_Picture* p = gPictures.Find(1);
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(p->saved.isStringPicture);
  EXPECT_FALSE(p->saved.notReady);
  EXPECT_EQ(p->saved.cellWidth.target, 30);
  EXPECT_EQ(p->saved.cellHeight.target, 20);
  EXPECT_EQ(GetPictureSourceName(1), CompileShown("\\f[20]abc"));
  for (int i = 0; i < 10; ++i) gPictures.UpdateAll();
  ShowText(1, "\\f[20]ab\nc", 10, 10, 10);
  p = gPictures.Find(1);
  EXPECT_EQ(p->saved.opacity.start, 0);
  EXPECT_EQ(p->saved.cellWidth.target, 20);
  // "ab" sets the width at 20, and the two lines add LINE_SPACING between their heights.
  EXPECT_EQ(p->saved.cellHeight.target, 20 + LINE_SPACING + 20);
}

// With a delay of 2, the picture exists at once but becomes a string picture only once the updates
// have run; one character gives width 10.
TEST_F(StringPictureTest, ADelayedStringShowRunsLater) {
  ShowText(2, "\\f[20]x", 0, 0, 0, 2);
  EXPECT_FALSE(gPictures.Find(2)->saved.isStringPicture);
  for (int i = 0; i < 3; ++i) gPictures.UpdateAll();
  EXPECT_TRUE(gPictures.Find(2)->saved.isStringPicture);
  EXPECT_EQ(gPictures.Find(2)->saved.cellWidth.target, 10);
}

TEST_F(StringPictureTest, TheTextIsDrawnInItsBox) {
  ShowText(1, "\\f[20]■■", 100, 50);
  gPictures.UpdateAll();
  PlatformClearDrawScreen();
  gPictures.DrawLayer(PICTURE_LAYER_NORMAL);
  const PlatformPixelView view = PlatformGetBackBufferPixels();
  // Counts pixels in the given rectangle whose colour is not black, ignoring alpha.
  auto lit = [&](int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    int32_t count = 0;
    for (int32_t y = y0; y < y1; ++y) {
      for (int32_t x = x0; x < x1; ++x) count += (view.pixels[y * view.stride + x] & 0xFFFFFF) != 0;
    }
    return count;
  };
  // Two size-20 squares at 100, 50 fill roughly 40 by 20, and nothing may be lit outside that box.
  EXPECT_GT(lit(100, 50, 140, 70), 200);
  EXPECT_EQ(lit(0, 0, 640, 50), 0);
  EXPECT_EQ(lit(0, 70, 640, 480), 0);
  EXPECT_EQ(lit(140, 0, 640, 480), 0);
}

// The long text is over 40000 bytes of a three-byte UTF-8 character. After a save and load it must
// come back cut under 32767 bytes, still a prefix ending on a whole character, while the short one
// is measured again to width 30.
TEST_F(StringPictureTest, ASavedTextIsMeasuredAgainAndCutToTheSaveField) {
  std::string longText;
  while (longText.size() < 40000) longText += "あ";
  ShowText(1, "\\f[20]abc", 0, 0);
  ShowText(2, longText, 0, 0);
  bool saved = false;
  std::vector<uint8_t> bytes = SavePictureSection(&saved);
  ASSERT_TRUE(saved);
  ASSERT_TRUE(LoadPictureSection(std::move(bytes)));
  ASSERT_EQ(gPictures.pictures.size(), 2u);
  const Game_Picture& first = gPictures.pictures[0];
  EXPECT_EQ(first.saved.stringText, CompileShown("\\f[20]abc"));
  EXPECT_EQ(first.saved.cellWidth.target, 30);
  EXPECT_FALSE(first.saved.notReady);
  const std::string& cut = gPictures.pictures[1].saved.stringText;
  EXPECT_LE(cut.size(), 32766u);
  EXPECT_GT(cut.size(), 32000u);
  EXPECT_EQ(cut.size() % 3, 0u);  // whole characters only
  EXPECT_EQ(cut, longText.substr(0, cut.size()));
}

}  // namespace

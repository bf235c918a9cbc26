// The message window frame by frame: opening, typing, the player's answer,
// key waits, auto-close, close requests, an attached choice; its place on the
// screen and the waiting cursor's.
#include <filesystem>

#include "TextTestSupport.h"
#include "core/CoreTestFolder.h"
#include "core/input/InputState.h"
#include "interpreter/Game_Interpreter.h"
#include "presentation/Game_MessageWindow.h"

namespace {

constexpr uint32_t YELLOW = 0xFFFF00;
const uint32_t CURSOR_COLOURS[4] = {TEXT_RED, TEXT_GREEN, TEXT_BLUE, TEXT_WHITE};

class MessageWindowTest : public TextTest {
 protected:
  MessageWindowTest() : folder_(CurrentTestName()) {
    std::filesystem::create_directories(folder_.Path() / "Data" / "Picture");
    gDataPath = gGameFolder + "Data/";
  }

  void SetUp() override {
    TextTest::SetUp();
    gSceneState.runState = RUN_STATE_RUNNING;
    window_.LoadSkin();
  }

  // The message command's side: the text and this test's waiter.
  void Show(const std::string& escaped) {
    waiter_.waitMessage = true;
    gSceneState.SetMessageWaiter(1, &waiter_);
    gSceneState.messageText = CompileShown(escaped);
  }

  // One frame of the scene: input, the window's update, then its drawing.
  void Frame(bool confirm = false) {
    gInputState.confirmPressed = confirm ? 1 : 0;
    window_.Update();
    PlatformClearDrawScreen();
    window_.Draw();
  }

  // A cursor image 32 wide of four stripes stacked, one colour each, stripe
  // rows high, as System DB type 10 data 0 with frames pictures.
  void WriteCursor(int32_t frames = 4, int32_t stripe = 16) {
    const int32_t height = 4 * stripe;
    const int32_t screen = PlatformMakeScreenImage(32, height, 0);
    PlatformSetDrawScreen(screen);
    for (int32_t i = 0; i < 4; ++i) PlatformDrawBox(0, i * stripe, 32, i * stripe + stripe, CURSOR_COLOURS[i], 1);
    PlatformSetDrawScreen(DRAW_SCREEN_BACK);
    ASSERT_EQ(PlatformSaveImagePng(screen, 0, 0, 32, height, gDataPath + "Picture/cursor.png", 6), 0);
    PlatformDeleteImage(screen);
    gSystemDatabase.types[10].data[0].texts = {"Picture/cursor.png"};
    gSystemDatabase.types[10].data[0].numbers = {frames};
    window_.LoadSkin();
  }

  CoreTestFolder folder_;
  Game_Interpreter waiter_;
  Game_MessageWindow window_;
};

TEST_F(MessageWindowTest, OpensTypesAndClosesOnTheAnswerAfterTheLastCharacter) {
  // Default speed 120: 4 units a frame from the second frame after opening.
  Show("\\f[20]abcdefghij");
  Frame();
  EXPECT_TRUE(window_.isOpen);
  EXPECT_TRUE(gSceneState.windowShowing);
  EXPECT_EQ(gSceneState.messageShown, 0);  // written before it opened
  Frame();
  EXPECT_EQ(gSceneState.messageShown, 1);
  EXPECT_DOUBLE_EQ(window_.bodyText.typedPosition, 0.0);
  Frame();
  EXPECT_DOUBLE_EQ(window_.bodyText.typedPosition, 4.0);
  // Confirm while typing does nothing, and does not hurry the typing.
  Frame(true);
  EXPECT_TRUE(window_.isOpen);
  EXPECT_DOUBLE_EQ(window_.bodyText.typedPosition, 8.0);
  EXPECT_FALSE(gSceneState.messageFullyTyped);
  Frame();
  EXPECT_TRUE(gSceneState.messageFullyTyped);
  EXPECT_TRUE(window_.cursorShown);
  EXPECT_TRUE(waiter_.waitMessage);
  Frame(true);
  EXPECT_FALSE(window_.isOpen);
  EXPECT_FALSE(waiter_.waitMessage);
  EXPECT_TRUE(gSceneState.messageText.empty());
  EXPECT_FALSE(gSceneState.windowShowing);
  EXPECT_EQ(gSceneState.waiters.messageWaitKind, -1);
  Frame();
  EXPECT_EQ(gSceneState.messageShown, 0);
}

TEST_F(MessageWindowTest, KeyWaitAutoCloseAndCloseRequests) {
  Show("\\f[20]a\\!b");
  for (int i = 0; i < 4; ++i) Frame();
  EXPECT_TRUE(window_.bodyText.waitingForKey);
  EXPECT_TRUE(window_.cursorShown);
  Frame();
  EXPECT_TRUE(window_.bodyText.waitingForKey);
  // A left click answers only while the game lets the mouse control windows.
  gInputState.mouseLeftPressed = 1;
  Frame();
  EXPECT_TRUE(window_.bodyText.waitingForKey);
  gSystem.windowMouseControl = 1;
  Frame();
  gInputState.mouseLeftPressed = 0;
  EXPECT_FALSE(window_.bodyText.waitingForKey);
  EXPECT_TRUE(window_.isOpen);
  Frame();
  EXPECT_TRUE(window_.cursorShown);  // stays until the window closes
  Frame(true);
  EXPECT_FALSE(window_.isOpen);

  Show("\\f[20]ab\\^");
  for (int i = 0; i < 3; ++i) Frame();
  EXPECT_TRUE(window_.isOpen);
  Frame();
  EXPECT_FALSE(window_.isOpen);
  EXPECT_FALSE(waiter_.waitMessage);

  // A close request closes at the first update after the opening delay,
  // while the text still types.
  Show("\\f[20]abcdefghijklmnopqrstuvwxyz");
  gSystem.messageTextFlag = 3;
  gSceneState.messageForceClose = true;
  for (int i = 0; i < 4; ++i) Frame();
  EXPECT_TRUE(window_.isOpen);
  Frame();
  EXPECT_FALSE(window_.isOpen);
  EXPECT_FALSE(gSceneState.messageForceClose);
  EXPECT_FALSE(waiter_.waitMessage);
}

TEST_F(MessageWindowTest, AttachedChoiceClosesTheMessage) {
  WriteCursor();
  Show("\\f[20]ab");
  gSceneState.choiceWithMessage = true;
  gSceneState.messageForceClose = true;  // ignored while a choice is attached
  for (int i = 0; i < 4; ++i) Frame(true);
  EXPECT_TRUE(window_.isOpen);
  EXPECT_TRUE(gSceneState.messageFullyTyped);
  EXPECT_FALSE(window_.cursorShown);
  gSceneState.choiceClosedWithMessage = true;
  Frame();
  EXPECT_FALSE(window_.isOpen);
  EXPECT_FALSE(gSceneState.choiceWithMessage);
  EXPECT_FALSE(gSceneState.choiceClosedWithMessage);
  EXPECT_FALSE(gSceneState.messageForceClose);
}

TEST_F(MessageWindowTest, ASpeedOfZeroStillTypes) {
  gSystem.messageTextSpeed = 0;
  Show("\\f[20]ab");
  for (int i = 0; i < 80; ++i) Frame();
  EXPECT_TRUE(gSceneState.messageFullyTyped);
}

TEST_F(MessageWindowTest, TextPlaceAndPlacedCursor) {
  Show("a");
  Frame();
  EXPECT_FLOAT_EQ(window_.bodyText.originX, 16.0f);
  EXPECT_FLOAT_EQ(window_.bodyText.originY, 304.0f);
  Frame(true);
  Frame(true);
  Frame(true);
  ASSERT_FALSE(window_.isOpen);
  gSystem.messageWindowX = 40;
  gSystem.messageWindowY = 100;
  gScreenScale = 2;
  Show("a");
  Frame();
  EXPECT_FLOAT_EQ(window_.bodyText.originX, 80.0f);
  EXPECT_FLOAT_EQ(window_.bodyText.originY, 200.0f);
}

TEST_F(MessageWindowTest, GameValuesAtTheRangesEndsPlaceAndDrawTheText) {
  // An event or a save may set these to anything: the text is typed and
  // drawn, its shadow that far off (each glyph's place held within 2^30
  // pixels), the window's place and a ruby's size worked without leaving the
  // int32 range.
  WriteCursor();
  const struct {
    const char* name;
    void (*set)();
    int32_t scale;
  } cases[] = {
      {"shadow offset near the top", [] { gSystem.textShadowOffset = INT32_MAX - 1; }, 1},
      {"shadow offset at the low end", [] { gSystem.textShadowOffset = INT32_MIN; }, 1},
      {"shadow offset at the top, twice the scale", [] { gSystem.textShadowOffset = INT32_MAX; }, 2},
      {"window place at the top, twice the scale",
       [] {
         gSystem.messageWindowX = INT32_MAX;
         gSystem.messageWindowY = INT32_MAX;
         gSystem.messageCursorY = INT16_MAX;
       },
       2},
      {"window place at the low end",
       [] {
         gSystem.messageWindowX = INT32_MIN;
         gSystem.messageWindowY = INT32_MIN;
         gSystem.messageCursorY = INT16_MIN;
       },
       1},
      {"ruby size at the top", [] { gSystem.rubyFontSize = INT32_MAX; }, 2},
  };
  for (const auto& c : cases) {
    gScreenScale = 1;
    gSystem = Game_System();
    gScreenScale = c.scale;
    c.set();
    Show("\\sh+AB\\r[漢,かん]C");
    for (int i = 0; i < 8; ++i) Frame();
    EXPECT_TRUE(gSceneState.messageFullyTyped) << c.name;
    Frame(true);
    Frame(true);
    EXPECT_FALSE(window_.isOpen) << c.name;
  }
}

TEST_F(MessageWindowTest, ColouredEdgedShadowedTextAndIconStandWhereTheLayoutPutsThem) {
  WriteCursor();
  const int32_t icon = PlatformMakeScreenImage(24, 16, 0);
  PlatformSetDrawScreen(icon);
  PlatformDrawBox(0, 0, 24, 16, YELLOW, 1);
  PlatformSetDrawScreen(DRAW_SCREEN_BACK);
  gFontCache.iconHandles = {0, icon};
  gFontCache.iconWidths = {0, 24};
  gFontCache.iconHeights = {0, 16};
  // Cells of 20-pixel glyphs from (16, 304): A [16, 26), B [26, 36), C [36, 46),
  // then the icon [46, 70) standing on the line's bottom (324).
  Show("\\f[20]\\c[1]A\\c[0]\\E\\cE[2]B\\N\\sh+\\cS[3]C\\sh-\\i[1]");
  for (int i = 0; i < 6; ++i) Frame();
  ASSERT_TRUE(gSceneState.messageFullyTyped);

  const PlatformPixelView view = PlatformGetBackBufferPixels();
  font_test::Box red{640, 480, 0, 0};
  font_test::Box green = red;
  font_test::Box blue = red;
  font_test::Box yellow = red;
  font_test::Box cursor = red;
  auto grow = [](font_test::Box& box, int32_t x, int32_t y) {
    box.left = std::min(box.left, x);
    box.top = std::min(box.top, y);
    box.right = std::max(box.right, x + 1);
    box.bottom = std::max(box.bottom, y + 1);
  };
  for (int32_t y = 0; y < view.height; ++y) {
    for (int32_t x = 0; x < view.width; ++x) {
      const uint32_t pixel = view.pixels[static_cast<size_t>(y) * view.stride + x] & 0xFFFFFF;
      if (y >= 440) {
        if (pixel != 0) grow(cursor, x, y);
        continue;
      }
      // Antialiased edges blend: a pixel counts by its strong channels.
      const bool r = ((pixel >> 16) & 0xFF) > 160;
      const bool g = ((pixel >> 8) & 0xFF) > 160;
      const bool b = (pixel & 0xFF) > 160;
      if (r && !g && !b) grow(red, x, y);
      if (!r && g && !b) grow(green, x, y);
      if (!r && !g && b) grow(blue, x, y);
      if (pixel == YELLOW) grow(yellow, x, y);
    }
  }
  // Glyph ink lies inside its cell (the edge one pixel around it, the shadow
  // one pixel down and right).
  EXPECT_FALSE(red.Empty());
  EXPECT_FALSE(blue.Empty());
  EXPECT_GE(red.left, 16);
  EXPECT_LE(red.right, 26);
  EXPECT_GE(red.top, 304);
  EXPECT_LE(red.bottom, 324);
  EXPECT_FALSE(green.Empty());
  EXPECT_GE(green.left, 25);
  EXPECT_LE(green.right, 37);
  EXPECT_GE(blue.left, 37);
  EXPECT_LE(blue.right, 47);
  EXPECT_GE(blue.top, 305);
  EXPECT_LE(blue.bottom, 325);
  EXPECT_EQ(yellow.left, 46);
  EXPECT_EQ(yellow.right, 70);
  EXPECT_EQ(yellow.top, 308);
  EXPECT_EQ(yellow.bottom, 324);
  // The waiting cursor: 32 wide, centred on x 320, at 14.2/15 of the height.
  EXPECT_EQ(cursor.left, 304);
  EXPECT_EQ(cursor.right, 336);
  EXPECT_EQ(cursor.top, 454);
  EXPECT_EQ(cursor.bottom, 470);
  PlatformDeleteImage(icon);
}

TEST_F(MessageWindowTest, CursorPicturesChangeEveryFiveFrames) {
  WriteCursor();
  Show("a");
  // The counter runs from the window's first update: picture = counter / 5.
  for (int frame = 1; frame <= 24; ++frame) {
    Frame();
    if (!window_.cursorShown) continue;
    const int32_t picture = (frame % 20) / 5;
    EXPECT_EQ(font_test::Pixel(320, 460), CURSOR_COLOURS[picture]) << frame;
  }
  EXPECT_TRUE(window_.cursorShown);
  // Placed by the game: below the text's top by the cursor's own offset.
  gSystem.messageWindowY = 200;
  gSystem.messageCursorY = 100;
  Frame();
  EXPECT_EQ(font_test::Pixel(320, 300), CURSOR_COLOURS[(25 % 20) / 5]);
  EXPECT_EQ(font_test::Pixel(320, 299), 0u);
}

TEST_F(MessageWindowTest, APlacedCursorStretchedIsTheImagesShareOfEachFrameHigh) {
  // 20 rows in 3 pictures: each picture 6 rows, but 20 x s / 3 rows on the screen.
  WriteCursor(3, 5);
  gSystem.messageWindowY = 100;
  gSystem.messageCursorY = 0;
  gSystem.messageCursorX = 100;
  Show("a");
  for (int frame = 0; frame < 8; ++frame) Frame();
  ASSERT_TRUE(window_.cursorShown);
  for (const int32_t scale : {2, 3}) {
    gScreenScale = scale;
    Frame();
    const int32_t top = 100 * scale;
    const int32_t bottom = top + 20 * scale / 3;
    EXPECT_NE(font_test::Pixel(100 * scale, top), 0u) << scale;
    EXPECT_NE(font_test::Pixel(100 * scale, bottom - 1), 0u) << scale;
    EXPECT_EQ(font_test::Pixel(100 * scale, bottom), 0u) << scale;
  }
}

}  // namespace

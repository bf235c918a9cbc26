// The choice window frame by frame: opening and its delay, the cursor's start
// and wrap, the values of the endings, an attached choice, the place of the
// box, the frame's fade and the cursor's pulse, and what it does with odd
// data (no count, no laid-out line, a cursor image too short).
#include <filesystem>

#include "TextTestSupport.h"
#include "catalogue/MessageCatalogue.h"
#include "core/CoreTestFolder.h"
#include "core/ErrorReport.h"
#include "core/input/InputState.h"
#include "interpreter/Game_Interpreter.h"
#include "platform/PlatformTest.h"
#include "presentation/Game_ChoiceWindow.h"
#include "presentation/Game_MessageWindow.h"

namespace {

constexpr uint32_t YELLOW = 0xFFFF00;
constexpr int32_t CHOICE_SLOT = 3;

int32_t Channel(uint32_t colour, int32_t shift) { return static_cast<int32_t>((colour >> shift) & 0xFF); }

class ChoiceWindowTest : public TextTest {
 protected:
  ChoiceWindowTest() : folder_(CurrentTestName()) {
    std::filesystem::create_directories(folder_.Path() / "Data" / "Picture");
    gDataPath = gGameFolder + "Data/";
  }

  void SetUp() override {
    TextTest::SetUp();
    gSceneState.runState = RUN_STATE_RUNNING;
    window_.LoadCursor();
  }

  // The choice command's side: the lines, the count, the cancel value and
  // options, and this test's interpreter waiting on branch slot 3.
  void Show(const std::vector<std::string>& lines, int32_t cancelValue = 1, int32_t options = 0) {
    gSceneState.choiceText.clear();
    for (const std::string& line : lines) gSceneState.choiceText += CompileShown(line) + "\n";
    gSceneState.choiceCount = static_cast<int32_t>(lines.size());
    gSceneState.choiceCancelIndex = cancelValue - 2;
    gSceneState.choiceOptions = options;
    waiter_.waitMessage = true;
    waiter_.branchStates[CHOICE_SLOT] = -1;
    gSceneState.SetChoiceWaiter(CHOICE_SLOT, &waiter_);
  }

  // One frame of the scene's windows with the given input, then the drawing.
  void Frame(InputState input = InputState()) {
    gInputState = input;
    window_.Update();
    message_.Update();
    PlatformClearDrawScreen();
    message_.Draw();
    window_.Draw();
  }
  // Opens the shown choice and waits out its delay: keys count from now.
  void OpenAndWait() {
    for (int i = 0; i < 5; ++i) Frame();
  }
  static InputState Key(uint8_t InputState::*key) {
    InputState input;
    input.*key = 1;
    return input;
  }
  static InputState Direction(int32_t direction) {
    InputState input;
    input.dir4Repeat = direction;
    return input;
  }
  int32_t Delivered() const { return waiter_.waitMessage ? -1 : waiter_.branchStates[CHOICE_SLOT]; }

  // A one-colour image saved below the data folder.
  void WriteImage(const std::string& name, int32_t width, int32_t height, uint32_t colour) {
    const int32_t screen = PlatformMakeScreenImage(width, height, 0);
    PlatformSetDrawScreen(screen);
    PlatformDrawBox(0, 0, width, height, colour, 1);
    PlatformSetDrawScreen(DRAW_SCREEN_BACK);
    ASSERT_EQ(PlatformSaveImagePng(screen, 0, 0, width, height, gDataPath + name, 6), 0);
    PlatformDeleteImage(screen);
  }
  // Skin (data 1) and cursor (data 2, with its picture count) of System DB type 10.
  void WriteSkinAndCursor(int32_t cursorWidth, int32_t cursorHeight, int32_t cursorFrames) {
    WriteImage("Picture/skin.png", 30, 30, YELLOW);
    WriteImage("Picture/cursor.png", cursorWidth, cursorHeight, TEXT_RED);
    gSystemDatabase.types[10].data[1].texts = {"Picture/skin.png"};
    gSystemDatabase.types[10].data[2].texts = {"Picture/cursor.png"};
    gSystemDatabase.types[10].data[2].numbers = {cursorFrames};
    window_.LoadCursor();
  }

  CoreTestFolder folder_;
  Game_Interpreter waiter_;
  Game_MessageWindow message_;
  Game_ChoiceWindow window_;
};

TEST_F(ChoiceWindowTest, OpensTakesKeysAfterItsDelayAndDeliversTheLine) {
  Show({"Red", "Green", "Blue"});
  Frame();
  EXPECT_TRUE(window_.isOpen);
  EXPECT_TRUE(gSceneState.windowShowing);
  // Four frames of delay: keys do nothing yet.
  for (int i = 0; i < 4; ++i) Frame(Key(&InputState::confirmPressed));
  EXPECT_TRUE(window_.isOpen);
  Frame(Direction(2));
  EXPECT_EQ(gSceneState.choiceCursor, 1);
  Frame(Direction(2));
  Frame(Key(&InputState::confirmPressed));
  EXPECT_FALSE(window_.isOpen);
  EXPECT_EQ(Delivered(), 4);
  EXPECT_TRUE(gSceneState.choiceText.empty());
  EXPECT_EQ(gSceneState.waiters.choiceWaitSlot, -1);
  EXPECT_FALSE(gSceneState.windowShowing);
  Frame();
  EXPECT_EQ(gSceneState.choiceCursor, -1);
}

TEST_F(ChoiceWindowTest, EndingsDeliverTheirValues) {
  struct Case {
    const char* name;
    int32_t cancelValue;
    int32_t options;
    InputState input;
    bool closeRequest;
    int32_t expected;  // -1: still open
  };
  InputState left;
  left.leftPressed = 1;
  InputState right;
  right.rightPressed = 1;
  InputState mouseRight;
  mouseRight.mouseRightPressed = 1;
  const Case cases[] = {
      {"cancel value 5", 5, 0, Key(&InputState::cancelPressed), false, 5},
      {"cancel value 0", 0, 0, Key(&InputState::cancelPressed), false, 0},
      {"cancel value 1 cannot cancel", 1, 0, Key(&InputState::cancelPressed), false, -1},
      {"right click cancels", 4, 0, mouseRight, false, 4},
      {"left key without bit 0", 1, 0, left, false, -1},
      {"left key with bit 0", 1, 1, left, false, 100},
      {"right key with bit 1", 1, 2, right, false, 101},
      {"close request with bit 2", 1, 4, InputState(), true, 102},
      {"close request without bit 2", 1, 0, InputState(), true, 3},
  };
  gSystem.windowMouseControl = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Show({"Red", "Green", "Blue"}, c.cancelValue, c.options);
    gSystem.nextChoiceCursor = 1;
    OpenAndWait();
    if (c.closeRequest) gSceneState.choiceForceClose = true;
    Frame(c.input);
    EXPECT_EQ(Delivered(), c.expected);
    if (window_.isOpen) Frame(Key(&InputState::confirmPressed));
    EXPECT_FALSE(window_.isOpen);
    EXPECT_FALSE(gSceneState.choiceForceClose);
  }
}

TEST_F(ChoiceWindowTest, CursorStartClampsWrapsAndSkipsEmptyLines) {
  // A start beyond the count opens on the last line and is used once.
  Show({"Red", "Green", "Blue"});
  gSystem.nextChoiceCursor = 5;
  OpenAndWait();
  EXPECT_EQ(window_.cursor, 2);
  EXPECT_EQ(gSystem.nextChoiceCursor, 0);
  Frame(Direction(2));
  EXPECT_EQ(window_.cursor, 0);
  Frame(Direction(8));
  EXPECT_EQ(window_.cursor, 2);
  Frame(Key(&InputState::confirmPressed));
  EXPECT_EQ(Delivered(), 4);

  // Empty lines are 0 high: skipped at opening and by the keys.
  Show({"", "Green", "", "Blue"});
  OpenAndWait();
  EXPECT_EQ(window_.cursor, 1);
  Frame(Direction(2));
  EXPECT_EQ(window_.cursor, 3);
  Frame(Direction(2));
  EXPECT_EQ(window_.cursor, 1);
  Frame(Direction(8));
  EXPECT_EQ(window_.cursor, 3);
  Frame(Key(&InputState::confirmPressed));
  EXPECT_EQ(Delivered(), 5);
}

TEST_F(ChoiceWindowTest, AttachedChoiceOpensOnceTheMessageIsTypedAndClosesIt) {
  Game_Interpreter speaker;
  speaker.waitMessage = true;
  gSceneState.SetMessageWaiter(1, &speaker);
  gSceneState.messageText = CompileShown("\\f[20]abcdefghij");
  gSceneState.choiceWithMessage = true;
  Show({"Yes", "No"});
  gSystem.messageTextFlag = 2;
  int32_t typedFrame = -1;
  int32_t openFrame = -1;
  for (int32_t frame = 1; frame <= 12 && openFrame == -1; ++frame) {
    Frame();
    if (window_.isOpen) {
      openFrame = frame;
    } else {
      EXPECT_EQ(gSceneState.choiceCursor, -1);
    }
    if (gSceneState.messageFullyTyped && typedFrame == -1) typedFrame = frame;
  }
  ASSERT_NE(typedFrame, -1);
  // The choice updates before the message: it sees the typed text in the
  // next frame's update and opens there.
  EXPECT_EQ(openFrame, typedFrame + 1);
  // Its delay is the message's opening delay.
  EXPECT_EQ(window_.openDelay, 2);
  Frame();
  Frame();
  Frame(Key(&InputState::confirmPressed));
  EXPECT_EQ(Delivered(), 2);
  EXPECT_FALSE(message_.isOpen);
  EXPECT_FALSE(speaker.waitMessage);
  EXPECT_TRUE(gSceneState.messageText.empty());
}

TEST_F(ChoiceWindowTest, NoCountNoLineAndShortCursorImagesAreHarmless) {
  // Texts with a count of 0: the cursor stays on the first line.
  Show({"Red", "Green"});
  gSceneState.choiceCount = 0;
  OpenAndWait();
  Frame(Direction(2));
  Frame(Direction(8));
  EXPECT_EQ(window_.cursor, 0);
  Frame(Key(&InputState::confirmPressed));
  EXPECT_EQ(Delivered(), 2);

  // Nothing to lay out: the cancel value at once, without a key; the
  // cursor value (a line the layout never recorded) is not drawn.
  WriteSkinAndCursor(6, 6, 1);
  Show({"", ""}, 15);
  Frame();
  EXPECT_FALSE(window_.isOpen);
  EXPECT_EQ(Delivered(), 15);
  EXPECT_EQ(gSceneState.choiceCursor, 13);
  Frame();

  // A picture count far beyond the image's height is cut to one row per
  // picture; a cell height of 0 is reported and the cursor is not cut.
  PlatformTestSettings answered;
  answered.dismissErrors = true;
  PlatformSetTestSettings(answered);
  SetErrorRecording(true);
  WriteSkinAndCursor(6, 6, 1000000000);
  const std::vector<ReportedError> reports = TakeRecordedErrors();
  SetErrorRecording(false);
  PlatformSetTestSettings(PlatformTestSettings());
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].location,
            MessageCatalogue::Translate(u"選択肢カーソル指定の「縦分割数」が[画像サイズ/3]を超えています！"));
  EXPECT_EQ(window_.cursorFrames, 6);
  EXPECT_EQ(window_.cursorCellHeight, 0);
  EXPECT_EQ(window_.cursorCells.size(), 1u);
  EXPECT_TRUE(window_.cursorLoaded);
  WriteSkinAndCursor(6, 12, 2);
  EXPECT_EQ(window_.cursorCellHeight, 2);
  EXPECT_EQ(window_.cursorCells.size(), 1u + 3 * 3 * 2);
  Show({"Red", "Green"});
  for (int i = 0; i < 200; ++i) Frame();  // the counter runs through every picture
  Frame(Key(&InputState::confirmPressed));
  EXPECT_EQ(Delivered(), 2);
}

TEST_F(ChoiceWindowTest, APictureCountPastTheCountersRangeIsCutWithoutACursorImage) {
  // No cursor image is named: the count is cut where it is read, so that the
  // animation counter's cycle of five frames a picture fits the int32 range.
  for (const int32_t frames : {429496730, INT32_MAX}) {
    gSystemDatabase.types[10].data[2].numbers = {frames};
    window_.LoadCursor();
    EXPECT_FALSE(window_.cursorLoaded);
    EXPECT_EQ(window_.cursorFrames, INT32_MAX / CHOICE_CURSOR_FRAME_TICKS) << frames;
    Show({"Red", "Green"});
    OpenAndWait();
    Frame(Key(&InputState::confirmPressed));
    EXPECT_EQ(Delivered(), 2) << frames;
  }
}

TEST_F(ChoiceWindowTest, PlacesAndSpacingsAtTheRangesEndsAreHeld) {
  // An event or a save may set the place and the spacings to anything: the
  // box stands at most 2^28 pixels off either way, and it, its cursor and
  // its text are drawn and answer the keys.
  constexpr int32_t REACH = 1 << 28;
  WriteSkinAndCursor(6, 6, 1);
  const struct {
    const char* name;
    void (*set)();
    int32_t scale;
    int32_t expectedX, expectedY;  // an X of 0: the box's centre at 200
  } cases[] = {
      {"x at the low end", [] { gSystem.choiceWindowX = INT32_MIN; }, 1, -REACH, 50},
      {"x at the high end, twice the scale", [] { gSystem.choiceWindowX = INT32_MAX; }, 2, REACH, 50},
      {"y at the high end, twice the scale", [] { gSystem.choiceWindowY = INT32_MAX; }, 2, 0, REACH},
      {"y at the low end", [] { gSystem.choiceWindowY = INT32_MIN; }, 1, 0, -REACH},
      {"spacings at the ends",
       [] {
         gSystem.choiceSpacingA = INT32_MIN;
         gSystem.choiceSpacingB = INT32_MAX;
       },
       2, 0, 50},
      {"spacings at the other ends",
       [] {
         gSystem.choiceSpacingA = INT32_MAX;
         gSystem.choiceSpacingB = INT32_MIN;
       },
       1, 0, 50},
  };
  for (const auto& c : cases) {
    gScreenScale = 1;
    gSystem = Game_System();
    gSystem.choiceWindowX = 200;
    gSystem.choiceWindowY = 50;
    gScreenScale = c.scale;
    c.set();
    Show({"Red", "Green"});
    OpenAndWait();
    EXPECT_EQ(window_.windowX, c.expectedX != 0 ? c.expectedX : 200 - window_.windowWidth / 2) << c.name;
    EXPECT_EQ(window_.windowY, c.expectedY) << c.name;
    for (int i = 0; i < 8; ++i) Frame();
    Frame(Key(&InputState::confirmPressed));
    EXPECT_EQ(Delivered(), 2) << c.name;
  }
}

TEST_F(ChoiceWindowTest, PlaceOfTheBox) {
  struct Case {
    int32_t x, y, scale;
    int32_t expectedX, expectedY;
  };
  const Case cases[] = {
      {-1, -1, 1, 270, 140},  // centred on 10 chips; the middle at 170
      {200, 50, 1, 150, 50},  // X is the centre, Y the top
      {-1, -1, 2, 270, 55},   // 170 / 2 - 30
  };
  for (const Case& c : cases) {
    gSystem.choiceWindowX = c.x;
    gSystem.choiceWindowY = c.y;
    gScreenScale = c.scale;
    window_.windowWidth = 100;
    window_.windowHeight = 60;
    window_.Place();
    EXPECT_EQ(window_.windowX, c.expectedX);
    EXPECT_EQ(window_.windowY, c.expectedY);
    EXPECT_FLOAT_EQ(window_.bodyText.originX, static_cast<float>(c.expectedX * c.scale));
    EXPECT_FLOAT_EQ(window_.bodyText.originY, static_cast<float>((c.expectedY + 14) * c.scale));
  }
}

TEST_F(ChoiceWindowTest, FrameFadesInAndThePulsingCursorFollows) {
  WriteSkinAndCursor(6, 6, 1);
  Show({"Red", "Green"});
  OpenAndWait();
  const int32_t spacing = gSystem.choiceSpacingA;
  const int32_t frameX = window_.windowX - spacing + 2;  // inside the frame's top-left cell
  const int32_t frameY = window_.windowY + 2;
  const int32_t cursorX = window_.windowX - 3;  // inside the cursor, left of the text
  const int32_t cursorY = window_.windowY - 3 + window_.bodyText.lineTops[0] + gSystem.choiceSpacingB + 1;
  for (const int32_t opacity : {64, 128, 192, 255}) {
    Frame();
    EXPECT_EQ(window_.opacity, opacity);
    const uint32_t frame = font_test::Pixel(frameX, frameY);
    EXPECT_NEAR(Channel(frame, 16), opacity, 1) << opacity;
    EXPECT_NEAR(Channel(frame, 0), 0, 1);
    // The cursor waits for the frame to be whole.
    const uint32_t cursor = font_test::Pixel(cursorX, cursorY);
    if (opacity != 255) {
      EXPECT_NEAR(Channel(cursor, 8), opacity, 1) << opacity;
    } else {
      // Red at the pulse's alpha over the yellow frame: green falls by the pulse.
      const int32_t pulse = window_.pulse;
      EXPECT_GE(pulse, 185);
      EXPECT_NEAR(Channel(cursor, 16), 255, 1);
      EXPECT_NEAR(Channel(cursor, 8), 255 * (255 - pulse) / 255, 2);
    }
  }
  // The pulse: 3 steps of phase a frame over 140, 185 at its lowest.
  int32_t lowest = 255;
  int32_t highest = 0;
  for (int i = 0; i < 140; ++i) {
    Frame();
    lowest = std::min(lowest, window_.pulse);
    highest = std::max(highest, window_.pulse);
  }
  EXPECT_EQ(lowest, 185);
  EXPECT_EQ(highest, 255);
}

}  // namespace

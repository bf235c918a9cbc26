// What the test-play overlays list: the variable viewer's lines and page
// bar, the picture-detail lines and pages, and the debug-data overlay's
// running-event chain and picture-number places.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/testplay/DebugDataOverlay.h"
#include "app/testplay/PictureDetails.h"
#include "app/testplay/VariableViewer.h"
#include "catalogue/MessageCatalogue.h"
#include "core/Globals.h"
#include "data/Game_Database.h"
#include "data/Game_Variables.h"
#include "interpreter/Game_Interpreter.h"
#include "presentation/Game_Picture.h"
#include "support/RuntimeReset.h"
#include "support/RuntimeStateTest.h"
#include "tools/fixture/DatabaseWriter.h"

namespace {

class TestPlayOverlays : public RuntimeStateTest {
 protected:
  void SetUp() override {
    RuntimeStateTest::SetUp();
    gMessageLanguage = 0;  // the formats as written
  }

  // A System DB type with one text item and named data.
  static void NameData(int32_t type, const std::vector<std::string>& names) {
    // Makes one string cell at item 0 for each named data entry, then sets the type's data names
    // from the list.
    for (size_t data = 0; data < names.size(); ++data) {
      fixture::MakeDatabaseCell(gSystemDatabase, type, static_cast<int32_t>(data), 0, DB_ITEM_KIND_STRING);
    }
    gSystemDatabase.typeDefs[type].dataNames = IndexedTexts(names);
  }
};

TEST_F(TestPlayOverlays, VariableViewerListsEachSectionWithNamesAndCutTexts) {
  NameData(14, {"Gold", "Steps"});
  NameData(15, {"Spare"});
  NameData(4, {"Hero"});
  NameData(6, {"Sys0"});
  NameData(5, {"Caption"});
  gVariables.Reset();
  // Variables 2000000 and 2100000 show as V0-00 and V1-00, and 2000001 as V0-01.
  gVariables.SetNumber(2000000, 1234);
  gVariables.SetNumber(2000001, -5);
  gVariables.SetNumber(2100000, 7);
  // 30 ASCII bytes and a three-byte character: the cut at 32 bytes splits it.
  const std::string longText = std::string(30, 'a') + "\xE3\x81\x82" + "tail";
  gVariables.SetString(3000000, nullptr, longText);

  const std::vector<VariableViewerSection> sections = BuildVariableViewerSections();
  ASSERT_EQ(sections.size(), 4u);
  EXPECT_EQ(sections[0].heading, "■通常変数-----");
  // Numbers are right-aligned to width four and followed by the name of the matching data in
  // parentheses.
  EXPECT_EQ(sections[0].entries,
            (std::vector<std::string>{"■V0-00: 1234(Gold)", "■V0-01:   -5(Steps)", "■V1-00:    7(Spare)"}));
  EXPECT_EQ(sections[1].heading, "■文字列変数---");
  ASSERT_EQ(sections[1].entries.size(), 1u);
  // The text is cut at 32 bytes even though that splits a character.
  EXPECT_EQ(sections[1].entries[0], "●S00:" + longText.substr(0, 32) + "(Hero)");
  EXPECT_EQ(sections[2].heading, "■ｼｽﾃﾑ変数-----");
  ASSERT_EQ(sections[2].entries.size(), 1u);
  // Only the prefix of the system variable's line is checked.
  EXPECT_EQ(sections[2].entries[0].substr(0, 9), "★Sys00:");
  EXPECT_EQ(sections[3].heading, "■ｼｽﾃﾑ文字列(読み取り専用)---");
  ASSERT_EQ(sections[3].entries.size(), 1u);
  // Eight variable sets have no names type: each counts -1.
  EXPECT_EQ(CountVariableViewerEntries(), 2 + 1 + 1 + 1 + 1 - 8);
}

TEST_F(TestPlayOverlays, PageBarSharesTheWidthAndShowsNothingWithoutATotal) {
  gScreenWidth = 640;
  struct Case {
    int32_t first, last, total, left, right;
  } cases[] = {
      {0, 10, 20, 5, 320},                          // 10 * 630 / 20 + 5
      {10, 20, 20, 320, 635}, {3, 7, 9, 215, 495},  // 3 * 630 / 9 + 5, 7 * 630 / 9 + 5
      {0, 5, 0, 5, 5},        {0, 5, -6, 5, 5},
  };
  for (const Case& c : cases) {
    // Each end is its index × 630 / total + 5; a total of zero or below puts both ends at 5.
    const PageBarSpan span = ComputePageBarSpan(c.first, c.last, c.total);
    EXPECT_EQ(span.left, c.left) << c.total;
    EXPECT_EQ(span.right, c.right) << c.total;
  }
}

TEST_F(TestPlayOverlays, PictureHeadLinePlacesTheDrawnValuesWithTheirKind) {
  Game_Picture moving;
  moving.saved.number = 12;
  moving.saved.x.target = 100;
  moving.saved.x.start = 0;
  moving.saved.y.target = 50;
  moving.saved.y.start = 50;
  moving.saved.changeTimer = 1;  // a quarter of the move left
  moving.saved.changeTotal = 4;
  moving.saved.anchor = 1;
  moving.saved.cellWidth.target = 32;
  moving.saved.cellHeight.target = 48;
  moving.saved.sourceName = "Picture/a.png";
  // X is interpolated with a quarter of the move left, 100 − 25 = 75; anchor 1 has a name shown in
  // brackets.
  EXPECT_EQ(FormatPictureHeadLine(moving, 400, 0),
            "■ID: 12 / X:75 Y:50 [中心] サイズ=X:32 Y:48 / ファイル:Picture/a.png");
  // Following the map: the scroll (quarter pixels) moves it; then its wrap offset.
  moving.saved.followsMap = 1;
  moving.live.wrapOffsetX = 640;
  moving.saved.anchor = 9;  // no name
  // The scroll arguments are in quarter pixels: X = 75 − 400 / 4 + 640 = 615 and Y = 50 − 40 / 4 =
  // 40.
  EXPECT_EQ(FormatPictureHeadLine(moving, 400, 40),
            "■ID: 12 / X:615 Y:40 [] サイズ=X:32 Y:48 / ファイル:Picture/a.png");

  Game_Picture frame;
  frame.saved.number = 3;
  frame.saved.isFramePicture = 1;
  frame.saved.cellWidth.target = 100;
  frame.saved.cellHeight.target = 40;
  frame.saved.zoomX.target = 150;
  frame.saved.zoomY.target = 50;
  frame.saved.sourceName = "Window.png";
  // A frame picture's size is its cell times its zoom: 100 × 150 / 100 = 150 and 40 × 50 / 100 =
  // 20.
  EXPECT_EQ(FormatPictureHeadLine(frame, 0, 0), "■ID: 3 / X:0 Y:0 [左上] サイズ=X:150 Y:20 / ウィンドウ:Window.png");

  Game_Picture text;
  text.saved.number = -7;
  text.saved.isStringPicture = 1;
  text.saved.stringText = std::string(200, 'x');
  // A string picture lists its text cut to 150 characters, with size 0.
  EXPECT_EQ(FormatPictureHeadLine(text, 0, 0),
            "■ID: -7 / X:0 Y:0 [左上] サイズ=X:0 Y:0 / 文字列:" + std::string(150, 'x'));

  Game_Picture corners;
  corners.saved.number = 5;
  corners.saved.fourCornerMode = 1;
  corners.saved.cornerX.target = {10, 20, 30, 40};
  corners.saved.cornerY.target = {1, 2, 3, 4};
  corners.saved.cornerX.start = {10, 20, 30, 40};
  corners.saved.cornerY.start = {1, 2, 3, 4};
  corners.saved.sourceName = "b.png";
  // In four-corner mode, the line lists each corner's point instead of a position and size.
  EXPECT_EQ(FormatPictureHeadLine(corners, 0, 0),
            "■ID: 5 / 左上[10,1] 右上[20,2] 左下[30,3] 右下[40,4] / 自由変形:b.png");
}

TEST_F(TestPlayOverlays, PictureMotionAndOriginLines) {
  Game_Picture picture;
  picture.saved.opacity.target = 255;
  picture.saved.opacity.start = 55;
  picture.saved.angle.target = 900;
  picture.saved.angle.start = 900;
  picture.saved.zoomX.target = 200;
  picture.saved.zoomX.start = 100;
  picture.saved.zoomY.target = 100;
  picture.saved.zoomY.start = 100;
  picture.saved.changeTimer = 5;
  picture.saved.changeTotal = 10;
  picture.saved.delayedOps = {{30, 2, 0}};
  // Halfway through a 10-frame change, opacity is 55 + 200 / 2 = 155 and the zoom is 150; the
  // delay shown is the first field of the delayed operation.
  EXPECT_EQ(FormatPictureMotionLine(picture),
            "　不透明度:155 / 角度:900 / 拡大率 横150％ 縦100％ /動作フレーム:残5(ディレイ:30)");
  picture.saved.changeTimer = -1;
  picture.saved.delayedOps.clear();
  // A negative timer shows the target values, 0 frames left and no delay.
  EXPECT_EQ(FormatPictureMotionLine(picture),
            "　不透明度:255 / 角度:900 / 拡大率 横200％ 縦100％ /動作フレーム:残0(ディレイ:0)");

  picture.saved.shownBy = {2, 5, -1, 7};
  picture.saved.movedBy = {-1, -1, 3, 4};
  // The fields read as map, event, common event and line. A map and event show as Map and Ev, a
  // common event alone as its number, and all -1 leaves the brackets empty.
  EXPECT_EQ(FormatPictureOriginLine(picture),
            "　最後に[表示]したEv 【 Map2 Ev5 / 7行 】 /  最後に[移動]したEv 【 コモン3 / 4行 】");
  picture.saved.shownBy = {-1, -1, -1, -1};
  EXPECT_EQ(FormatPictureOriginLine(picture), "　最後に[表示]したEv 【 / 】 /  最後に[移動]したEv 【 コモン3 / 4行 】");
}

TEST_F(TestPlayOverlays, PictureDetailPagesByScreenAndChipSize) {
  struct Case {
    int32_t width, height, chip, scale, count, remembered;
    int32_t lineHeight, perPage, lastPage, page;
  } cases[] = {
      {640, 480, 16, 1, 25, 0, 9, 12, 2, 0},   // (480 - 18 - 28) / 36
      {640, 480, 32, 1, 25, 5, 10, 10, 2, 2},  // the remembered page past the last
      {640, 480, 16, 2, 0, 3, 10, 10, 0, 0},   // no pictures: one empty page
      {320, 60, 32, 1, 4, 1, 10, 1, 3, 1},     // too low for a block: one a page
  };
  for (const Case& c : cases) {
    gScreenWidth = c.width;
    gScreenHeight = c.height;
    gChipSize = c.chip;
    gScreenScale = c.scale;
    // In the first case the line height is 9, and (480 − 18 − 28) / 36 = 12 pictures fit per page,
    // so 25 pictures end on page 2. A remembered page past the last is held to the last page, and
    // no pictures give the single page 0.
    const PictureDetailPaging paging = ComputePictureDetailPaging(c.count, c.remembered);
    EXPECT_EQ(paging.lineHeight, c.lineHeight) << c.height;
    EXPECT_EQ(paging.perPage, c.perPage) << c.height;
    EXPECT_EQ(paging.lastPage, c.lastPage) << c.height;
    EXPECT_EQ(paging.page, c.page) << c.height;
  }
}

TEST_F(TestPlayOverlays, RunningEventChainFourToALine) {
  // No interpreter, or one with nothing started, lists no lines.
  EXPECT_TRUE(FormatRunningEventLines(nullptr).empty());
  Game_Interpreter idle;
  idle.Setup(false);
  EXPECT_TRUE(FormatRunningEventLines(&idle).empty());

  // Map event 4 calls common events 10, 11, 12 and 13 in a chain.
  Game_CommandList list(5);
  Game_Interpreter top;
  top.Setup(false);
  // Map event 4 sits at program counter 3; each child below it is a common event at counter common
  // − 8.
  top.Start(list, 4, -1);
  top.programCounter = 3;
  Game_Interpreter* level = &top;
  for (int32_t common = 10; common <= 13; ++common) {
    level->children.push_back(std::make_unique<Game_Interpreter>());
    Game_Interpreter& child = *level->children.back();
    child.parent = level;
    child.Start(list, -1, common);
    child.programCounter = common - 8;
    level = &child;
  }
  // Each link shows one less than its program counter, except the innermost, which shows its
  // counter as is: 13 at 5 shows 5, and 12 at 4 shows 4 once it is innermost. Four links fill a
  // line, each but the last followed by an arrow.
  EXPECT_EQ(
      FormatRunningEventLines(&top),
      (std::vector<std::string>{"<Ev4 2行> -> < ｺﾓﾝ10 1行> -> < ｺﾓﾝ11 2行> -> < ｺﾓﾝ12 3行> -> ", "< ｺﾓﾝ13 5行>"}));
  // Exactly four elements: the last line is empty.
  level->parent->children.clear();
  EXPECT_EQ(FormatRunningEventLines(&top),
            (std::vector<std::string>{"<Ev4 2行> -> < ｺﾓﾝ10 1行> -> < ｺﾓﾝ11 2行> -> < ｺﾓﾝ12 4行>", ""}));
}

TEST_F(TestPlayOverlays, PictureNumbersElevenOnTheFirstLineThenTen) {
  struct Case {
    int32_t index, column, row;
  } cases[] = {{0, 0, 0}, {10, 10, 0}, {11, 0, 1}, {20, 9, 1}, {21, 0, 2}, {24, 3, 2}};
  for (const Case& c : cases) {
    // Indexes 0 to 10 fill row 0 with eleven columns, then rows take ten each: 11 is row 1 column
    // 0, and 24 is row 2 column 3.
    const PictureNumberPlace place = PlacePictureNumber(c.index);
    EXPECT_EQ(place.column, c.column) << c.index;
    EXPECT_EQ(place.row, c.row) << c.index;
  }
}

}  // namespace

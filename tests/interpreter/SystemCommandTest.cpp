// The system-extension and file-operation commands that change state in the
// process: the big-chip settings and their bounds, the frame delay's sum,
// and the path test of the sub-codes that name files.
#include <climits>
#include <filesystem>

#include "InterpreterTestSupport.h"
#include "catalogue/MessageCatalogue.h"
#include "core/Game_System.h"

namespace {

constexpr int32_t FILE_OPERATION = 1000;
constexpr int32_t SYSTEM_EXTENSION = 10001;

class SystemCommandTest : public RuntimeStateTest {};

// Runs the lines in a world that the caller keeps (the world's end resets
// the scene state); the reports they made.
std::vector<ReportedError> RunIn(InterpreterWorld& world) {
  TakeRecordedErrors();
  EXPECT_NE(world.Run(0), -1);
  return TakeRecordedErrors();
}

Game_EventCommand BigChip(const std::string& text) { return Line(SYSTEM_EXTENSION, {20}, 0, {text}); }

TEST_F(SystemCommandTest, BigChipSettingsFillTheirEntryAndResetClearsThem) {
  InterpreterWorld world(
      {{BigChip("Chips/Tree.png=>3,0,-16/4,6"), BigChip("Rock.png=> 1, 5,7/0,-2"), BigChip("Nothing.png=>0,1,1/1,1"),
        BigChip("Negative.png=>-5,1,1/1,1"), BigChip("Tab.png=>\t2,\t -4,1/1,1")}});
  EXPECT_TRUE(RunIn(world).empty());
  ASSERT_EQ(gSystem.bigChipImages.size(), 5u);
  EXPECT_EQ(gSystem.bigChipImages[4], "Chips/Tree.png");
  EXPECT_EQ(gSystem.bigChipValues[0][4], 0);
  EXPECT_EQ(gSystem.bigChipValues[1][4], -16);
  EXPECT_EQ(gSystem.bigChipValues[2][4], 4);
  EXPECT_EQ(gSystem.bigChipValues[3][4], 6);
  // Frame count and wait are at least 1.
  EXPECT_EQ(gSystem.bigChipImages[2], "Rock.png");
  // Spaces and tabs may stand before a field's number.
  EXPECT_EQ(gSystem.bigChipValues[0][2], 5);
  EXPECT_EQ(gSystem.bigChipImages[3], "Tab.png");
  EXPECT_EQ(gSystem.bigChipValues[0][3], -4);
  EXPECT_EQ(gSystem.bigChipValues[2][2], 1);
  EXPECT_EQ(gSystem.bigChipValues[3][2], 1);
  // Indexes 0 and below set nothing.
  EXPECT_EQ(gSystem.bigChipImages[1], "");
  EXPECT_TRUE(gSceneState.requests.spriteGraphicsChanged);

  InterpreterWorld reset({{BigChip("RESET")}});
  EXPECT_TRUE(RunIn(reset).empty());
  EXPECT_TRUE(gSystem.bigChipImages.empty());
  EXPECT_TRUE(gSystem.bigChipValues[0].empty());
}

TEST_F(SystemCommandTest, AHugeChipIndexOrAMissingArrowIsReportedAndGrowsNothing) {
  InterpreterWorld world({{BigChip("Huge.png=>2000000000,0,0/1,1"), BigChip("NoArrow")}});
  const std::vector<ReportedError> reports = RunIn(world);
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_NE(reports[1].message.find("[MapSetting Error] Not found \"=>\""), std::string::npos);
  EXPECT_TRUE(gSystem.bigChipImages.empty());
}

// The system's own report texts follow the message language.
TEST_F(SystemCommandTest, AnUnknownSubCodeAndAHugeChipIndexAreReportedInTheMessageLanguage) {
  struct {
    int32_t language;
    const char* subCode;
    const char* chipIndex;
  } cases[] = {
      {MESSAGE_LANGUAGE_JAPANESE, "[システム拡張] サブコード 15 は使用できません",
       "[MapSetting Error] チップ番号が 65534 を超えています"},
      {MESSAGE_LANGUAGE_ENGLISH, "[System Extension] sub-code 15 cannot be used",
       "[MapSetting Error] chip index above 65534"},
  };
  for (const auto& c : cases) {
    gMessageLanguage = c.language;
    InterpreterWorld world({{Line(SYSTEM_EXTENSION, {15}), BigChip("Huge.png=>2000000000,0,0/1,1")}});
    const std::vector<ReportedError> reports = RunIn(world);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].message, c.subCode);
    EXPECT_EQ(reports[1].message, c.chipIndex);
  }
}

TEST_F(SystemCommandTest, TheFrameDelaySumsWithoutOverflowAndNeverGoesBelowZero) {
  // The delay is a value: a variable holds one near the top of the range.
  InterpreterWorld world({{SetLiteral(VARIABLE + 1, 2'000'000'000), Line(FILE_OPERATION, {5, VARIABLE + 1}),
                           Line(FILE_OPERATION, {5, VARIABLE + 1})},
                          {Line(FILE_OPERATION, {5, -50})}});
  RunIn(world);
  EXPECT_EQ(gSceneState.timings.pendingDelayMs, INT32_MAX);
  gSceneState.timings.pendingDelayMs = 10;
  world.Run(1);
  EXPECT_EQ(gSceneState.timings.pendingDelayMs, 0);
}

TEST_F(SystemCommandTest, SubCodesThatNameFilesRefuseAPathOutsideTheGameFolder) {
  const std::filesystem::path outside = std::filesystem::temp_directory_path() / "system_command_outside";
  std::filesystem::remove_all(outside);
  InterpreterWorld world(
      {{Line(SYSTEM_EXTENSION, {16}, 0, {outside.string()}), Line(SYSTEM_EXTENSION, {17}, 0, {"../shot.jpg"}),
        Line(SYSTEM_EXTENSION, {18}, 0, {"a.txt>>" + (outside / "b.txt").string()}),
        Line(SYSTEM_EXTENSION, {18}, 0, {"no arrow"}), Line(SYSTEM_EXTENSION, {15})}});
  const std::vector<ReportedError> reports = RunIn(world);
  ASSERT_EQ(reports.size(), 5u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(
        reports[static_cast<size_t>(i)].message,
        MessageCatalogue::Translate(u"エラー：ゲームフォルダ外部にはファイル出力/読込はできません([./]も使えません)"));
  }
  EXPECT_NE(reports[3].message.find("[Copy Error] Not found \">>\""), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(outside));
}

}  // namespace

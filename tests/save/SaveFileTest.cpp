// Save files: the written layout, round trips through the cache and the live
// game, damaged and foreign files, and failing writes.
#include <sys/stat.h>
#include <unistd.h>

#include "SaveTestSupport.h"
#include "core/Scramble.h"
#include "core/text/FormatText.h"
#include "data/SaveStream.h"
#include "interpreter/Game_Interpreter.h"
#include "interpreter/InterpreterFrame.h"
#include "save/OldTextCodes.h"

namespace save_test {
namespace {

// The live game's saved state as a plain body, to see whether it changed.
std::vector<uint8_t> LiveBody() {
  Game_Snapshot snapshot;
  snapshot.CaptureLiveGame();
  return PlainBody(BuildSaveFile(snapshot, GAME_TITLE));
}

// Changes the plain file and scrambles it again with its own seeds; with
// fixSum the check byte matches the changed body (up to the original end:
// bytes added after the closing byte are not summed).
std::vector<uint8_t> Rewritten(std::vector<uint8_t> file, void (*change)(std::vector<uint8_t>&), bool fixSum) {
  const size_t originalSize = file.size();
  UnscrambleSaveFile(file);
  change(file);
  uint8_t sum = 0;
  for (size_t i = 20; i < std::min(file.size(), originalSize); ++i) sum = static_cast<uint8_t>(sum + file[i]);
  const uint8_t seeds[3] = {file[0], file[3], file[9]};
  uint8_t check = 0;
  ScrambleBuffer(file.data(), 20, static_cast<int32_t>(file.size()), 3, seeds, -1, &check);
  if (fixSum && file.size() > 20) file[2] = sum;
  return file;
}

// Offset of the closing byte in a plain file written by this runtime.
size_t ClosingOffset(const std::vector<uint8_t>& file) { return file.size() - 1; }

TEST_F(SaveTest, WrittenFileHasTheHeaderMarksAndTheCurrentVersion) {
  FillLiveGame(7);
  ASSERT_TRUE(gSaveManager.WriteSaveFile(3, true, SAVE_DEFAULT_BASE_NAME));
  EXPECT_EQ(SlotPath(3), gGameFolder + "Save/SaveData03.sav");
  std::vector<uint8_t> file = ReadBytes(SlotPath(3));
  ASSERT_GT(file.size(), 40u);
  EXPECT_EQ(file[6], 'U');
  EXPECT_EQ(file[8], 0);
  EXPECT_FALSE(file[0] == 0 && file[3] == 0 && file[9] == 0);
  const uint8_t check = file[2];
  UnscrambleSaveFile(file);
  uint8_t sum = 0;
  for (size_t i = 20; i < file.size(); ++i) sum = static_cast<uint8_t>(sum + file[i]);
  EXPECT_EQ(sum, check);
  EXPECT_EQ(file[20], 0x19);
  EXPECT_EQ(file.back(), 0x19);
  SaveStream stream;
  stream.StartReading(file, 21, 139);
  std::string title;
  int16_t version = 0;
  ASSERT_TRUE(stream.ReadString16(title) && stream.ReadInt16(version));
  EXPECT_EQ(title, GAME_TITLE);
  EXPECT_EQ(version, 139);
  EXPECT_EQ(gSystem.lastSaveSlot, 3);
  EXPECT_FALSE(std::filesystem::exists(SlotPath(3) + ".tmp"));
}

TEST_F(SaveTest, CacheReadGivesTheSavedValuesAndWritesTheSameBodyAgain) {
  FillLiveGame(1234);
  ASSERT_TRUE(gSaveManager.WriteSaveFile(2, true, SAVE_DEFAULT_BASE_NAME));
  const std::vector<uint8_t> first = PlainBody(ReadBytes(SlotPath(2)));
  FillLiveGame(5);

  gSaveManager = SaveManager();
  EXPECT_EQ(gSaveManager.ReadSavedNumber(2, NUMBER_ID, SAVE_DEFAULT_BASE_NAME), 1234);
  EXPECT_EQ(gSaveManager.ReadSavedString(2, STRING_ID, SAVE_DEFAULT_BASE_NAME), "文字列 1234");
  EXPECT_EQ(gSaveManager.ReadSavedNumber(2, 1100000100, SAVE_DEFAULT_BASE_NAME), 1235);
  // A cache-only read leaves the live game and its last slot alone.
  EXPECT_EQ(gVariables.GetNumber(NUMBER_ID), 5);
  EXPECT_EQ(gSystem.lastSaveSlot, 2);

  ASSERT_TRUE(gSaveManager.WriteSaveFile(2, false, SAVE_DEFAULT_BASE_NAME));
  EXPECT_EQ(PlainBody(ReadBytes(SlotPath(2))), first);
  EXPECT_TRUE(Reports().empty());
}

TEST_F(SaveTest, AppliedLoadRestoresTheLiveGameByteExactly) {
  FillLiveGame(77);
  ASSERT_TRUE(gSaveManager.WriteSaveFile(3, true, SAVE_DEFAULT_BASE_NAME));
  const std::vector<uint8_t> saved = LiveBody();
  EXPECT_EQ(PlainBody(ReadBytes(SlotPath(3))), saved);

  FillLiveGame(9);
  gPlayer.x = 1;
  gPictures.pictures.clear();
  gSystem.lastSaveSlot = 8;
  ASSERT_TRUE(LoadSlot(3));

  EXPECT_EQ(gVariables.GetNumber(NUMBER_ID), 77);
  EXPECT_EQ(gVariables.GetString(STRING_ID), "文字列 77");
  EXPECT_EQ(gPlayer.x, 6);
  EXPECT_EQ(gPlayer.y, 8);
  EXPECT_EQ(gMap.scrollX, 256);
  ASSERT_EQ(gPictures.pictures.size(), 1u);
  EXPECT_EQ(gPictures.pictures[0].saved.x.target, 30);
  EXPECT_EQ(gSystem.playTimeSeconds, 4321);
  EXPECT_EQ(gSystem.lastSaveSlot, 3);
  EXPECT_EQ(gVariables.system, &gSystem);
  EXPECT_TRUE(gSaveManager.slotCache.empty());
  EXPECT_EQ(LiveBody(), saved);
}

// The load command only reads and checks the file; the live game takes it
// when the frame's interpreters have returned, and the main interpreter is
// then idle for the loaded game's events.
TEST_F(SaveTest, AnAppliedReadWaitsForTheFrameThatAppliesIt) {
  FillLiveGame(31);
  ASSERT_TRUE(gSaveManager.WriteSaveFile(1, true, SAVE_DEFAULT_BASE_NAME));
  FillLiveGame(32);
  const Game_CommandList running(2);
  GetMainInterpreter().Start(running, -1, 0);

  ASSERT_TRUE(gSaveManager.ReadSaveFile(1, true, false, SAVE_DEFAULT_BASE_NAME));
  EXPECT_EQ(gVariables.GetNumber(NUMBER_ID), 32);
  EXPECT_TRUE(GetMainInterpreter().IsRunning());

  ApplyPendingSaveLoad();
  EXPECT_EQ(gVariables.GetNumber(NUMBER_ID), 31);
  EXPECT_FALSE(GetMainInterpreter().IsRunning());
  EXPECT_FALSE(gSaveManager.HasPendingLoad());
  EXPECT_TRUE(Reports().empty());
}

TEST_F(SaveTest, ASecondRunRestoresTheSameBody) {
  FillLiveGame(88);
  ASSERT_TRUE(gSaveManager.WriteSaveFile(1, true, SAVE_DEFAULT_BASE_NAME));
  const std::vector<uint8_t> first = PlainBody(ReadBytes(SlotPath(1)));
  // A new run: every record at its start defaults, the game's data read again.
  ResetRuntimeState();
  LoadGameData();
  ASSERT_TRUE(LoadSlot(1));
  EXPECT_EQ(gVariables.GetNumber(NUMBER_ID), 88);
  EXPECT_EQ(LiveBody(), first);
}

TEST_F(SaveTest, ALoadWhoseMapCannotBeSetUpEndsTheRunAndReadsNoFurther) {
  FillLiveGame(5);
  gMap.mapId = 9;  // the game has no map 9
  ASSERT_TRUE(gSaveManager.WriteSaveFile(1, true, SAVE_DEFAULT_BASE_NAME));
  FillLiveGame(6);
  EXPECT_TRUE(LoadSlot(1));
  EXPECT_EQ(gSceneState.runState, RUN_STATE_QUIT);
  // The system record was not read from the map's bytes: it is the fresh one.
  EXPECT_EQ(gSystem.playTimeSeconds, 0);
}

struct Damage {
  const char* name;
  void (*change)(std::vector<uint8_t>&);
  bool fixSum;
  // What happens to the file: "" stays, else the suffix it is moved to.
  const char* movedTo;
  // First text of the report; null for none.
  const char16_t* message;
};

void CutTo(std::vector<uint8_t>& file, size_t size) {
  file.erase(file.begin() + static_cast<ptrdiff_t>(size), file.end());
}
void AddBytes(std::vector<uint8_t>& file, int count) {
  for (int i = 0; i < count; ++i) file.push_back(0x55);
}
void CutAt10(std::vector<uint8_t>& file) { CutTo(file, 10); }
void CutAfterOpening(std::vector<uint8_t>& file) { CutTo(file, 21); }
void CutInHeader(std::vector<uint8_t>& file) { CutTo(file, 24); }
void CutInSections(std::vector<uint8_t>& file) { CutTo(file, file.size() / 2); }
void CutBeforeClosing(std::vector<uint8_t>& file) { CutTo(file, ClosingOffset(file)); }
void WrongClosing(std::vector<uint8_t>& file) { file[ClosingOffset(file)] = 0x18; }
void WrongOpening(std::vector<uint8_t>& file) { file[20] = 0x00; }
void FlipMapId(std::vector<uint8_t>& file) {
  // The map's width, its count of layer cells, made huge: the layers run
  // past the end.
  const size_t header = 21 + 2 + std::string(GAME_TITLE).size() + 1 + 2;
  file[header + 12 + 3] ^= 0x40;
}
void Slack200(std::vector<uint8_t>& file) { AddBytes(file, 199); }
void Slack201(std::vector<uint8_t>& file) { AddBytes(file, 200); }
void NewerVersion(std::vector<uint8_t>& file) {
  const size_t version = 21 + 2 + std::string(GAME_TITLE).size() + 1;
  file[version] = 140;
}
void OtherTitle(std::vector<uint8_t>& file) { file[23] ^= 0x01; }

TEST_F(SaveTest, DamagedFilesGiveTheirOutcomeAndLeaveTheLiveGame) {
  const Damage cases[] = {
      {"header cut", CutAt10, true, "", nullptr},
      {"only the opening byte", CutAfterOpening, true, "", nullptr},
      {"header section cut", CutInHeader, true, "", nullptr},
      {"sections cut", CutInSections, true, ".broken",
       u"セーブデータが破損しています、.brokenファイルに置き換えました"},
      {"closing byte missing", CutBeforeClosing, true, "", nullptr},
      {"closing byte wrong", WrongClosing, true, ".broken",
       u"セーブデータが破損しています、.brokenファイルに置き換えました"},
      {"opening byte wrong", WrongOpening, true, ".broken",
       u"セーブデータが破損しています、.brokenファイルに置き換えました"},
      {"bit flip in a count", FlipMapId, true, ".broken",
       u"セーブデータが破損しています、.brokenファイルに置き換えました"},
      {"201 bytes left", Slack201, true, ".broken", u"セーブデータが破損しています、.brokenファイルに置き換えました"},
      {"newer version", NewerVersion, true, ".anotherGame", u"【セーブエラー】"},
      {"another game's title", OtherTitle, true, ".anotherGame", u"【セーブエラー】"},
  };
  FillLiveGame(50);
  ASSERT_TRUE(gSaveManager.WriteSaveFile(1, true, SAVE_DEFAULT_BASE_NAME));
  const std::vector<uint8_t> good = ReadBytes(SlotPath(1));
  FillLiveGame(60);
  gSystem.lastSaveSlot = 9;
  const std::vector<uint8_t> live = LiveBody();
  Reports();
  for (const Damage& damage : cases) {
    SCOPED_TRACE(damage.name);
    const std::string path = SlotPath(1);
    WriteBytes(path, Rewritten(good, damage.change, damage.fixSum));
    gSaveManager = SaveManager();
    EXPECT_FALSE(LoadSlot(1));
    EXPECT_EQ(LiveBody(), live);
    EXPECT_EQ(gSystem.lastSaveSlot, 9);
    const std::string moved = damage.movedTo;
    EXPECT_EQ(std::filesystem::exists(path), moved.empty());
    if (!moved.empty()) {
      EXPECT_TRUE(std::filesystem::exists(path + moved));
      std::filesystem::remove(path + moved);
    }
    const std::vector<ReportedError> reports = Reports();
    if (damage.message == nullptr) {
      EXPECT_TRUE(reports.empty());
    } else {
      ASSERT_EQ(reports.size(), 1u);
      EXPECT_EQ(reports[0].message, MessageCatalogue::Translate(damage.message));
    }
  }
  // 200 bytes after the last section, the closing byte among them, load.
  WriteBytes(SlotPath(1), Rewritten(good, Slack200, true));
  EXPECT_TRUE(LoadSlot(1));
  EXPECT_EQ(gVariables.GetNumber(NUMBER_ID), 50);
}

TEST_F(SaveTest, AForeignFileIsMovedBesideAnEarlierOne) {
  FillLiveGame(1);
  ASSERT_TRUE(gSaveManager.WriteSaveFile(4, true, SAVE_DEFAULT_BASE_NAME));
  const std::vector<uint8_t> foreign = Rewritten(ReadBytes(SlotPath(4)), NewerVersion, true);
  gSaveManager = SaveManager();
  for (const char* expected : {".anotherGame", ".anotherGamex", ".anotherGamexx"}) {
    WriteBytes(SlotPath(4), foreign);
    EXPECT_FALSE(gSaveManager.ReadSaveFile(4, false, false, SAVE_DEFAULT_BASE_NAME));
    EXPECT_TRUE(std::filesystem::exists(SlotPath(4) + expected)) << expected;
    gSaveManager = SaveManager();
  }
}

TEST_F(SaveTest, DamagedSumSetsTheFileAsideAndRefusesTheLoadOnly) {
  FillLiveGame(3);
  ASSERT_TRUE(gSaveManager.WriteSaveFile(1, true, SAVE_DEFAULT_BASE_NAME));
  // A changed text keeps every section readable; only the sum tells.
  WriteBytes(SlotPath(1), Rewritten(ReadBytes(SlotPath(1)), OtherTitle, false));
  std::vector<uint8_t> file = ReadBytes(SlotPath(1));
  UnscrambleSaveFile(file);
  const size_t text = std::string(reinterpret_cast<const char*>(file.data()), file.size()).find("前");
  ASSERT_NE(text, std::string::npos);
  WriteBytes(SlotPath(1), Rewritten(ReadBytes(SlotPath(1)), OtherTitle, false));
  file = ReadBytes(SlotPath(1));
  UnscrambleSaveFile(file);
  file[text + 2] ^= 0x01;
  const uint8_t seeds[3] = {file[0], file[3], file[9]};
  uint8_t unused = 0;
  ScrambleBuffer(file.data(), 20, static_cast<int32_t>(file.size()), 3, seeds, -1, &unused);
  WriteBytes(SlotPath(1), file);
  FillLiveGame(4);
  const std::vector<uint8_t> live = LiveBody();
  Reports();
  EXPECT_FALSE(LoadSlot(1));
  EXPECT_EQ(LiveBody(), live);
  EXPECT_TRUE(std::filesystem::exists(SlotPath(1) + ".broken"));
  EXPECT_FALSE(std::filesystem::exists(SlotPath(1)));
  const std::vector<ReportedError> reports = Reports();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].message,
            FormatText(MessageCatalogue::Translate(
                           u"ファイル %s が改竄されたか、破損している可能性があります。\nファイル名を変更しました。"),
                       SlotPath(1).c_str()));
}

// Bytes this process has read from files so far; -1 when the system does not
// count them.
int64_t BytesReadSoFar() {
  std::ifstream io("/proc/self/io");
  std::string key;
  int64_t value = -1;
  while (io >> key >> value) {
    if (key == "rchar:") return value;
  }
  return -1;
}

TEST_F(SaveTest, AFileLargerThanAnySaveIsBrokenAndSetAsideUnread) {
  // A good save grown (sparse) past the bound, and far past it.
  const int64_t sizes[] = {SAVE_FILE_MAX_BYTES + 1, int64_t{4} << 30};
  FillLiveGame(7);
  ASSERT_TRUE(gSaveManager.WriteSaveFile(1, true, SAVE_DEFAULT_BASE_NAME));
  const std::vector<uint8_t> good = ReadBytes(SlotPath(1));
  const std::vector<uint8_t> live = LiveBody();
  for (const int64_t size : sizes) {
    SCOPED_TRACE(size);
    WriteBytes(SlotPath(1), good);
    ASSERT_EQ(truncate(SlotPath(1).c_str(), size), 0);
    gSaveManager = SaveManager();
    Reports();
    const int64_t readBefore = BytesReadSoFar();
    EXPECT_FALSE(LoadSlot(1));
    if (readBefore >= 0) {
      EXPECT_LT(BytesReadSoFar() - readBefore, int64_t{1} << 20);
    }
    EXPECT_EQ(LiveBody(), live);
    EXPECT_FALSE(std::filesystem::exists(SlotPath(1)));
    EXPECT_EQ(std::filesystem::file_size(SlotPath(1) + ".broken"), static_cast<uintmax_t>(size));
    std::filesystem::remove(SlotPath(1) + ".broken");
    const std::vector<ReportedError> reports = Reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].message,
              MessageCatalogue::Translate(u"セーブデータが破損しています、.brokenファイルに置き換えました"));
  }
}

TEST_F(SaveTest, AppliedSaveWithoutVariableDatabaseIsRefusedBeforeTheGameChanges) {
  FillLiveGame(21);
  gVariableDatabase = Game_Database();
  ASSERT_TRUE(gSaveManager.WriteSaveFile(5, true, SAVE_DEFAULT_BASE_NAME));
  LoadDatabases(false);
  FillLiveGame(22);
  const std::vector<uint8_t> live = LiveBody();
  Reports();
  EXPECT_FALSE(LoadSlot(5));
  EXPECT_EQ(LiveBody(), live);
  const std::vector<ReportedError> reports = Reports();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].message,
            MessageCatalogue::Translate(u"可変DB情報が保存されていないセーブデータを読み込みました、ロード処理中断"));
}

// A save of slot 1 that fails with the access report: the old file whole,
// nothing beside it, the last-saved slot unchanged.
void ExpectSaveRefusedForAccess(const std::string& path, const std::vector<uint8_t>& old) {
  gSystem.lastSaveSlot = 6;
  EXPECT_FALSE(gSaveManager.WriteSaveFile(1, true, SAVE_DEFAULT_BASE_NAME));
  EXPECT_EQ(ReadBytes(path), old);
  EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
  EXPECT_EQ(gSystem.lastSaveSlot, 6);
  const std::vector<ReportedError> reports = TakeRecordedErrors();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].message,
            MessageCatalogue::Translate(
                u"エラー：セーブデータが保存できませんでした、ファイルのアクセス権限を確認してください"));
  EXPECT_EQ(reports[0].location, path);
}

TEST_F(SaveTest, FailedWritesLeaveTheOldSaveWholeAndNoTemporaryFile) {
  FillLiveGame(100);
  ASSERT_TRUE(gSaveManager.WriteSaveFile(1, true, SAVE_DEFAULT_BASE_NAME));
  const std::vector<uint8_t> old = ReadBytes(SlotPath(1));
  FillLiveGame(200);
  Reports();
  for (const SaveWriteStage stage : {SaveWriteStage::SAVE_WRITE_CREATE, SaveWriteStage::SAVE_WRITE_DATA,
                                     SaveWriteStage::SAVE_WRITE_FLUSH, SaveWriteStage::SAVE_WRITE_RENAME}) {
    SCOPED_TRACE(static_cast<int>(stage));
    FailSaveWritesAt(stage);
    ExpectSaveRefusedForAccess(SlotPath(1), old);
  }
  // A disk that fills during the write is told as a full disk.
  FailSaveWritesAt(SaveWriteStage::SAVE_WRITE_DISK_FULL);
  EXPECT_FALSE(gSaveManager.WriteSaveFile(1, true, SAVE_DEFAULT_BASE_NAME));
  EXPECT_EQ(ReadBytes(SlotPath(1)), old);
  EXPECT_FALSE(std::filesystem::exists(SlotPath(1) + ".tmp"));
  const std::vector<ReportedError> full = Reports();
  ASSERT_EQ(full.size(), 1u);
  EXPECT_EQ(full[0].message, MessageCatalogue::Translate(u"セーブ処理エラー：ハードディスク容量が足りませんでした"));
  FailSaveWritesAt(SaveWriteStage::SAVE_WRITE_NONE);
  // A folder standing where the temporary file goes: the system refuses
  // the file, for root too.
  std::filesystem::create_directory(SlotPath(1) + ".tmp");
  EXPECT_FALSE(gSaveManager.WriteSaveFile(1, true, SAVE_DEFAULT_BASE_NAME));
  EXPECT_EQ(ReadBytes(SlotPath(1)), old);
  std::filesystem::remove(SlotPath(1) + ".tmp");
  // A read-only folder (which does not stop root).
  if (geteuid() != 0) {
    const std::string folder = gGameFolder + "Save";
    ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
    EXPECT_FALSE(gSaveManager.WriteSaveFile(1, true, SAVE_DEFAULT_BASE_NAME));
    chmod(folder.c_str(), 0755);
    EXPECT_EQ(ReadBytes(SlotPath(1)), old);
    EXPECT_FALSE(std::filesystem::exists(SlotPath(1) + ".tmp"));
  }
}

// The mode bits decide, not whether an open fails: a process run by root
// may open any file for writing.
TEST_F(SaveTest, ASlotMarkedReadOnlyIsKeptWithTheAccessReport) {
  FillLiveGame(100);
  ASSERT_TRUE(gSaveManager.WriteSaveFile(1, true, SAVE_DEFAULT_BASE_NAME));
  const std::vector<uint8_t> old = ReadBytes(SlotPath(1));
  FillLiveGame(200);
  Reports();
  for (const mode_t mode : {0444, 0400, 0555}) {
    SCOPED_TRACE(mode);
    ASSERT_EQ(chmod(SlotPath(1).c_str(), mode), 0);
    // A temporary file an earlier run left goes too.
    WriteBytes(SlotPath(1) + ".tmp", {1, 2, 3});
    ExpectSaveRefusedForAccess(SlotPath(1), old);
    struct stat info {};
    ASSERT_EQ(stat(SlotPath(1).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, mode);
  }
  // Writable again, the slot is replaced.
  ASSERT_EQ(chmod(SlotPath(1).c_str(), 0644), 0);
  EXPECT_TRUE(gSaveManager.WriteSaveFile(1, true, SAVE_DEFAULT_BASE_NAME));
  EXPECT_NE(ReadBytes(SlotPath(1)), old);
  EXPECT_EQ(gSystem.lastSaveSlot, 1);
  EXPECT_TRUE(Reports().empty());
}

TEST_F(SaveTest, ReplayPlaybackSavesNothingAndRefusedNamesWriteNothing) {
  gReplayPlaying = true;
  EXPECT_TRUE(gSaveManager.WriteSaveFile(1, true, SAVE_DEFAULT_BASE_NAME));
  EXPECT_FALSE(std::filesystem::exists(SlotPath(1)));
  gReplayPlaying = false;
  for (const char* name : {"../Outside", "/tmp/Outside", "C:Outside", "Save/../../x"}) {
    EXPECT_FALSE(gSaveManager.WriteSaveFile(0, true, name)) << name;
    EXPECT_FALSE(gSaveManager.ReadSaveFile(0, false, false, name)) << name;
  }
  EXPECT_FALSE(gSaveManager.WriteSaveFile(-1, true, SAVE_DEFAULT_BASE_NAME));
  EXPECT_FALSE(gSaveManager.ReadSaveFile(-1, false, false, SAVE_DEFAULT_BASE_NAME));
  EXPECT_FALSE(std::filesystem::exists(gGameFolder + "../Outside"));
  EXPECT_TRUE(gSaveManager.WriteSaveFile(0, true, "Save/Alt"));
  EXPECT_TRUE(std::filesystem::exists(gGameFolder + "Save/Alt"));
}

}  // namespace
}  // namespace save_test

namespace save_test {
namespace {

TEST(SaveTextCodes, SavesBefore125HaveTheirTextCodesUpgraded) {
  const std::string old = {'a', 1, 31, 'b'};        // the older backslash code
  const std::string current = {'a', 1, 2, 1, 'b'};  // the current one
  for (const int16_t version : {124, 125}) {
    Game_Variables variables;
    Game_System system;
    variables.stringVariables = {old};
    variables.commonSelfStrings = {{old, ""}};
    system.systemTextA = system.reservedTextE = old;
    UpgradeSavedTextCodes(version, variables, system);
    const std::string& expected = version < 125 ? current : old;
    EXPECT_EQ(variables.stringVariables[0], expected);
    EXPECT_EQ(variables.commonSelfStrings[0][0], expected);
    EXPECT_EQ(system.systemTextA, expected);
    EXPECT_EQ(system.reservedTextE, expected);
  }
}

}  // namespace
}  // namespace save_test

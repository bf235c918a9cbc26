// The save-slot cache: a slot is read from disk once, written slots are read
// from the cache, and slot variables are changed without a load.
#include "SaveTestSupport.h"

namespace save_test {
namespace {

TEST_F(SaveTest, ASlotIsReadFromDiskOnce) {
  FillLiveGame(31);
  ASSERT_TRUE(gSaveManager.WriteSaveFile(3, true, SAVE_DEFAULT_BASE_NAME));
  gSaveManager = SaveManager();
  EXPECT_EQ(gSaveManager.ReadSavedNumber(3, NUMBER_ID, SAVE_DEFAULT_BASE_NAME), 31);
  // Gone from disk: the second read comes from the cache.
  std::filesystem::remove(SlotPath(3));
  EXPECT_EQ(gSaveManager.ReadSavedNumber(3, NUMBER_ID, SAVE_DEFAULT_BASE_NAME), 31);
  // A written slot is read from the cache too.
  FillLiveGame(32);
  ASSERT_TRUE(gSaveManager.WriteSaveFile(3, true, SAVE_DEFAULT_BASE_NAME));
  std::filesystem::remove(SlotPath(3));
  EXPECT_EQ(gSaveManager.ReadSavedNumber(3, NUMBER_ID, SAVE_DEFAULT_BASE_NAME), 32);
  // A missing slot is not looked for again.
  EXPECT_EQ(gSaveManager.ReadSavedNumber(4, NUMBER_ID, SAVE_DEFAULT_BASE_NAME), 0);
  FillLiveGame(33);
  gSaveManager.slotCache.clear();
  ASSERT_TRUE(gSaveManager.WriteSaveFile(4, true, SAVE_DEFAULT_BASE_NAME));
  EXPECT_EQ(gSaveManager.ReadSavedNumber(4, NUMBER_ID, SAVE_DEFAULT_BASE_NAME), 33);
  EXPECT_TRUE(Reports().empty());
}

TEST_F(SaveTest, WritingIntoAMissingSlotCreatesADefaultSaveWithThatValue) {
  gSaveManager.WriteSavedString(6, STRING_ID - 3, "書いた", SAVE_DEFAULT_BASE_NAME);
  ASSERT_TRUE(std::filesystem::exists(SlotPath(6)));
  gSaveManager = SaveManager();
  EXPECT_EQ(gSaveManager.ReadSavedString(6, STRING_ID - 3, SAVE_DEFAULT_BASE_NAME), "書いた");
  EXPECT_EQ(gSaveManager.slotCache[SlotPath(6)].system.holdsSaveData, 1);
  // The slot's other records are the defaults.
  const Game_Snapshot fresh;
  EXPECT_EQ(gSaveManager.slotCache[SlotPath(6)].player.x, fresh.player.x);
  EXPECT_EQ(gSaveManager.slotCache[SlotPath(6)].pictures.pictures.size(), 0u);
  EXPECT_EQ(gSystem.lastSaveSlot, 6);
}

// A slot written back from the cache keeps the tile layers as its own
// record says: stored, or left to the map file.
TEST_F(SaveTest, ASlotWrittenBackKeepsItsOwnChoiceOfTileLayers) {
  for (const int32_t savedFlag : {0, 1}) {
    SCOPED_TRACE(savedFlag);
    FillLiveGame(51);
    gSystem.noTileLayersInSave = savedFlag;
    ASSERT_TRUE(gSaveManager.WriteSaveFile(2, true, SAVE_DEFAULT_BASE_NAME));
    const size_t savedSize = PlainBody(ReadBytes(SlotPath(2))).size();
    gSystem.noTileLayersInSave = 1 - savedFlag;
    gSaveManager = SaveManager();
    gSaveManager.WriteSavedNumber(2, NUMBER_ID, 52, SAVE_DEFAULT_BASE_NAME);
    EXPECT_EQ(PlainBody(ReadBytes(SlotPath(2))).size(), savedSize);
    gSaveManager = SaveManager();
    EXPECT_EQ(gSaveManager.ReadSavedNumber(2, NUMBER_ID, SAVE_DEFAULT_BASE_NAME), 52);
    EXPECT_EQ(gSaveManager.slotCache[SlotPath(2)].map.mapData.layers[1][7], savedFlag == 0 ? 42 : MAP_TILE_EMPTY);
    gSaveManager = SaveManager();
  }
  EXPECT_TRUE(Reports().empty());
}

TEST_F(SaveTest, SlotVariableEdgeCases) {
  FillLiveGame(41);
  ASSERT_TRUE(gSaveManager.WriteSaveFile(2, true, SAVE_DEFAULT_BASE_NAME));
  gSaveManager = SaveManager();
  const std::vector<uint8_t> before = ReadBytes(SlotPath(2));
  EXPECT_EQ(gSaveManager.ReadSavedNumber(2, NUMBER_ID, SAVE_DEFAULT_BASE_NAME), 41);
  // This event's and this common event's self variables name nothing in
  // another save.
  EXPECT_EQ(gSaveManager.ReadSavedNumber(2, 1100005, SAVE_DEFAULT_BASE_NAME), 0);
  EXPECT_EQ(gSaveManager.ReadSavedNumber(2, 1600005, SAVE_DEFAULT_BASE_NAME), 0);
  EXPECT_EQ(gSaveManager.ReadSavedString(2, 1600005, SAVE_DEFAULT_BASE_NAME), "");
  gSaveManager.WriteSavedNumber(2, 1100005, 9, SAVE_DEFAULT_BASE_NAME);
  gSaveManager.WriteSavedString(2, 1600005, "x", SAVE_DEFAULT_BASE_NAME);
  EXPECT_EQ(ReadBytes(SlotPath(2)), before);
  // System value 24 of a slot's record: 1 from a slot with a file; the
  // live record's stays 0.
  EXPECT_EQ(gSaveManager.slotCache[SlotPath(2)].system.holdsSaveData, 1);
  EXPECT_EQ(gSaveManager.ReadSavedNumber(7, NUMBER_ID, SAVE_DEFAULT_BASE_NAME), 0);
  EXPECT_EQ(gSystem.holdsSaveData, 0);
  // Negative slots form no name.
  EXPECT_EQ(gSaveManager.ReadSavedString(-1, STRING_ID, SAVE_DEFAULT_BASE_NAME),
            MessageCatalogue::Translate(u"ERROR -1番目以下のデータを読みに行っています"));
  EXPECT_EQ(gSaveManager.ReadSavedNumber(-1, NUMBER_ID, SAVE_DEFAULT_BASE_NAME), 0);
  gSaveManager.WriteSavedNumber(-1, NUMBER_ID, 5, SAVE_DEFAULT_BASE_NAME);
  gSaveManager.WriteSavedString(-1, STRING_ID, "x", SAVE_DEFAULT_BASE_NAME);
  EXPECT_EQ(std::filesystem::directory_iterator(gGameFolder + "Save")->path().filename(), "SaveData02.sav");
  // Changing a saved value rewrites the file from the cache.
  gSaveManager.WriteSavedNumber(2, NUMBER_ID, 42, SAVE_DEFAULT_BASE_NAME);
  gSaveManager = SaveManager();
  EXPECT_EQ(gSaveManager.ReadSavedNumber(2, NUMBER_ID, SAVE_DEFAULT_BASE_NAME), 42);
  EXPECT_EQ(gSaveManager.ReadSavedString(2, STRING_ID, SAVE_DEFAULT_BASE_NAME), "文字列 41");
}

}  // namespace
}  // namespace save_test

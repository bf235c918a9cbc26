#pragma once
// A minimal game folder on disk with a variable database of one type, the
// runtime pointed at it, and a live game state with something in every
// saved record.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/SaveLoadApply.h"
#include "catalogue/MessageCatalogue.h"
#include "core/ErrorReport.h"
#include "core/Game_SceneState.h"
#include "core/Globals.h"
#include "core/input/InputReplay.h"
#include "data/Game_BasicData.h"
#include "data/Game_Database.h"
#include "data/Game_Variables.h"
#include "save/SaveFileFormat.h"
#include "save/SaveFileIo.h"
#include "save/SaveManager.h"
#include "tests/support/RuntimeStateTest.h"
#include "tools/fixture/DatabaseWriter.h"
#include "tools/fixture/MinimalGame.h"
#include "tools/fixture/TempFolder.h"

namespace save_test {

inline constexpr const char* GAME_TITLE = "セーブの試験";
inline constexpr int32_t NUMBER_ID = 2000005;  // numeric variable 5 of set 0
inline constexpr int32_t STRING_ID = 3000003;  // string variable 3

inline std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The file's body (offset 20 on) unscrambled: equal for equal saved state.
inline std::vector<uint8_t> PlainBody(std::vector<uint8_t> file) {
  UnscrambleSaveFile(file);
  return file.size() > 20 ? std::vector<uint8_t>(file.begin() + 20, file.end()) : std::vector<uint8_t>();
}

class SaveTest : public RuntimeStateTest {
 protected:
  void SetUp() override {
    RuntimeStateTest::SetUp();
    ASSERT_TRUE(fixture::WriteMinimalGame(folder_.Path()));
    Game_Database variableDatabase;
    Game_DatabaseType type;
    type.itemCodes = {1000, 2000};
    type.data.assign(2, Game_DatabaseData{{0}, {""}});
    Game_DatabaseTypeDef def;
    def.name = "Slots";
    def.itemNames = {"n", "t"};
    def.itemDefaults = {0, 0};
    def.itemTexts = {"", ""};
    def.itemStringLists = {{}, {}};
    def.itemValueLists = {{}, {}};
    def.dataNames = {"a", "b"};
    variableDatabase.types.push_back(type);
    variableDatabase.typeDefs.push_back(def);
    ASSERT_TRUE(fixture::WriteDatabaseFolder(folder_.Path(), "CDataBase", variableDatabase));
    LoadGameData();
    SetErrorRecording(true);
  }
  void TearDown() override {
    SetErrorRecording(false);
    FailSaveWritesAt(SaveWriteStage::SAVE_WRITE_NONE);
  }

  // The game's title and databases, as start-up reads them.
  void LoadGameData() const {
    gGameFolder = folder_.Path() + "/";
    gDataFolderName = gGameFolder + "Data/";
    gDataPath = gDataFolderName;
    gBasicData.texts.resize(BASIC_TEXT_COUNT);
    gBasicData.texts[BASIC_TEXT_TITLE] = GAME_TITLE;
    LoadDatabases(false);
    LinkDatabases();
    gVariables = Game_Variables();
    gVariables.system = &gSystem;
  }

  // Something in the variables, the system record, the map, the player, the
  // pictures and the variable database.
  static void FillLiveGame(int32_t number) {
    gVariables.variableSets.resize(1);
    gVariables.variableSets[0].resize(100);
    gVariables.variableSets[0][5] = number;
    gVariables.stringVariables.resize(10);
    gVariables.stringVariables[3] = "文字列 " + std::to_string(number);
    gSystem.playTimeSeconds = 4321;
    gSystem.messagePrefixText = "前";
    gMap.mapId = 0;
    gMap.mapData.header.width = 20;
    gMap.mapData.header.height = 15;
    gMap.mapData.RebuildLayers();
    gMap.mapData.layers[1][7] = 42;
    gMap.scrollX = 256;
    gPlayer.x = 6;
    gPlayer.y = 8;
    Game_Picture picture;
    picture.saved.number = 12;
    picture.saved.x.target = 30;
    picture.saved.y.target = -40;
    picture.saved.isStringPicture = 1;
    picture.saved.stringText = "絵の文字";
    gPictures.pictures.push_back(picture);
    gPictures.RebuildIndex();
    gVariableDatabase.SetNumber(0, 1, 0, number + 1);
  }

  // Loads a slot into the live game as the game does: the load command reads
  // and checks the file, the frame applies it after its interpreters.
  static bool LoadSlot(int32_t slot) {
    if (!gSaveManager.ReadSaveFile(slot, true, false, SAVE_DEFAULT_BASE_NAME)) return false;
    ApplyPendingSaveLoad();
    return true;
  }

  std::string SlotPath(int32_t slot) const { return SaveManager::SavePath(slot, SAVE_DEFAULT_BASE_NAME); }

  std::vector<ReportedError> Reports() { return TakeRecordedErrors(); }

  fixture::TempFolder folder_{"save_test"};
};

}  // namespace save_test

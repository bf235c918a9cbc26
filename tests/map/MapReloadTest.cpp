// The test-play reload of edited data: a game set up from its files, the
// files changed on disk, then the map, its events, the common events and the
// databases read again, while the variable DB and the scroll stay.
#include "map/MapTestSupport.h"

#include "data/Game_CommonEvents.h"
#include "data/Game_TileSet.h"
#include "interpreter/Game_Interpreter.h"
#include "interpreter/InterpreterFrame.h"
#include "tools/fixture/CommonEventWriter.h"
#include "tools/fixture/DatabaseWriter.h"
#include "tools/fixture/FixtureFolder.h"
#include "tools/fixture/MapWriter.h"
#include "tools/fixture/MinimalGame.h"
#include "tools/fixture/TempFolder.h"

namespace {

using map_test::MapTest;
using map_test::Page;
using map_test::Record;
using map_test::VARIABLE_0;

Game_CommonEvent CommonEvent(const std::string& name, int32_t startKind) {
  Game_CommonEvent event;
  event.name = name;
  event.startByte = static_cast<uint8_t>(0x20 | startKind);
  return event;
}

class MapReload : public MapTest {
 protected:
  void SetUp() override {
    MapTest::SetUp();
    ASSERT_TRUE(fixture::WriteMinimalGame(folder_.Path()));
    gGameFolder = folder_.Path() + "/";
    // The data folder by its full path: the test does not change the current folder.
    gDataPath = gDataFolderName = gGameFolder + "Data/";
    InstallInterpreterMapLinks();
    LoadDatabases(false);
    LinkDatabases();
    ASSERT_TRUE(LoadCommonEvents());
    gMap = Game_Map();
    ASSERT_TRUE(LoadTileSets(gMap.tileSets));
    ASSERT_TRUE(gMap.Setup(0));
    gVariables.variableSets[0].assign(10, 0);
  }
  void TearDown() override {
    InstallMapEventLinks(MapEventLinks());
    GetMainInterpreter().Setup(false);
    MapTest::TearDown();
  }

  // What the editor saves: a map with two events, two common events (one
  // parallel) and a User DB with one number.
  void EditTheGame() const {
    const fixture::DataFileOptions plain;
    Game_MapData map;
    map.header.width = 20;
    map.header.height = 15;
    map.RebuildLayers();
    map.events = {Record(0, 3, 4, {Page(-1, "one.png")}), Record(1, 5, 6, {Page(-1, "A.png"), Page(1, "B.png")})};
    ASSERT_TRUE(
        fixture::WriteFixtureFile(folder_.Path(), "Data/MapData/Map000.mps", fixture::WriteMapFile(map, plain)));
    Game_CommonEvents list;
    list.Resize(2);
    list[0] = CommonEvent("runner", COMMON_EVENT_START_PARALLEL);
    list[1] = CommonEvent("called", 0);
    for (int32_t i = 0; i < 2; ++i) list[i].id = i;
    ASSERT_TRUE(fixture::WriteFixtureFile(folder_.Path(), "Data/BasicData/CommonEvent.dat",
                                          fixture::WriteCommonEventFile(list, plain)));
    Game_Database user;
    user.kind = DB_KIND_USER;
    fixture::MakeDatabaseCell(user, 0, 0, 0, DB_ITEM_KIND_NUMBER);
    user.SetNumber(0, 0, 0, 77);
    ASSERT_TRUE(fixture::WriteDatabaseFolder(folder_.Path(), "DataBase", user));
  }

  fixture::TempFolder folder_{"map_reload"};
};

TEST_F(MapReload, EditedFilesReplaceMapEventsCommonEventsAndDatabasesButNotTheVariableDb) {
  EXPECT_TRUE(gMap.events.empty());
  gMap.scrollX = 12;
  gMap.scrollY = 8;
  // The variable DB is the game's own state: the reload keeps it.
  fixture::MakeDatabaseCell(gVariableDatabase, 0, 0, 0, DB_ITEM_KIND_NUMBER);
  gVariableDatabase.SetNumber(0, 0, 0, 5);
  EditTheGame();

  gMap.ReloadEditedGameData();
  EXPECT_EQ(gSceneState.runState, RUN_STATE_RESET);  // not ended
  ASSERT_EQ(gMap.events.size(), 2u);
  EXPECT_EQ(gMap.events[0].id, 0);
  EXPECT_EQ(gMap.events[0].x, 6);
  EXPECT_EQ(gMap.events[0].y, 8);
  EXPECT_EQ(gMap.events[0].graphicName, "one.png");
  EXPECT_EQ(gMap.events[1].graphicName, "A.png");
  EXPECT_EQ(gMap.scrollX, 12);
  EXPECT_EQ(gMap.scrollY, 8);
  ASSERT_EQ(gCommonEvents.GetCount(), 2);
  EXPECT_EQ(gCommonEventNameIndex.at("called"), 1);
  // A runner for the parallel common event, and the main interpreter set up
  // with auto-start.
  ASSERT_EQ(gMap.parallelCommonEvents.size(), 1u);
  EXPECT_EQ(gMap.parallelCommonEvents[0]->CommonEventIndex(), 0);
  EXPECT_TRUE(GetMainInterpreter().autoStart);
  EXPECT_EQ(gUserDatabase.GetNumber(0, 0, 0), 77);
  EXPECT_EQ(gVariableDatabase.GetNumber(0, 0, 0), 5);
}

TEST_F(MapReload, RefreshedEventsKeepWhatTheyShowWhileTheReloadUpdatesTheMap) {
  EditTheGame();
  gMap.ReloadEditedGameData();
  ASSERT_EQ(gMap.events.size(), 2u);
  // The reload's map update: the event takes its second page, its trigger
  // and commands, but keeps the graphic it showed.
  gVariables.SetNumber(VARIABLE_0, 1);
  gMap.refreshRequested = 1;
  gReloadInProgress = true;
  gMap.Update();
  gReloadInProgress = false;
  EXPECT_EQ(gMap.events[1].activePage, 1);
  EXPECT_EQ(gMap.events[1].graphicName, "A.png");
  // Any other refresh applies the page's graphic.
  gVariables.SetNumber(VARIABLE_0, 0);
  gMap.refreshRequested = 1;
  gMap.Update();
  gVariables.SetNumber(VARIABLE_0, 1);
  gMap.refreshRequested = 1;
  gMap.Update();
  EXPECT_EQ(gMap.events[1].graphicName, "B.png");
}

}  // namespace

// Map, tile and character commands run by the interpreter on a small map in
// memory: transfers and placements, erasing, tile changes with the auto-tile
// repair, the party's graphics, shake and scroll.
#include "interpreter/InterpreterTestSupport.h"

#include <memory>
#include <random>

#include "core/Game_System.h"
#include "data/CommandListEdits.h"
#include "data/DataFileReader.h"
#include "data/Game_BasicData.h"
#include "interpreter/AutoTileChips.h"
#include "interpreter/AutoTileCodes.h"
#include "map/Game_Map.h"
#include "map/Game_Player.h"
#include "tools/fixture/DataFileWriter.h"
#include "tools/fixture/EventCommandWriter.h"

namespace {

constexpr int32_t MAP_ID = 4;

class MapCommands : public RuntimeStateTest {
 protected:
  void SetUp() override {
    RuntimeStateTest::SetUp();
    gMap.mapId = MAP_ID;
    gMap.mapData.header.width = 20;
    gMap.mapData.header.height = 15;
    gMap.mapData.RebuildLayers();
    for (auto& layer : gMap.mapData.layers) layer.assign(20 * 15, 0);
    gMap.tileFlags.assign(64, 0);
    gMap.events.reserve(8);
  }

  static Game_Event& AddEvent(int32_t id) {
    Game_Event& event = gMap.events.emplace_back();
    event.id = id;
    event.commands.resize(2);
    return event;
  }
};

TEST_F(MapCommands, APlayerTransferWaitsForAPendingOneAndDoublesTiles) {
  // The second asks for half tiles and a transition that the events wait for.
  InterpreterWorld world({{Line(130, {-2, 3, 4, -1}), Line(130, {-2, 5, 6, 7, 0x21})}});
  world.interpreter.Setup(false);
  world.interpreter.Start(gCommonEvents[0].commands, -1, 0);
  gCommandStepCount = 0;
  world.interpreter.Update();
  // The current map, tiles doubled; the interpreter pauses a frame.
  EXPECT_TRUE(gSceneState.requests.transferPending);
  EXPECT_EQ(gSceneState.requests.transferMapId, MAP_ID);
  EXPECT_EQ(gSceneState.requests.transferX, 6);
  EXPECT_EQ(gSceneState.requests.transferY, 8);
  for (int frame = 0; frame < 3; ++frame) {
    world.interpreter.Update();
    EXPECT_EQ(gSceneState.requests.transferX, 6);  // the second waits on its line
  }
  gSceneState.requests.transferPending = false;
  world.RunStarted();
  EXPECT_TRUE(gSceneState.transition.active);
  EXPECT_TRUE(gSceneState.transition.waits);
  EXPECT_EQ(gSceneState.transition.remaining, gSceneState.transition.frames);
  // Map 7 in half tiles.
  EXPECT_EQ(gSceneState.requests.transferMapId, 7);
  EXPECT_EQ(gSceneState.requests.transferX, 5);
  EXPECT_EQ(gSceneState.requests.transferY, 6);
}

TEST_F(MapCommands, PlacementPutsCharactersOnCellsAndARegisteredLocationNamesTheTarget) {
  Game_Event& event = AddEvent(3);
  gSystemDatabase = Game_Database();
  gSystemDatabase.Clear();
  gSystemDatabase.SetTypeCount(8);
  gSystemDatabase.ApplyItemLayout(7, {DB_ITEM_KIND_NUMBER, DB_ITEM_KIND_NUMBER, DB_ITEM_KIND_NUMBER}, 3, {0, 0, 0});
  gSystemDatabase.SetDataCount(7, 3);
  gSystemDatabase.SetNumber(7, 2, 0, 9);
  gSystemDatabase.SetNumber(7, 2, 1, 4);
  gSystemDatabase.SetNumber(7, 2, 2, VARIABLE);
  InterpreterWorld world({{Line(130, {3, 5, 7}), Line(130, {-10001, 2, 0, 0})}});
  // The location's cells are read as values: this one names a variable.
  gVariables.SetNumber(VARIABLE, 11);
  world.Run(0);
  EXPECT_EQ(event.x, 10);
  EXPECT_EQ(event.y, 14);
  EXPECT_EQ(gSceneState.requests.transferMapId, 9);
  EXPECT_EQ(gSceneState.requests.transferX, 8);
  EXPECT_EQ(gSceneState.requests.transferY, 22);
}

TEST_F(MapCommands, ErasingAnotherEventEndsTheFrameErasingThisEventEndsTheEvent) {
  Game_Event& other = AddEvent(2);
  Game_Event& self = AddEvent(5);
  InterpreterWorld world({{Line(173, {2, 10}), AddTo(VARIABLE, 1)}, {Line(173, {-1, 0}), AddTo(VARIABLE, 1)}});
  world.interpreter.Setup(false);
  world.interpreter.Start(gCommonEvents[0].commands, -1, 0);
  gCommandStepCount = 0;
  world.interpreter.Update();
  EXPECT_EQ(other.eraseTotal, 10);
  EXPECT_EQ(world.Number(VARIABLE), 0);
  world.RunStarted();
  EXPECT_EQ(world.Number(VARIABLE), 1);

  world.interpreter.Setup(false);
  world.interpreter.Start(gCommonEvents[1].commands, 5, -1);
  gCommandStepCount = 0;
  world.interpreter.Update();
  EXPECT_FALSE(world.interpreter.IsRunning());
  EXPECT_EQ(self.eraseTotal, 0);
  EXPECT_EQ(world.Number(VARIABLE), 1);
}

TEST_F(MapCommands, ErasingThisEventFromACommonEventReportsOnceAndGoesOn) {
  InterpreterWorld world({{Line(173, {-1, 0}), AddTo(VARIABLE, 1)}});
  EXPECT_EQ(world.Run(0, 5), 1);
  EXPECT_EQ(world.Number(VARIABLE), 1);
  EXPECT_EQ(TakeRecordedErrors().size(), 1u);
}

TEST_F(MapCommands, AReservationOfAMapEventRequestsItsStartForAnyPageBelowItsCount) {
  Game_Event& event = AddEvent(6);
  event.record.pages.resize(2);
  InterpreterWorld world({{Line(211, {6, 2})}, {Line(211, {6, -1})}, {Line(211, {6, 1})}});
  world.Run(0);
  EXPECT_FALSE(event.startRequested);
  world.Run(1);
  EXPECT_TRUE(event.startRequested);
  event.ClearStartRequest();
  world.Run(2);
  EXPECT_TRUE(event.startRequested);
}

// A page that calls itself runs all its 502 levels on one copy of its lines;
// a start after the page was given other lines copies them anew.
TEST_F(MapCommands, APageThatCallsItselfRunsEveryLevelOnOneCopyOfItsLines) {
  InterpreterWorld world(std::vector<Commands>(1));
  Game_Event& event = AddEvent(1);
  gMap.mapData.events.resize(1);
  gMap.mapData.events[0].id = 1;
  event.activePage = 0;
  event.commands = {AddTo(VARIABLE, 1), Line(210, {-1, -1}), Wait(5), Line(CMD_END_OF_LIST)};
  Game_Interpreter& main = world.interpreter;
  main.Setup(false);
  main.StartCopy(event.commands, 1, -1);
  gCommandStepCount = 0;
  main.Update();
  // Every level waits after its call; the deepest one's call was refused.
  EXPECT_EQ(world.Number(VARIABLE), 502);
  EXPECT_EQ(TakeRecordedErrors().size(), 1u);
  const Game_CommandList* const copy = main.ownCommands.get();
  int32_t levels = 0;
  for (const Game_Interpreter* level = &main; level != nullptr; level = level->RunningChild()) {
    EXPECT_EQ(level->ownCommands.get(), copy) << "depth " << level->depth;
    ++levels;
  }
  EXPECT_EQ(levels, 502);
  EXPECT_EQ(main.ownCommands.use_count(), 502);
  EXPECT_NE(copy, &event.commands);

  main.StartCopy(event.commands, 1, -1);
  EXPECT_EQ(main.ownCommands.get(), copy);
  event.commands[0] = AddTo(VARIABLE, 2);
  CountCommandListEdit();  // as every writer of lines in place does
  main.StartCopy(event.commands, 1, -1);
  EXPECT_NE(main.ownCommands.get(), copy);
  EXPECT_EQ(*main.ownCommands, event.commands);
}

// Reads lines into list as a load does: through the reader of data files.
void LoadLines(Game_CommandList& list, const Game_CommandList& lines) {
  fixture::DataFileWriter writer(fixture::DataFileLayout::DATA_LAYOUT_NONE, 0, fixture::DataFileOptions{});
  fixture::WriteCommandList(writer, lines);
  DataFileReader reader(writer.Finish());
  reader.textIsUtf8 = true;
  ASSERT_TRUE(ReadCommandList(reader, list));
}

// Whether a start reused the copy held, and whether the plain test (the
// held copy made from this list and reading as it does) would have.
struct StartDecision {
  bool reused;
  bool plainReuse;
  bool runsTheList;
};

StartDecision StartAndDecide(Game_Interpreter& interpreter, const Game_CommandList& list) {
  const std::shared_ptr<const Game_CommandList> held = interpreter.ownCommands;
  const bool plainReuse = held && interpreter.ownCommandsSource == &list && *held == list;
  interpreter.StartCopy(list, -1, 0);
  return {interpreter.ownCommands == held, plainReuse, *interpreter.ownCommands == list};
}

// The copy held is reused unread while no list was edited; over random
// loads, resizes and fresh lists of common events it is reused exactly where
// the whole-list comparison reuses it, and never for a list that changed.
// The planted case: an edit in place that is not counted is taken for the
// held list, which the comparison beside it catches.
TEST_F(MapCommands, AHeldCopyIsReusedByIdentityExactlyWhereTheWholeListReadsTheSame) {
  InterpreterWorld world({{}, {}, {}});
  Game_Interpreter& main = world.interpreter;
  main.Setup(false);
  std::mt19937 random(7);
  const auto draw = [&](int n) { return static_cast<int>(random() % static_cast<uint32_t>(n)); };
  const auto randomLines = [&] {
    Game_CommandList lines;
    for (int i = draw(3); i >= 0; --i) lines.push_back(AddTo(VARIABLE, 1 + draw(2)));
    lines.push_back(Line(CMD_END_OF_LIST));
    return lines;
  };
  int reusedByIdentity = 0;
  for (int step = 0; step < 3000; ++step) {
    switch (draw(5)) {
      case 0: {
        const size_t k = static_cast<size_t>(draw(gCommonEvents.GetCount()));
        ASSERT_NO_FATAL_FAILURE(LoadLines(gCommonEvents[k].commands, randomLines()));
        break;
      }
      case 1: gCommonEvents.Resize(1 + draw(4)); break;
      case 2:
        gCommonEvents = Game_CommonEvents();
        gCommonEvents.Resize(1 + draw(4));
        break;
      default: break;  // no edit
    }
    const int32_t index = draw(gCommonEvents.GetCount());
    const bool unedited = main.ownCommandsSeen.edits == gCommandListEdits;
    const StartDecision decision = StartAndDecide(main, gCommonEvents[static_cast<size_t>(index)].commands);
    ASSERT_EQ(decision.reused, decision.plainReuse) << "step " << step;
    ASSERT_TRUE(decision.runsTheList) << "step " << step;
    if (decision.reused && unedited) ++reusedByIdentity;
  }
  EXPECT_GT(reusedByIdentity, 100);

  Game_CommandList& list = gCommonEvents[0].commands;
  ASSERT_NO_FATAL_FAILURE(LoadLines(list, {AddTo(VARIABLE, 1), Line(CMD_END_OF_LIST)}));
  EXPECT_TRUE(StartAndDecide(main, list).runsTheList);
  list[0] = AddTo(VARIABLE, 2);
  const StartDecision planted = StartAndDecide(main, list);
  EXPECT_NE(planted.reused, planted.plainReuse);
  EXPECT_FALSE(planted.runsTheList);
}

TEST(AutoTileCodes, NeighbourCodesFollowTheCornersAndOlderChipsShift) {
  std::array<bool, 9> all{};
  all.fill(true);
  EXPECT_EQ(AutoTileNeighbourCode(all), 4444);
  std::array<bool, 9> alone{};
  alone[4] = true;
  EXPECT_EQ(AutoTileNeighbourCode(alone), 0);
  // Above and left alike, the top-left diagonal not: corner 3; the others
  // see one side each.
  std::array<bool, 9> corner{};
  corner[1] = corner[3] = corner[4] = true;
  EXPECT_EQ(AutoTileNeighbourCode(corner), 3120);
  gBasicData = Game_BasicData();
  const struct {
    int32_t chip, direction, expected;
  } shifts[] = {{15, 1, 15}, {16, 1, 32}, {20, -1, -1}, {40, -1, 24}, {3, -1, 3}};
  for (const auto& c : shifts) EXPECT_EQ(ShiftAutoTileChip(c.chip, c.direction), c.expected) << c.chip;
}

TEST_F(MapCommands, SetMapChipFillsTheAreaAndRepairsTheRingAroundIt) {
  // Chip code 1 is auto-tile 1, the second auto-tile: cells of 200000 + code.
  gMap.mapData.SetTile(0, 2, 2, 100000 + 4444);  // auto-tile 0 beside the area: never repaired
  InterpreterWorld world({{Line(242, {1, 3, 3, 3, 3, 1})}});
  world.Run(0);
  EXPECT_EQ(gMap.mapData.Tile(0, 4, 4), 204444);
  EXPECT_EQ(gMap.mapData.Tile(0, 3, 3), 200214);  // top-left corner: right and below alike
  EXPECT_EQ(gMap.mapData.Tile(0, 5, 5), 204120);
  EXPECT_EQ(gMap.mapData.Tile(0, 4, 3), 200000 + 2244);
  EXPECT_EQ(gMap.mapData.Tile(0, 2, 2), 104444);
  EXPECT_EQ(gMap.mapData.Tile(0, 6, 4), 0);
  // Ordinary chips store their tile number.
  InterpreterWorld plain({{Line(242, {2, 0, 0, 2, 1, 9})}});
  plain.Run(0);
  EXPECT_EQ(gMap.mapData.Tile(1, 0, 0), 9 + 24 - 32);
  EXPECT_EQ(gMap.mapData.Tile(1, 1, 0), 9 + 24 - 32);
  EXPECT_EQ(gMap.mapData.Tile(1, 0, 1), 0);
}

TEST_F(MapCommands, OperandsAtTheRangesEndsRunAndReportHeldNumbers) {
  // Each operand is read from normal variable 0. Event 1 has no pages; the
  // missing page is reported in test play.
  AddEvent(1);
  struct {
    const char* name;
    int32_t value;
    Game_EventCommand line;
    const char* reported;  // in the report's texts; null: no report
  } cases[] = {
      {"map chip on layer INT32_MIN", INT32_MIN, Line(242, {VARIABLE, 0, 0, 1, 1, 1}), nullptr},
      {"map chip on layer INT32_MAX", INT32_MAX, Line(242, {VARIABLE, 0, 0, 1, 1, 1}), nullptr},
      {"call of page INT32_MAX", INT32_MAX, Line(210, {1, VARIABLE}), "page 2147483647,"},
  };
  for (const auto& c : cases) {
    InterpreterWorld world({{c.line}});
    gVariables.SetNumber(VARIABLE, c.value);
    gTestPlay = 1;
    EXPECT_EQ(world.Run(0), 1) << c.name;
    for (const auto& layer : gMap.mapData.layers) EXPECT_EQ(layer[0], 0) << c.name;
    const std::vector<ReportedError> reports = TakeRecordedErrors();
    if (c.reported == nullptr) {
      EXPECT_TRUE(reports.empty()) << c.name << ": " << reports[0].message;
      continue;
    }
    ASSERT_EQ(reports.size(), 1u) << c.name;
    const std::string texts = reports[0].message + reports[0].location + reports[0].detail;
    EXPECT_NE(texts.find(c.reported), std::string::npos) << c.name << ": " << texts;
  }
}

TEST_F(MapCommands, ChipSettingsChangeAndComeBack) {
  gMap.tileSet.chipFlags.assign(64, 0);
  InterpreterWorld world({{Line(240, {8, 15})}, {Line(240, {-1000000, 0})}});
  world.Run(0);
  EXPECT_EQ(gMap.tileFlags[32], 15);
  EXPECT_TRUE(gSceneState.requests.tileGraphicsChanged);
  gSceneState.requests.tileGraphicsChanged = false;
  world.Run(1);
  EXPECT_TRUE(gSceneState.requests.tileGraphicsChanged);
  EXPECT_EQ(gMap.tileFlags[32], 0);
}

std::vector<std::string> PartyNames() {
  std::vector<std::string> names{gPlayer.graphicName};
  for (const Game_Character& follower : gPlayer.followers) names.push_back(follower.graphicName);
  return names;
}

TEST_F(MapCommands, PartyGraphicsInsertSetRemoveAndCloseGaps) {
  auto set = [](int32_t position, const std::string& name) {
    Game_EventCommand line = Line(270, {2, position, 0});
    line.strings = {name};
    return line;
  };
  auto insert = [](int32_t position, const std::string& name) {
    Game_EventCommand line = Line(270, {1, position, 0});
    line.strings = {name};
    return line;
  };
  InterpreterWorld world(
      {{set(1, "A"), set(2, "B"), set(3, "C"), set(4, "D"), set(5, "E"), set(6, "F"), insert(2, "X"), insert(6, "Y")},
       {Line(270, {0, 2}), Line(270, {0, 4}), Line(270, {0, 5}), Line(270, {0, 6}), Line(270, {4 | (0 << 4)})},
       {Line(270, {2, 7, 0})}});
  world.Run(0);
  EXPECT_EQ(PartyNames(), (std::vector<std::string>{"A", "X", "B", "C", "D", "Y"}));
  world.Run(1);
  EXPECT_EQ(PartyNames(), (std::vector<std::string>{"A", "B", "", "", "", ""}));
  world.Run(2);
  EXPECT_EQ(TakeRecordedErrors().size(), 1u);
}

TEST_F(MapCommands, ScrollShakeAndMovingDuringEvents) {
  InterpreterWorld world({{Line(281, {0x00, 2, 0}), Line(281, {0x200, 2, 0}), Line(281, {2}), Line(230),
                           Line(280, {3 | (2 << 4) | (1 << 8), 30})}});
  world.Run(0);
  // The second scroll replaced the first: 2 pixels are 8 quarter pixels.
  EXPECT_EQ(gMap.scrollLeftX, 8);
  EXPECT_EQ(gSystem.scrollLocked, 1);
  EXPECT_EQ(gSystem.moveDuringEvents, 1);
  EXPECT_EQ(gMap.shake[1].strength, 8);
  EXPECT_EQ(gMap.shake[1].speed, 4);
  InterpreterWorld first({{Line(281, {0x00, 2, 0})}});
  first.Run(0);
  EXPECT_EQ(gMap.scrollLeftX, 256);
}

}  // namespace

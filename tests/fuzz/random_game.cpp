// random_game SEED FOLDER: writes a small game made from the seed alone, for
// running one game through two builds of the program (tools/compare_builds.sh).
// An even seed makes a game of event commands: random bytes read as the
// commands fuzz target reads them, run by an auto-run common event after
// lines that put the operand bias values in variables. An odd seed makes a
// walking game: a random map of 1 to 9 cells a side, looping or not, with
// events with a graphic or none, and pixel moves of the player and the events from
// far values and laps of the map. A parallel common event writes, every
// frame, the player's and the first event's cells, offsets and screen
// positions to the debug text, and variables 0 to 24 with them, so that the
// two builds are held to what the game computes and not only to what it draws.
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "data/Game_CommonEvents.h"
#include "data/Game_Database.h"
#include "data/Game_MapData.h"
#include "data/VariableIds.h"
#include "interpreter/EventCommandCodes.h"
#include "map/Game_Character.h"
#include "tests/fuzz/CommandInput.h"
#include "tests/support/PixelMoveLine.h"
#include "tools/fixture/DataFileWriter.h"
#include "tools/fixture/DatabaseWriter.h"
#include "tools/fixture/EventCommandWriter.h"
#include "tools/fixture/FixtureFolder.h"
#include "tools/fixture/MapWriter.h"
#include "tools/fixture/MinimalGame.h"
#include "tools/fixture/SmallGame.h"

namespace {

constexpr int32_t VARIABLE_FLAG_LITERALS = 0x0C;  // both operands of a variable set are numbers
constexpr int32_t QUERY_CHARACTER = 0x1000;
constexpr int32_t COMPARE_EQUAL = 0x20;  // a common event's start: its variable equals the value
constexpr int32_t SHOWN_VARIABLES = 25;
constexpr int32_t NORMAL_VARIABLES = 200;
// The walk's map is the start map, so that no transfer restarts the lines.
constexpr int32_t WALK_MAP_FILE_ID = fixture::SMALL_GAME_START_MAP;
constexpr const char* WALK_MAP_FILE = "MapData/Map000.mps";
constexpr int32_t START_POSITION_TYPE = 7;  // the System DB's start map, x and y
constexpr int32_t START_X_ITEM = 1;
constexpr int32_t START_Y_ITEM = 2;
constexpr int32_t WALK_MAX_SIDE = 9;
constexpr int32_t WALK_MOVES = 12;
constexpr int32_t WALK_MAX_EVENTS = 6;
constexpr int32_t WALK_AMOUNT_VARIABLE = 100;
constexpr int32_t LITERAL_LIMIT = 1000000;  // from here on a number names a variable or a cell
constexpr int32_t FIRST_EVENT = 0;
constexpr int32_t FIRST_NUMBER_SELF = 10;  // 5 to 9 hold strings

using Random = std::mt19937;

int32_t Pick(Random& random, int32_t low, int32_t high) {
  return std::uniform_int_distribution<int32_t>(low, high)(random);
}

Game_EventCommand SetVariable(int32_t variable, int32_t value) {
  return fixture::MakeCommand(CMD_SET_VARIABLE, {VAR_ID_VARIABLE_BASE + variable, value, 0, VARIABLE_FLAG_LITERALS});
}

// Cells, offsets and screen positions of the player and the first event in
// the common event's number self variables from 10, then one debug line of
// them and the variables.
Game_CommandList ReportLines() {
  const int32_t fields[] = {2, 3, 21, 22, 6, 7};
  Game_CommandList lines;
  std::string text;
  int32_t self = FIRST_NUMBER_SELF;
  for (const int32_t character : {CHARACTER_ID_PLAYER, FIRST_EVENT}) {
    for (const int32_t field : fields) {
      lines.push_back(fixture::MakeCommand(CMD_SET_VARIABLE_EX,
                                           {VAR_ID_THIS_COMMON_SELF_BASE + self, QUERY_CHARACTER, character, field}));
      text += "\\cself[" + std::to_string(self++) + "] ";
    }
  }
  text += "|";
  for (int32_t v = 0; v < SHOWN_VARIABLES; ++v) text += " \\v[" + std::to_string(v) + "]";
  lines.push_back(fixture::MakeCommand(CMD_DEBUG_TEXT, {}, {text + "\n"}));
  lines.push_back(fixture::MakeCommand(CMD_END_OF_LIST));
  return lines;
}

Game_CommandList CommandLines(Random& random) {
  std::vector<uint8_t> bytes(static_cast<size_t>(Pick(random, 8, 600)));
  for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(Pick(random, 0, 255));
  Game_CommandList lines;
  const auto bias = CommandInputBiasValues();
  for (size_t i = 0; i < bias.size(); ++i) {
    lines.push_back(SetVariable(CommandInputVariableHolding(bias[i]) - VAR_ID_VARIABLE_BASE, bias[i]));
  }
  for (const Game_EventCommand& line : DecodeCommandInput(bytes.data(), bytes.size()).lines) lines.push_back(line);
  return lines;
}

// Far values, laps of small maps and small steps, across and down.
int32_t WalkAmount(Random& random) {
  static const int32_t far[] = {INT32_MAX,  INT32_MIN + 1, 2000000000,     -2000000000,
                                1999999999, 16777216 * 16, -16777217 * 16, 1 << 30};
  switch (Pick(random, 0, 3)) {
    case 0: return far[Pick(random, 0, static_cast<int32_t>(std::size(far)) - 1)];
    case 1: return Pick(random, -9, 9) * Pick(random, 1, 18) * 16;
    case 2: return Pick(random, -40, 40);
    default: return 0;
  }
}

Game_MapData WalkMap(Random& random) {
  Game_MapData map;
  map.header.width = Pick(random, 1, WALK_MAX_SIDE);
  map.header.height = Pick(random, 1, WALK_MAX_SIDE);
  map.RebuildLayers();
  map.layers[0].assign(map.layers[0].size(), 0);
  const int32_t events = Pick(random, 1, WALK_MAX_EVENTS);
  for (int32_t i = 0; i < events; ++i) {
    Game_MapEventData& event = map.events.emplace_back();
    event.id = i;
    event.x = Pick(random, 0, map.header.width - 1);
    event.y = Pick(random, 0, map.header.height - 1);
    Game_EventPage& page = event.pages[0];
    if (Pick(random, 0, 2) != 0) page.graphic.fileName = fixture::SMALL_GAME_CHARACTER;
  }
  map.header.eventCount = events;
  return map;
}

Game_CommandList WalkLines(Random& random) {
  Game_CommandList lines;
  // Far amounts through variables: as literals they would name variables
  // and database cells.
  int32_t variable = WALK_AMOUNT_VARIABLE;
  const auto operand = [&](int32_t amount) {
    if (amount > -LITERAL_LIMIT && amount < LITERAL_LIMIT) return amount;
    lines.push_back(SetVariable(variable, amount));
    return VAR_ID_VARIABLE_BASE + variable++;
  };
  for (int32_t i = 0; i < WALK_MOVES; ++i) {
    const int32_t character = Pick(random, 0, 2) == 0 ? FIRST_EVENT : CHARACTER_ID_PLAYER;
    const int32_t across = operand(WalkAmount(random));
    const int32_t down = operand(WalkAmount(random));
    lines.push_back(PixelMoveLine(character, across, down));
    lines.push_back(fixture::MakeCommand(CMD_WAIT, {Pick(random, 1, 4)}));
  }
  return lines;
}

bool WriteGame(uint32_t seed, const std::string& folder) {
  Random random(seed);
  const bool walking = seed % 2 == 1;
  const Game_MapData map = walking ? WalkMap(random) : Game_MapData();
  Game_CommonEvents events;
  events.Resize(2);
  Game_CommandList& run = events[0].commands;
  run = walking ? WalkLines(random) : CommandLines(random);
  // Once through, unless the lines themselves jump past the end.
  run.push_back(SetVariable(0, 1));
  run.push_back(fixture::MakeCommand(CMD_END_OF_LIST));
  events[0].startByte = static_cast<uint8_t>(COMPARE_EQUAL | COMMON_EVENT_START_AUTORUN);
  events[0].conditionVariable = VAR_ID_VARIABLE_BASE;
  events[1].commands = ReportLines();
  events[1].startByte = static_cast<uint8_t>(COMPARE_EQUAL | COMMON_EVENT_START_PARALLEL);
  // Room for the bias values and the variables the lines name.
  Game_Database system = fixture::SmallGameSystemDatabase();
  if (system.GetTypeCount() <= DB_SYSTEM_TYPE_VARIABLE_SIZES) system.SetTypeCount(DB_SYSTEM_TYPE_VARIABLE_SIZES + 2);
  system.SetDataCount(DB_SYSTEM_TYPE_VARIABLE_SIZES, NORMAL_VARIABLES);
  if (walking) {
    fixture::AddMapSettings(system, WALK_MAP_FILE_ID, WALK_MAP_FILE, Pick(random, 0, 3));
    system.SetNumber(START_POSITION_TYPE, 0, START_X_ITEM, Pick(random, 0, map.header.width - 1));
    system.SetNumber(START_POSITION_TYPE, 0, START_Y_ITEM, Pick(random, 0, map.header.height - 1));
  }
  return fixture::WriteSmallGame(folder, events) && fixture::WriteDatabaseFolder(folder, "SysDataBase", system) &&
         (!walking || fixture::WriteFixtureFile(folder, std::string("Data/") + WALK_MAP_FILE,
                                                fixture::WriteMapFile(map, fixture::DataFileOptions())));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: random_game SEED FOLDER\n");
    return 2;
  }
  const uint32_t seed = static_cast<uint32_t>(std::strtoul(argv[1], nullptr, 10));
  if (!WriteGame(seed, argv[2])) {
    std::fprintf(stderr, "random_game: cannot write the game into %s\n", argv[2]);
    return 1;
  }
  return 0;
}

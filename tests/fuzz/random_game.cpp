// random_game SEED FOLDER: writes a small game made from the seed alone, for
// running one game through two builds of the program (tools/compare_builds.sh).
// random_game --check SEED FOLDER: says whether the game of SEED, played in
// FOLDER, did what its kind was made to do (RandomGame.h); status 1 when not.
// random_game --save-bodies FOLDER...: each save file below each played
// FOLDER becomes its body, without the header's random bytes.
//
// A game of commands runs random bytes read as the commands fuzz target reads
// them, in an auto-run common event, after lines that put the operand bias
// values in variables. A walking game is a random map of 2 to 9 tiles across
// and 1 to 9 down (3 tiles at least), looping or not, with events with a
// graphic or none, and pixel moves of the player and the first event from far
// values and laps of the map. Every game
// is drawn on one tile set whose flag table covers tile 0, so that its tiles
// let figures pass.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "data/Game_Database.h"
#include "data/Game_TileSet.h"
#include "data/VariableIds.h"
#include "interpreter/EventCommandCodes.h"
#include "map/Game_Character.h"
#include "tests/fuzz/CommandInput.h"
#include "tests/fuzz/RandomGame.h"
#include "tests/support/PixelMoveLine.h"
#include "tools/fixture/DataFileWriter.h"
#include "tools/fixture/DatabaseWriter.h"
#include "tools/fixture/EventCommandWriter.h"
#include "tools/fixture/FixtureFolder.h"
#include "tools/fixture/MapWriter.h"
#include "tools/fixture/MinimalGame.h"
#include "tools/fixture/SmallGame.h"
#include "tools/fixture/TileSetWriter.h"

namespace {

constexpr int32_t VARIABLE_FLAG_LITERALS = 0x0C;  // both operands of a variable set are numbers
constexpr int32_t QUERY_CHARACTER = 0x1000;
constexpr int32_t QUERY_OTHER = 0x3000;
constexpr int32_t OTHER_FIELD_MAP = 0;
constexpr int32_t CHARACTER_FIELD_PAGE = 12;
constexpr int32_t SYSTEM_VALUE_FRAME_COUNTER = 28;
constexpr int32_t COMPARE_EQUAL = 0x20;  // a common event's start: its variable equals the value
constexpr int32_t SHOWN_VARIABLES = 25;
constexpr int32_t NORMAL_VARIABLES = 200;
// Tile 0 reads the flags of chip 32; the chips past the table block.
constexpr size_t OPEN_TILE_SET_CHIPS = 64;
// The window graphics of the System DB: the small game has none.
constexpr int32_t SKIN_TYPE = 10;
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
constexpr int32_t FIRST_STEP_PIXELS = 16;   // a cell or more at any chip size
constexpr int32_t LITERAL_LIMIT = 1000000;  // from here on a number names a variable or a cell
constexpr int32_t FIRST_NUMBER_SELF = 10;   // 5 to 9 hold strings

// The frame line: the frame counter, the map, the first event's page, the
// cells, offsets and screen places of the player and the first event (in
// the report's number self variables from 10), and the variables.
Game_CommandList FrameLines() {
  const auto query = [](int32_t self, int32_t flags, int32_t of, int32_t field) {
    return fixture::MakeCommand(CMD_SET_VARIABLE_EX, {VAR_ID_THIS_COMMON_SELF_BASE + self, flags, of, field});
  };
  const auto shown = [](int32_t self) { return "\\cself[" + std::to_string(self) + "]"; };
  Game_CommandList lines;
  int32_t self = FIRST_NUMBER_SELF;
  lines.push_back(query(self, QUERY_OTHER, OTHER_FIELD_MAP, 0));
  lines.push_back(query(self + 1, QUERY_CHARACTER, RANDOM_GAME_FIRST_EVENT, CHARACTER_FIELD_PAGE));
  std::string text = RANDOM_GAME_FRAME_LINE + ("\\sys[" + std::to_string(SYSTEM_VALUE_FRAME_COUNTER) + "] map ") +
                     shown(self) + " page " + shown(self + 1);
  self += 2;
  for (const int32_t character : {CHARACTER_ID_PLAYER, RANDOM_GAME_FIRST_EVENT}) {
    text += " |";
    for (const int32_t field : {2, 3, 21, 22, 6, 7}) {
      lines.push_back(query(self, QUERY_CHARACTER, character, field));
      text += " " + shown(self++);
    }
  }
  text += " |";
  for (int32_t v = 0; v < SHOWN_VARIABLES; ++v) text += " \\v[" + std::to_string(v) + "]";
  // One line: the debug text puts the running line's place after it.
  lines.push_back(fixture::MakeCommand(CMD_DEBUG_TEXT, {}, {text}));
  lines.push_back(fixture::MakeCommand(CMD_END_OF_LIST));
  return lines;
}

Game_CommandList CommandLines(RandomGameDraw& draw) {
  std::vector<uint8_t> bytes(static_cast<size_t>(PickNumber(draw, 8, 600)));
  for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(PickNumber(draw, 0, 255));
  Game_CommandList lines;
  const auto bias = CommandInputBiasValues();
  for (size_t i = 0; i < bias.size(); ++i) {
    lines.push_back(SetVariableLine(CommandInputVariableHolding(bias[i]) - VAR_ID_VARIABLE_BASE, bias[i]));
  }
  for (const Game_EventCommand& line : DecodeCommandInput(bytes.data(), bytes.size()).lines) lines.push_back(line);
  return lines;
}

// Far values, laps of small maps and small steps, across and down.
int32_t WalkAmount(RandomGameDraw& draw) {
  static const int32_t far[] = {INT32_MAX,  INT32_MIN + 1, 2000000000,     -2000000000,
                                1999999999, 16777216 * 16, -16777217 * 16, 1 << 30};
  switch (PickNumber(draw, 0, 3)) {
    case 0: return far[PickNumber(draw, 0, static_cast<int32_t>(std::size(far)) - 1)];
    case 1: return PickNumber(draw, -9, 9) * PickNumber(draw, 1, 18) * 16;
    case 2: return PickNumber(draw, -40, 40);
    default: return 0;
  }
}

// A walk's map and where the player starts, in tiles. The first event
// stands clear of the others and of the player on its side toward the map's
// middle, so that the walk's first step can always be taken.
struct Walk {
  Game_MapData map;
  int32_t startX = 0;
  int32_t startY = 0;
  int32_t firstStep = 0;  // 1 right, -1 left
};

// At least three tiles, two of them across.
Walk DrawWalk(RandomGameDraw& draw) {
  Walk walk;
  const int32_t width = PickNumber(draw, 2, WALK_MAX_SIDE);
  walk.map = OpenMap(width, PickNumber(draw, width == 2 ? 2 : 1, WALK_MAX_SIDE));
  Game_MapData& map = walk.map;
  Game_MapEventData& first = map.events.emplace_back();
  first.id = RANDOM_GAME_FIRST_EVENT;
  first.x = PickNumber(draw, 0, width - 1);
  first.y = PickNumber(draw, 0, map.header.height - 1);
  walk.firstStep = first.x + 1 < width ? 1 : -1;
  std::vector<std::pair<int32_t, int32_t>> clear;
  for (int32_t x = 0; x < width; ++x) {
    for (int32_t y = 0; y < map.header.height; ++y) {
      if (y != first.y || (x != first.x && x != first.x + walk.firstStep)) clear.emplace_back(x, y);
    }
  }
  const auto clearPlace = [&] {
    return clear[static_cast<size_t>(PickNumber(draw, 0, static_cast<int32_t>(clear.size()) - 1))];
  };
  const int32_t events = PickNumber(draw, 1, WALK_MAX_EVENTS);
  for (int32_t i = 1; i < events; ++i) {
    Game_MapEventData& event = map.events.emplace_back();
    event.id = i;
    std::tie(event.x, event.y) = clearPlace();
  }
  for (Game_MapEventData& event : map.events) {
    if (PickNumber(draw, 0, 2) != 0) event.pages[0].graphic.fileName = fixture::SMALL_GAME_CHARACTER;
  }
  map.header.eventCount = events;
  std::tie(walk.startX, walk.startY) = clearPlace();
  return walk;
}

// A frame's wait first, so that the first frame line shows where the
// figures started; then the first event's step.
Game_CommandList WalkLines(RandomGameDraw& draw, const Walk& walk) {
  Game_CommandList lines = {fixture::MakeCommand(CMD_WAIT, {1})};
  lines.push_back(PixelMoveLine(RANDOM_GAME_FIRST_EVENT, walk.firstStep * FIRST_STEP_PIXELS, 0));
  // Far amounts through variables: as literals they would name variables
  // and database cells.
  int32_t variable = WALK_AMOUNT_VARIABLE;
  const auto operand = [&](int32_t amount) {
    if (amount > -LITERAL_LIMIT && amount < LITERAL_LIMIT) return amount;
    lines.push_back(SetVariableLine(variable, amount));
    return VAR_ID_VARIABLE_BASE + variable++;
  };
  for (int32_t i = 0; i < WALK_MOVES; ++i) {
    const int32_t character = PickNumber(draw, 0, 2) == 0 ? RANDOM_GAME_FIRST_EVENT : CHARACTER_ID_PLAYER;
    const int32_t across = operand(WalkAmount(draw));
    const int32_t down = operand(WalkAmount(draw));
    lines.push_back(PixelMoveLine(character, across, down));
    lines.push_back(fixture::MakeCommand(CMD_WAIT, {PickNumber(draw, 1, 4)}));
  }
  return lines;
}

// The small game's System DB with room for the bias values and the
// variables the lines name; the types it adds have one datum each, but no
// window graphics.
Game_Database RandomGameSystemDatabase() {
  Game_Database system = fixture::SmallGameSystemDatabase();
  if (system.GetTypeCount() <= DB_SYSTEM_TYPE_VARIABLE_SIZES) system.SetTypeCount(DB_SYSTEM_TYPE_VARIABLE_SIZES + 2);
  system.SetDataCount(DB_SYSTEM_TYPE_VARIABLE_SIZES, NORMAL_VARIABLES);
  system.SetDataCount(SKIN_TYPE, 0);
  return system;
}

bool WriteOpenTileSet(const std::string& folder) {
  Game_TileSet set;
  set.chipFlags.assign(OPEN_TILE_SET_CHIPS, 0);
  set.tags.resize(OPEN_TILE_SET_CHIPS);
  return fixture::WriteFixtureFile(folder, "Data/BasicData/TileSetData.dat",
                                   fixture::WriteTileSetFile({set}, fixture::DataFileOptions()));
}

void AddWalkMap(RandomGameDraw& draw, const Walk& walk, Game_Database& system, RandomGameFiles& files) {
  fixture::AddMapSettings(system, WALK_MAP_FILE_ID, WALK_MAP_FILE, PickNumber(draw, 0, 3));
  SetStartPlace(system, walk.startX, walk.startY);
  files.push_back({std::string("Data/") + WALK_MAP_FILE, fixture::WriteMapFile(walk.map, fixture::DataFileOptions())});
}

bool WriteGame(uint32_t seed, const std::string& folder) {
  RandomGameDraw draw(seed);
  Game_CommonEvents events;
  events.Resize(2);
  Game_Database system = RandomGameSystemDatabase();
  RandomGameFiles files;
  Game_CommandList& run = events[RANDOM_GAME_DRIVER].commands;
  switch (RandomGameKindOfSeed(seed)) {
    case RandomGameKind::COMMANDS: run = CommandLines(draw); break;
    case RandomGameKind::WALK: {
      const Walk walk = DrawWalk(draw);
      run = WalkLines(draw, walk);
      AddWalkMap(draw, walk, system, files);
      break;
    }
    case RandomGameKind::STORAGE: run = StorageGameLines(draw, system, files); break;
  }
  // Once through, unless the lines themselves jump past the end.
  run.push_back(SetVariableLine(RANDOM_GAME_DONE_VARIABLE, 1));
  run.push_back(fixture::MakeCommand(CMD_END_OF_LIST));
  events[RANDOM_GAME_DRIVER].startByte = static_cast<uint8_t>(COMPARE_EQUAL | COMMON_EVENT_START_AUTORUN);
  events[RANDOM_GAME_DRIVER].conditionVariable = VAR_ID_VARIABLE_BASE + RANDOM_GAME_DONE_VARIABLE;
  events[1].commands = FrameLines();
  events[1].startByte = static_cast<uint8_t>(COMPARE_EQUAL | COMMON_EVENT_START_PARALLEL);
  // The small game first: the kinds' maps replace its own.
  if (!fixture::WriteSmallGame(folder, events) || !WriteOpenTileSet(folder) ||
      !fixture::WriteDatabaseFolder(folder, "SysDataBase", system)) {
    return false;
  }
  for (const auto& [path, bytes] : files) {
    if (!fixture::WriteFixtureFile(folder, path, bytes)) return false;
  }
  return true;
}

}  // namespace

int32_t PickNumber(RandomGameDraw& draw, int32_t low, int32_t high) {
  return std::uniform_int_distribution<int32_t>(low, high)(draw);
}

Game_EventCommand SetVariableLine(int32_t variable, int32_t value) {
  return fixture::MakeCommand(CMD_SET_VARIABLE, {VAR_ID_VARIABLE_BASE + variable, value, 0, VARIABLE_FLAG_LITERALS});
}

Game_EventCommand DebugTextLine(const std::string& text) { return fixture::MakeCommand(CMD_DEBUG_TEXT, {}, {text}); }

Game_MapData OpenMap(int32_t width, int32_t height) {
  Game_MapData map;
  map.header.width = width;
  map.header.height = height;
  map.RebuildLayers();
  map.layers[0].assign(map.layers[0].size(), 0);
  return map;
}

void SetStartPlace(Game_Database& system, int32_t x, int32_t y) {
  system.SetNumber(START_POSITION_TYPE, 0, START_X_ITEM, x);
  system.SetNumber(START_POSITION_TYPE, 0, START_Y_ITEM, y);
}

int main(int argc, char** argv) {
  const bool check = argc == 4 && std::strcmp(argv[1], "--check") == 0;
  if (argc >= 3 && std::strcmp(argv[1], "--save-bodies") == 0) {
    bool written = true;
    for (int i = 2; i < argc; ++i) written = ReplaceSavesByBodies(argv[i]) && written;
    return written ? 0 : 1;
  }
  if (argc != 3 && !check) {
    std::fprintf(stderr,
                 "usage: random_game SEED FOLDER\n       random_game --check SEED FOLDER\n"
                 "       random_game --save-bodies FOLDER...\n");
    return 2;
  }
  const uint32_t seed = static_cast<uint32_t>(std::strtoul(argv[check ? 2 : 1], nullptr, 10));
  const std::string folder = argv[check ? 3 : 2];
  if (check) {
    const std::string fault = CheckPlayedGame(seed, folder);
    if (fault.empty()) return 0;
    std::printf("%s\n", fault.c_str());
    return 1;
  }
  if (!WriteGame(seed, folder)) {
    std::fprintf(stderr, "random_game: cannot write the game into %s\n", folder.c_str());
    return 1;
  }
  return 0;
}

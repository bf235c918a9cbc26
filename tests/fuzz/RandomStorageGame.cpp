// The storage kind of random game: lines that go on while the lists they run
// from move. Three maps of 20 x 15 tiles, of few, many (50 to 300) and few
// events; on each, event 0 runs the game's stages and event 1 holds pages
// that are called by number; the rest stand about. A stage is a page of
// event 0, auto-run or parallel, shown while the stage variable is at least
// its number: its lines raise the variable while they run, so that the page
// changes under them, and a save and its load come after that, so that the
// loaded game goes on with the next stage. A step of the lines moves the
// player to a map, inserts a ".common" file that grows the list of common
// events, calls a page of event 1 by number or waits, and then writes what
// it was to the debug text, a line that runs after the step.
#include <string>
#include <vector>

#include "data/Game_CommonEvent.h"
#include "data/Game_Database.h"
#include "data/VariableIds.h"
#include "interpreter/EventCommandCodes.h"
#include "map/Game_Character.h"
#include "map/Game_Event.h"
#include "tests/fuzz/RandomGame.h"
#include "tools/fixture/CommonEventWriter.h"
#include "tools/fixture/DataFileWriter.h"
#include "tools/fixture/EventCommandWriter.h"
#include "tools/fixture/MapWriter.h"
#include "tools/fixture/MinimalGame.h"
#include "tools/fixture/SmallGame.h"

namespace {

constexpr int32_t MAP_WIDTH = 20;
constexpr int32_t MAP_HEIGHT = 15;
constexpr int32_t MAP_COUNT = 3;
constexpr int32_t MANY_EVENTS_MAP = 1;
constexpr int32_t LAST_MAP = 2;  // of few events, as the start map
constexpr int32_t FEW_EVENTS = 2;
constexpr int32_t MANY_EVENTS_LEAST = 50;
constexpr int32_t MANY_EVENTS_MOST = 300;
constexpr int32_t STAGE_EVENT = RANDOM_GAME_FIRST_EVENT;
constexpr int32_t CALLED_EVENT = 1;
constexpr int32_t STAGE_VARIABLE = 20;                   // shown on the frame line
constexpr int32_t INSERTED_VARIABLE = 21;                // what the inserted common events write
constexpr int32_t PAGE_IN_USE_AT_LEAST = 0x01 | 1 << 4;  // a page condition: left >= right
constexpr int32_t INSERT_WORD = 0;                       // the file's name as written
constexpr int32_t SAVE = 0;
constexpr int32_t LOAD = 1;

enum class Step { MOVE, INSERT, CALL, WAIT };

// What a game draws once: how many stages, called pages, ".common" files and
// events on the many-events map.
struct StorageShape {
  int32_t stages = 0;
  int32_t calledPages = 0;
  int32_t commonFiles = 0;
  int32_t manyEvents = 0;
};

std::string CommonFileName(int32_t file) { return "c" + std::to_string(file) + ".common"; }

void AddStep(RandomGameDraw& draw, const StorageShape& shape, Step step, Game_CommandList& lines) {
  std::string done;
  switch (step) {
    case Step::MOVE: {
      const int32_t map = PickNumber(draw, 0, MAP_COUNT - 1);
      lines.push_back(fixture::MakeCommand(CMD_MOVE_PLACE, {CHARACTER_ID_PLAYER, PickNumber(draw, 0, MAP_WIDTH - 1),
                                                            PickNumber(draw, 0, MAP_HEIGHT - 1), map}));
      done = "moved to map " + std::to_string(map);
      break;
    }
    case Step::INSERT: {
      const std::string name = CommonFileName(PickNumber(draw, 0, shape.commonFiles - 1));
      lines.push_back(fixture::MakeCommand(CMD_INSERT_COMMON_FILE, {0, INSERT_WORD}, {name}));
      done = "inserted " + name;
      break;
    }
    case Step::CALL: {
      // Now and then a page past the last, which is reported.
      const int32_t page = PickNumber(draw, 0, shape.calledPages);
      lines.push_back(fixture::MakeCommand(CMD_CALL_EVENT, {CALLED_EVENT, page}));
      done = "called page " + std::to_string(page);
      break;
    }
    case Step::WAIT: {
      const int32_t frames = PickNumber(draw, 1, 3);
      lines.push_back(fixture::MakeCommand(CMD_WAIT, {frames}));
      done = "waited " + std::to_string(frames);
      break;
    }
  }
  lines.push_back(DebugTextLine("step " + done));
}

Step DrawStep(RandomGameDraw& draw, bool calls) {
  static constexpr Step steps[] = {Step::MOVE, Step::INSERT, Step::WAIT, Step::CALL};
  return steps[PickNumber(draw, 0, calls ? 3 : 2)];
}

// The lines of stage page stage of a map's event 0: random steps, the stage
// raised among them; a save and its load after that.
Game_CommandList StageLines(RandomGameDraw& draw, const StorageShape& shape, int32_t map, int32_t stage) {
  Game_CommandList lines;
  const int32_t steps = PickNumber(draw, 1, 4);
  const int32_t raiseAt = PickNumber(draw, 0, steps);
  const bool saves = PickNumber(draw, 0, 1) == 1;
  // The first stage of the start map moves at once: to the map of many events.
  if (map == 0 && stage == 0) {
    lines.push_back(fixture::MakeCommand(CMD_MOVE_PLACE, {CHARACTER_ID_PLAYER, 1, 1, MANY_EVENTS_MAP}));
    lines.push_back(DebugTextLine("step moved to map " + std::to_string(MANY_EVENTS_MAP)));
  }
  for (int32_t i = 0; i <= steps; ++i) {
    if (i == raiseAt) {
      lines.push_back(SetVariableLine(STAGE_VARIABLE, stage + 1));
      lines.push_back(DebugTextLine("step stage " + std::to_string(stage + 1)));
      if (saves) {
        const int32_t slot = PickNumber(draw, 1, 3);
        lines.push_back(fixture::MakeCommand(CMD_SAVE_LOAD, {SAVE, slot}));
        lines.push_back(DebugTextLine("step saved " + std::to_string(slot)));
        lines.push_back(fixture::MakeCommand(CMD_SAVE_LOAD, {LOAD, slot}));
        lines.push_back(DebugTextLine("step loaded " + std::to_string(slot)));
      }
    }
    if (i < steps) AddStep(draw, shape, DrawStep(draw, true), lines);
  }
  lines.push_back(fixture::MakeCommand(CMD_END_OF_LIST));
  return lines;
}

// A called page makes no calls of its own.
Game_CommandList CalledLines(RandomGameDraw& draw, const StorageShape& shape) {
  Game_CommandList lines;
  const int32_t steps = PickNumber(draw, 1, 3);
  for (int32_t i = 0; i < steps; ++i) AddStep(draw, shape, DrawStep(draw, false), lines);
  lines.push_back(fixture::MakeCommand(CMD_END_OF_LIST));
  return lines;
}

Game_MapEventData StandingEvent(RandomGameDraw& draw, int32_t id) {
  Game_MapEventData event;
  event.id = id;
  event.x = PickNumber(draw, 0, MAP_WIDTH - 1);
  event.y = PickNumber(draw, 0, MAP_HEIGHT - 1);
  if (PickNumber(draw, 0, 1) == 1) event.pages[0].graphic.fileName = fixture::SMALL_GAME_CHARACTER;
  event.pages[0].commands = {fixture::MakeCommand(CMD_END_OF_LIST)};
  return event;
}

Game_MapData StorageMap(RandomGameDraw& draw, const StorageShape& shape, int32_t map) {
  Game_MapData data = OpenMap(MAP_WIDTH, MAP_HEIGHT);
  const int32_t count = map == MANY_EVENTS_MAP ? shape.manyEvents : FEW_EVENTS;
  for (int32_t id = 0; id < count; ++id) data.events.push_back(StandingEvent(draw, id));
  // Event 0: a page per stage, and one that runs nothing when they are done.
  Game_MapEventData& stages = data.events[STAGE_EVENT];
  stages.pages.assign(static_cast<size_t>(shape.stages + 1), Game_EventPage());
  for (int32_t stage = 0; stage <= shape.stages; ++stage) {
    Game_EventPage& page = stages.pages[static_cast<size_t>(stage)];
    page.graphic.fileName = fixture::SMALL_GAME_CHARACTER;
    if (stage > 0) {
      page.conditions.operators[0] = PAGE_IN_USE_AT_LEAST;
      page.conditions.left[0] = VAR_ID_VARIABLE_BASE + STAGE_VARIABLE;
      page.conditions.right[0] = stage;
    }
    if (stage == shape.stages) {
      page.commands = {fixture::MakeCommand(CMD_END_OF_LIST)};
      continue;
    }
    page.conditions.leadingByte =
        static_cast<uint8_t>(PickNumber(draw, 0, 1) == 0 ? EVENT_TRIGGER_AUTO_RUN : EVENT_TRIGGER_PARALLEL);
    page.commands = StageLines(draw, shape, map, stage);
  }
  Game_MapEventData& called = data.events[CALLED_EVENT];
  called.pages.assign(static_cast<size_t>(shape.calledPages), Game_EventPage());
  for (Game_EventPage& page : called.pages) page.commands = CalledLines(draw, shape);
  data.header.eventCount = count;
  return data;
}

// A ".common" file of 1 to 40 events; the first, which the insertion calls,
// writes to the debug text.
std::vector<Game_CommonEvent> CommonFile(RandomGameDraw& draw, int32_t file) {
  std::vector<Game_CommonEvent> events(static_cast<size_t>(PickNumber(draw, 1, 40)));
  for (size_t i = 0; i < events.size(); ++i) {
    events[i].name = "inserted " + std::to_string(file) + "." + std::to_string(i);
    events[i].commands = {SetVariableLine(INSERTED_VARIABLE, static_cast<int32_t>(i)),
                          fixture::MakeCommand(CMD_END_OF_LIST)};
  }
  events[0].commands.insert(events[0].commands.begin(), DebugTextLine("step ran " + events[0].name));
  return events;
}

}  // namespace

Game_CommandList StorageGameLines(RandomGameDraw& draw, Game_Database& system, RandomGameFiles& files) {
  StorageShape shape;
  shape.stages = PickNumber(draw, 1, 3);
  shape.calledPages = PickNumber(draw, 1, 3);
  shape.commonFiles = PickNumber(draw, 1, 3);
  shape.manyEvents = PickNumber(draw, MANY_EVENTS_LEAST, MANY_EVENTS_MOST);
  for (int32_t map = 0; map < MAP_COUNT; ++map) {
    const std::string file = "MapData/Map00" + std::to_string(map) + ".mps";
    fixture::AddMapSettings(system, map, file, PickNumber(draw, 0, 3));
    files.push_back({"Data/" + file, fixture::WriteMapFile(StorageMap(draw, shape, map), fixture::DataFileOptions())});
  }
  const int32_t x = PickNumber(draw, 0, MAP_WIDTH - 1);
  SetStartPlace(system, x, PickNumber(draw, 0, MAP_HEIGHT - 1));
  for (int32_t file = 0; file < shape.commonFiles; ++file) {
    files.push_back(
        {CommonFileName(file), fixture::WriteCommonEventBlock(CommonFile(draw, file), fixture::DataFileOptions())});
  }
  // The driving common event: a move away from the start map, then steps.
  Game_CommandList lines;
  lines.push_back(fixture::MakeCommand(CMD_MOVE_PLACE, {CHARACTER_ID_PLAYER, 2, 2, LAST_MAP}));
  lines.push_back(DebugTextLine("step moved to map " + std::to_string(LAST_MAP)));
  const int32_t steps = PickNumber(draw, 1, 5);
  for (int32_t i = 0; i < steps; ++i) AddStep(draw, shape, DrawStep(draw, true), lines);
  return lines;
}

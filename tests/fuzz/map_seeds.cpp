// Map files in every header form, with and without their layers; maps at
// the side limit and past it, maps whose event ids and event places reach
// the int32 range's ends in the running game, and an event calling itself.
#include "data/Game_MapData.h"
#include "interpreter/EventCommandCodes.h"
#include "map/Game_Event.h"
#include "tests/data/DataTestSupport.h"
#include "tests/fuzz/FuzzSeeds.h"
#include "tools/fixture/EventCommandWriter.h"
#include "tools/fixture/MapWriter.h"

void fuzz::WriteSeeds(Seeds& seeds) {
  const Game_MapData map = SampleMap();
  int n = 0;
  for (const FileForm& form : AllFileForms()) {
    seeds.Add("map" + std::to_string(n++), fixture::WriteMapFile(map, form.options));
  }
  seeds.Add("no_layers", fixture::WriteMapFile(map, fixture::DataFileOptions(), false));
  // The game's largest map, its layers not stored: above the target's bound.
  Game_MapData largest = map;
  largest.header.width = 4096;
  largest.header.height = 4096;
  seeds.Add("no_layers_largest", fixture::WriteMapFile(largest, fixture::DataFileOptions(), false));
  // Sides at the side limit and past it, the layers not stored: a side at the
  // limit with the other 0 (no cell) is read and run, and so are long thin
  // maps within the target's cell bound; a side past the limit is refused.
  const struct {
    const char* name;
    int32_t width;
    int32_t height;
  } flatMaps[] = {{"flat_wide_side_limit", MAP_MAX_SIDE, 0},
                  {"flat_tall_side_limit", 0, MAP_MAX_SIDE},
                  {"flat_wide_past_side_limit", MAP_MAX_SIDE + 1, 0},
                  {"flat_tall_past_side_limit", 0, MAP_MAX_SIDE + 1},
                  {"flat_wide_2_30", 1 << 30, 0},
                  {"thin_wide_2_16", 1 << 16, 1},
                  {"thin_tall_2_16", 1, 1 << 16}};
  for (const auto& flat : flatMaps) {
    Game_MapData sized = map;
    sized.header.width = flat.width;
    sized.header.height = flat.height;
    seeds.Add(flat.name, fixture::WriteMapFile(sized, fixture::DataFileOptions(), false));
  }
  // One event on a small map: far ids whose self variables a page condition
  // reads, far places on a page that puts the event half a cell up or left.
  const struct {
    const char* name;
    int32_t id;
    int32_t x;
    int32_t y;
    uint8_t routeFlags;
    int32_t conditionLeft;
  } farEvents[] = {{"event_id_far_self_variable", 214748365, 1, 1, 3, 1000000},
                   {"event_id_far_below_self_variable", -214748365, 1, 1, 3, 1000000},
                   {"event_id_far_this_event_info", 214748365, 1, 1, 3, 9190000},
                   {"event_half_cell_up_far_down", 0, 1, 1 << 30, 3 | 0x40, 0},
                   {"event_half_cell_left_far_right", 0, 1 << 30, 1, 3 | 0x80, 0}};
  for (const auto& far : farEvents) {
    Game_MapData small;
    small.header.width = 5;
    small.header.height = 4;
    small.RebuildLayers();
    small.layers[0].assign(small.layers[0].size(), 0);
    Game_MapEventData& event = small.events.emplace_back();
    event.id = far.id;
    event.x = far.x;
    event.y = far.y;
    Game_EventPage& page = event.pages[0];
    page.route.flags = far.routeFlags;
    if (far.conditionLeft != 0) {
      page.conditions.operators[0] = 0x01;
      page.conditions.left[0] = far.conditionLeft;
    }
    small.header.eventCount = 1;
    seeds.Add(far.name, fixture::WriteMapFile(small, fixture::DataFileOptions()));
  }
  // An event whose parallel page calls itself (this event, its active page):
  // the calls nest until the depth bound refuses one, every frame.
  Game_MapData calling;
  calling.header.width = 5;
  calling.header.height = 4;
  calling.RebuildLayers();
  calling.layers[0].assign(calling.layers[0].size(), 0);
  Game_MapEventData& caller = calling.events.emplace_back();
  caller.id = 1;
  caller.x = caller.y = 1;
  Game_EventPage& page = caller.pages[0];
  page.conditions.leadingByte = EVENT_TRIGGER_PARALLEL;
  page.commands = {fixture::MakeCommand(CMD_CALL_EVENT, {-1, -1}), fixture::MakeCommand(CMD_END_OF_LIST)};
  page.commandCount = static_cast<int32_t>(page.commands.size());
  calling.header.eventCount = 1;
  seeds.Add("event_page_calling_itself", fixture::WriteMapFile(calling, fixture::DataFileOptions()));
}

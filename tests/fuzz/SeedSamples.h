/*
 * Builds sample records for the data readers' seeds. Each builder returns a new record by value,
 * with fixed values in its texts, numbers and lists. The common event takes its commands from
 * SampleCommands, and the map's events take their pages from SamplePage, so the seeds carry the
 * same content the data tests check.
 */
#pragma once
// Records with texts, commands, routes and pages, for the seeds of the data
// readers (built on the data tests' samples).
#include <string>

#include "data/Game_CommonEvent.h"
#include "data/Game_MapData.h"
#include "tests/data/DataTestSupport.h"

namespace fuzz {

inline Game_CommonEvent SampleCommonEvent(int id) {
  Game_CommonEvent event;
  event.id = id;
  event.name = "Common " + JAPANESE_TEXT + std::to_string(id);
  event.startByte = 0x21;
  event.conditionVariable = 2000005;
  event.conditionValue = -3;
  event.numberArgumentCount = 2;
  event.stringArgumentCount = 1;
  event.commands = SampleCommands();
  event.options = {1, 2};
  event.note = "note";
  event.argumentTexts[0] = "first";
  event.argumentSettings = {1, 2, 3};
  event.argumentChoiceTexts[1] = {"a", JAPANESE_TEXT};
  event.argumentChoiceValues[2] = {5, -6};
  event.argumentInitialValues = {1, 2, 3, 4, 5, 6};
  event.selfVariableNames[0] = "counter";
  event.section3Value = 77;
  event.section4Text = "four";
  event.section5Text = "five";
  event.returnValueSlot = 12;
  return event;
}

// RebuildLayers runs once the header's width and height are set and before any SetTile. Each
// tile's number is layer * 100 + x * 10 + y, so layer 2 at x 1, y 0 holds 210, and no two tiles of
// the map hold the same number.
inline Game_MapData SampleMap() {
  Game_MapData map;
  map.header.text = "Village " + JAPANESE_TEXT;
  map.header.tileSetNumber = 2;
  map.header.width = 3;
  map.header.height = 2;
  map.RebuildLayers();
  for (int layer = 0; layer < MAP_LAYER_COUNT; ++layer) {
    for (int x = 0; x < 3; ++x) {
      for (int y = 0; y < 2; ++y) map.SetTile(layer, x, y, layer * 100 + x * 10 + y);
    }
  }
  // Event 1 gets one page and event 4 gets two. Each event's pageCount is taken from its pages'
  // size, and the header's eventCount matches the two events added here.
  for (int id : {1, 4}) {
    Game_MapEventData& event = map.events.emplace_back();
    event.id = id;
    event.name = "Event " + std::to_string(id);
    event.x = id;
    event.y = 2 * id;
    event.options = {9, 8};
    event.pages = {SamplePage(0)};
    if (id == 4) event.pages.push_back(SamplePage(1));
    event.pageCount = static_cast<int32_t>(event.pages.size());
  }
  map.header.eventCount = 2;
  return map;
}

}  // namespace fuzz

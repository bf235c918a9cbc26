#pragma once
// Shared pieces of the data-reader tests (and of the seeds of their fuzz
// targets): the file forms every format is round-tripped in, and sample
// records with texts that need conversion.
#include <string>
#include <vector>

#include "core/text/CharsetTable.h"
#include "data/Game_CommonEvent.h"
#include "data/Game_EventCommand.h"
#include "data/Game_EventPage.h"
#include "data/Game_MapData.h"
#include "tools/fixture/DataFileWriter.h"
#include "tools/fixture/EventCommandWriter.h"

struct FileForm {
  const char* name;
  fixture::DataFileOptions options;
};

// Plain, scrambled and Form B (with and without a block), each with UTF-8 and
// Shift-JIS text, and a plain file whose seed byte asks for the byte-sum check.
inline std::vector<FileForm> AllFileForms() {
  std::vector<FileForm> forms;
  auto add = [&](const char* name, fixture::DataFileOptions options, bool utf8) {
    options.utf8 = utf8;
    options.charset = 1;
    forms.push_back({name, options});
  };
  for (const bool utf8 : {true, false}) {
    add(utf8 ? "plain utf-8" : "plain shift-jis", fixture::DataFileOptions(), utf8);
    add(utf8 ? "scrambled utf-8" : "scrambled shift-jis", fixture::DataFileOptions::Scrambled(0x11, 0x22, 0x33), utf8);
    add(utf8 ? "form B utf-8" : "form B shift-jis",
        fixture::DataFileOptions::FormB(0x5A, 0, 0xC3, utf8 ? std::vector<uint8_t>{1, 2, 3} : std::vector<uint8_t>{}),
        utf8);
  }
  fixture::DataFileOptions checked;
  checked.seeds[0] = 7;
  add("plain with a seed (checked)", checked, true);
  return forms;
}

// Texts with characters outside ASCII that Shift-JIS can hold.
inline const std::string JAPANESE_TEXT = "勇者の剣／ハロー";

inline Game_MoveRoute SampleRoute() {
  Game_MoveRoute route;
  route.moveType = 2;
  route.animationSpeed = 4;
  route.moveSpeed = 5;
  route.moveFrequency = 1;
  route.flags = 0xA5;
  route.options = 3;
  route.commands.push_back({1, {}, ""});
  route.commands.push_back({40, {3, -7}, JAPANESE_TEXT});
  return route;
}

// A short list with texts, indents, a long argument list and a route; the last
// command already carries the end code, as every list read from data does.
inline Game_CommandList SampleCommands() {
  Game_CommandList commands;
  commands.push_back(fixture::MakeCommand(101, {0}, {JAPANESE_TEXT}));
  commands.push_back(fixture::MakeCommand(111, {1, 2000000, 5, 0x12, 0, 0, 0, 0, 0, 0, 0, 0, 99}, {}, 0));
  commands.push_back(fixture::MakeCommand(401, {1}, {}, 1));
  Game_EventCommand routed = fixture::MakeCommand(201, {-2, 0}, {"", "x"}, 1);
  routed.moveRoute = HeapBox<Game_MoveRoute>(SampleRoute());
  commands.push_back(routed);
  commands.push_back(fixture::MakeCommand(CMD_END_OF_LIST));
  return commands;
}

inline Game_EventPage SamplePage(int variant) {
  Game_EventPage page;
  page.graphic.number = variant;
  page.graphic.fileName = "CharaChip/" + JAPANESE_TEXT + ".png";
  page.graphic.options = {1, 2, 3, static_cast<uint8_t>(variant)};
  page.conditions.leadingByte = 1;
  page.conditions.operators = {0x21, 0x51, 0x20, 0x20};
  page.conditions.left = {2000000, 1100003, 0, 0};
  page.conditions.right = {1, -5, 0, 0};
  page.route = SampleRoute();
  page.commands = SampleCommands();
  page.commandCount = static_cast<int32_t>(page.commands.size());
  page.options = {1, 0, 2, 9};
  return page;
}

// A 3 x 2 map with every layer filled and two events, the second with two pages.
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
  for (int id : {1, 4}) {
    Game_MapEventData& event = map.events.emplace_back();
    event.id = id;
    event.name = "Event " + JAPANESE_TEXT;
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

// A common event with every field set, texts that need conversion among them.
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
  event.note = "note " + JAPANESE_TEXT;
  event.argumentTexts.Set(0, "first");
  event.argumentTexts.push_back("twelfth");
  event.argumentSettings = {1, 2, 3};
  event.argumentChoices.Fill().texts[1] = {"a", JAPANESE_TEXT};
  event.argumentChoices->values[2] = {5, -6};
  event.argumentInitialValues = {1, 2, 3, 4, 5, 6};
  event.selfVariableNames.Set(0, "counter");
  event.selfVariableNames.Set(99, JAPANESE_TEXT);
  event.section3Value = 77;
  event.section4Text = "four";
  event.section5Text = "five";
  event.returnValueSlot = 12;
  return event;
}

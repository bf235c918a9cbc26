// The description language of make_fixture, run as the tool itself: the demo
// game and a description of every directive are written and read back.
#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "core/Globals.h"
#include "data/DataFileReader.h"
#include "data/Game_BasicData.h"
#include "data/Game_CommonEvents.h"
#include "data/Game_MapData.h"
#include "data/Game_TileSet.h"
#include "interpreter/EventCommandCodes.h"
#include "tools/fixture/GameRunner.h"
#include "tools/fixture/PngSize.h"

namespace {

namespace fs = std::filesystem;

// Runs the tool through the shell with both paths in single quotes and its error output discarded.
// The result is the raw status from std::system, so callers only check it for zero (success) or
// nonzero (refused).
int RunMakeFixture(const fs::path& description, const fs::path& folder) {
  const std::string command =
      std::string(MAKE_FIXTURE_BINARY) + " '" + description.string() + "' '" + folder.string() + "' 2>/dev/null";
  return std::system(command.c_str());
}

// The process id in the name keeps concurrent runs of the test binary from sharing a description
// file. The stream is a temporary, so it is flushed and closed at the end of this statement,
// before the path is handed to the tool.
fs::path WriteDescription(const std::string& name, const std::string& text) {
  const fs::path path = fs::temp_directory_path() / (name + "_" + std::to_string(getpid()));
  std::ofstream(path) << text;
  return path;
}

// Builds the demo game from its description in the source tree, then reads every kind of data file
// back through the game's own loaders rather than the tool's writers.
TEST(MakeFixture, DemoGameLoads) {
  const fs::path folder = fs::temp_directory_path() / ("make_fixture_demo_" + std::to_string(getpid()));
  // Clears anything left from an earlier run that had the same process id, so the loaders see only
  // what this run writes.
  fs::remove_all(folder);
  ASSERT_EQ(RunMakeFixture(fs::path(GAME_SOURCE_DIR) / "tools/demo/demo.fixture", folder), 0);
  // Later loaders take names relative to this global, such as "MapData/Map000.mps" and the
  // tile-set file, so it must be set before them and end with a slash.
  gDataPath = folder.string() + "/Data/";

  ASSERT_TRUE(LoadBasicData(gDataPath + "BasicData/Game.dat", false));
  EXPECT_EQ(gBasicData.Title(), "Demo Game");
  EXPECT_EQ(gBasicData.ChipSize(), 32);
  EXPECT_EQ(gBasicData.ScreenWidth(), 640);
  EXPECT_EQ(gBasicData.DataVersion(), 281);

  DataFileReader commons;
  ASSERT_TRUE(commons.LoadFile(gDataPath + "BasicData/CommonEvent.dat"));
  Game_CommonEvents list;
  ASSERT_TRUE(ParseCommonEvents(commons, list, "CommonEvent.dat"));
  // The demo holds exactly three common events; list[0] is the opening, and list[1] and list[2]
  // are checked further down.
  ASSERT_EQ(list.GetCount(), 3);
  EXPECT_EQ(list[0].StartKind(), COMMON_EVENT_START_AUTORUN);
  // The demo's opening grows with the features it shows: its lines are found by their codes.
  const Game_CommandList& opening = list[0].commands;
  // At least three lines are required, which also keeps the call to opening.back() below away from
  // an empty list.
  ASSERT_GE(opening.size(), 3u);
  // Only the presence of a code anywhere in the opening is checked, not its position, so lines can
  // be added to the demo without breaking these expectations.
  const auto has = [&](int32_t code) {
    return std::any_of(opening.begin(), opening.end(),
                       [code](const Game_EventCommand& line) { return line.Code() == code; });
  };
  EXPECT_TRUE(has(CMD_SOUND));
  // Quoted words keep escapes for the game ("\\" is one backslash) and "\n" is a line feed.
  const std::string greeting = "Nice to meet you, \\cself[5]!\nDo you like it here?";
  // Both the code and the first text must match, so a message line with other text does not count.
  EXPECT_TRUE(std::any_of(opening.begin(), opening.end(), [&](const Game_EventCommand& line) {
    return line.Code() == CMD_MESSAGE && line.String(0) == greeting;
  }));
  // The name typed into the input box, the question with its choice, and a transition to the map.
  EXPECT_TRUE(has(CMD_SET_STRING));
  EXPECT_TRUE(has(CMD_CHOICE));
  EXPECT_TRUE(has(CMD_TRANSITION_EXECUTE));
  // The last line of a read command list must be the end code.
  EXPECT_EQ(opening.back().Code(), CMD_END_OF_LIST);
  // These files are copied or generated alongside the data, and each must exist as a regular file.
  for (const char* file : {"BGM/theme.mid", "BGM/field.ogg", "SE/chime.wav", "Movie/field.ogv"}) {
    EXPECT_TRUE(fs::is_regular_file(gDataPath + file)) << file;
  }
  EXPECT_EQ(list[2].StartKind(), COMMON_EVENT_START_PARALLEL_IF);
  EXPECT_EQ(list[1].returnValueSlot, 10);
  EXPECT_EQ(list[1].commands[0].ints[4], 0x1000);

  Game_TileSetList sets;
  ASSERT_TRUE(LoadTileSets(sets));
  EXPECT_EQ(sets[0].imageFileNames[0], "MapChip/base.png");

  Game_MapData map;
  ASSERT_TRUE(map.Load("MapData/Map000.mps"));
  EXPECT_EQ(map.header.width, 20);
  ASSERT_EQ(map.events.size(), 5u);
  EXPECT_EQ(map.events[0].pages[0].graphic.fileName, "CharaChip/sign.png");
  EXPECT_EQ(map.events[1].pages[0].graphic.fileName, "CharaChip/villager.png");
  EXPECT_EQ(map.events[4].pages[0].graphic.fileName, "CharaChip/crystal.png");
  // The door starts on the player's touch and leads to the field.
  EXPECT_EQ(map.events[3].pages[0].conditions.leadingByte, 3);
  Game_MapData field;
  ASSERT_TRUE(field.Load("MapData/Map001.mps"));
  EXPECT_EQ(field.events.size(), 2u);
  // The first argument of Tile is the layer, so both of these probes read layer 0 of the 20-wide
  // map.
  EXPECT_EQ(map.Tile(0, 0, 0), 3);    // the wall along the top
  EXPECT_EQ(map.Tile(0, 19, 14), 2);  // the stone along the bottom
  EXPECT_EQ(map.Tile(1, 0, 0), MAP_TILE_EMPTY);
  // The map's images: the base tiles eight to a row, the water auto-tile
  // three frames of five patterns, the characters' 3 x 4 sheets, the window
  // frame, the choice cursor and the message window's two-frame arrow.
  const struct {
    const char* path;
    uint32_t width, height;
  } images[] = {{"MapChip/base.png", 256, 64},       {"MapChip/water.png", 96, 160},
                {"CharaChip/sign.png", 96, 128},     {"CharaChip/walker.png", 96, 128},
                {"CharaChip/villager.png", 96, 128}, {"CharaChip/farmer.png", 96, 128},
                {"CharaChip/crystal.png", 96, 128},  {"Picture/window.png", 48, 48},
                {"Picture/cursor.png", 24, 24},      {"Picture/arrow.png", 16, 32}};
  for (const auto& image : images) {
    // A missing file becomes empty bytes through value_or. Its size then fails to read, and the
    // assertion below names the path instead of the test throwing.
    const auto size =
        fixture::ReadPngSize(fixture::ReadGameFile(folder.string(), std::string("Data/") + image.path).value_or(""));
    ASSERT_TRUE(size.has_value()) << image.path;
    EXPECT_EQ(size->width, image.width) << image.path;
    EXPECT_EQ(size->height, image.height) << image.path;
  }
  // This is reached only when no ASSERT has returned early; a folder left behind is removed by the
  // remove_all at the start of a later run.
  fs::remove_all(folder);
}

// One description uses each directive at least once. The tool writes it out, then each output is
// read back through the game's readers or the filesystem.
TEST(MakeFixture, EveryDirective) {
  const fs::path folder = fs::temp_directory_path() / ("make_fixture_directives_" + std::to_string(getpid()));
  fs::remove_all(folder);
  const fs::path description = WriteDescription("make_fixture_directives.fixture", R"(
text notes.txt = two\nlines "quoted"
gamedata Data/BasicData/Game.dat
  form scrambled 1 2 3
  encoding shift-jis
  title "勇者の旅"
  screen 800 600
  option 34 1
  setting 21 -5
  text 3 "ＭＳ ゴシック"
end
commonblock Data/extra.common
  encoding utf-8
  event 1 "Second"
    cmd 111 1 2000000 0 0x12 indent 0
    cmd 401 1 indent 1
    cmd 201 -2 0
    moveroute type 1 flags 8
      step 1
      step 40 3 "text"
    end
  end
end
map Data/Map.mps
  form scrambled 9 8 7
  size 2 2
  tile 2 1 1 77
  event 3 "Empty" 0 1
  end
  event 2 "Guard" 1 0
    page
      condition 1 2000003 >= 5
    end
    page
    end
  end
end
tilesets
  format 2
  set "Old"
    tags 1 2 3
    flags 16 0
  end
end
movie Data/Movie/clip.ogv 16 12 3 10
)");
  // Nothing is read unless the tool accepted the whole description and exited with 0.
  ASSERT_EQ(RunMakeFixture(description, folder), 0);
  std::ifstream notes(folder / "notes.txt");
  // The text directive writes \n as a line feed and keeps the quotes as written, with no trailing
  // newline.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(notes), {}), "two\nlines \"quoted\"");
  gDataPath = folder.string() + "/Data/";

  ASSERT_TRUE(LoadBasicData(gDataPath + "BasicData/Game.dat", false));
  // With "encoding shift-jis" the file is not marked UTF-8, yet the title and text 3 still read
  // back as the UTF-8 strings written, so the reader converts them.
  EXPECT_EQ(gBasicData.IsUtf8(), 0);
  EXPECT_EQ(gBasicData.Title(), "勇者の旅");
  EXPECT_EQ(gBasicData.Text(3), "ＭＳ ゴシック");
  EXPECT_EQ(gBasicData.ScreenWidth(), 800);
  EXPECT_EQ(gBasicData.Option(34), 1);
  EXPECT_EQ(gBasicData.Setting(21), -5);

  DataFileReader block;
  ASSERT_TRUE(block.LoadFile(gDataPath + "extra.common"));
  Game_CommonEvents list;
  // The event numbered 1 in the block lands at index 1 of the list.
  ASSERT_EQ(ParseCommonEventBlock(block, list, 0), 2);
  EXPECT_EQ(list[1].name, "Second");
  EXPECT_EQ(list[1].commands[1].indent, 1);
  // The moveroute section attaches to the command just before it, the third line, which has code
  // 201.
  ASSERT_TRUE(list[1].commands[2].moveRoute);
  EXPECT_EQ(list[1].commands[2].moveRoute->commands[1].text, "text");
  // The route's "flags 8" makes IsThrough true on reading.
  EXPECT_TRUE(list[1].commands[2].moveRoute->IsThrough());

  Game_MapData map;
  ASSERT_TRUE(map.Load("Map.mps"));
  // The tile directive's numbers are layer, two coordinates and tile, in the order Tile takes
  // them.
  EXPECT_EQ(map.Tile(2, 1, 1), 77);
  ASSERT_EQ(map.events.size(), 2u);
  // Events are written 3 then 2 but come back ordered by id, so "Guard" is first.
  EXPECT_EQ(map.events[0].id, 2);
  EXPECT_EQ(map.events[0].pages.size(), 2u);
  // The comparison in the condition line is stored in the operator byte checked here.
  EXPECT_EQ(map.events[0].pages[0].conditions.operators[0], 0x11);
  // "Empty" declares no page but still reads one.
  EXPECT_EQ(map.events[1].pages.size(), 1u);

  Game_TileSetList sets;
  ASSERT_TRUE(LoadTileSets(sets));
  // The set declares two chip flags, and the read set holds 24 more after them.
  EXPECT_EQ(sets[0].chipFlags.size(), 2u + 24u);
  // The movie directive must write a nonempty file.
  EXPECT_GT(fs::file_size(folder / "Data/Movie/clip.ogv"), 0u);
  fs::remove_all(folder);
  fs::remove(description);
}

// Each description holds a single mistake: an unknown directive, chip without arguments, a section
// with no end, an unclosed quote, a tile on layer 5, a movie whose first number is 0, and a movie
// with one number too few.
TEST(MakeFixture, MistakesAreRefused) {
  const char* mistakes[] = {
      "nosuchdirective\n",
      "gamedata\n  chip\nend\n",
      "map Data/m.mps\n  size 2 2\n",  // no end
      "commonevents\n  event 0 \"x\n  end\nend\n",
      "map Data/m.mps\n  tile 5 0 0 1\nend\n",
      "movie Data/m.ogv 0 12 3 10\n",
      "movie Data/m.ogv 16 12 3\n",
  };
  for (const char* mistake : mistakes) {
    const fs::path description = WriteDescription("make_fixture_mistake.fixture", mistake);
    // Every mistake must make the tool exit nonzero. The streamed mistake text identifies which
    // one failed.
    EXPECT_NE(
        RunMakeFixture(description, fs::temp_directory_path() / ("make_fixture_mistake_" + std::to_string(getpid()))),
        0)
        << mistake;
    fs::remove(description);
  }
  // All the refused runs share one output folder, which is removed once after the loop.
  fs::remove_all(fs::temp_directory_path() / ("make_fixture_mistake_" + std::to_string(getpid())));
}

}  // namespace

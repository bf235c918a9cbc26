// make_fixture DESCRIPTION OUTPUT_FOLDER
// make_fixture --large-game OUTPUT_FOLDER   the large game of tools/fixture/LargeGame.h
// make_fixture --large-game-prepared OUTPUT_FOLDER   its variant of prepared common events
// Writes a game folder from a short readable description (see
// tools/fixture/FixtureDescription.h for the line syntax and each
// Describe*.cpp for the directives of its format):
//   text PATH = TEXT        a text file (the rest of the line, "\n" for a line break)
//   gamedata ... end        Game.dat
//   commonevents ... end    CommonEvent.dat;  commonblock PATH ... end  a ".common" file
//   map PATH ... end        a map file
//   tilesets ... end        TileSetData.dat
//   database BASE ... end   a database's ".dat" and ".project" files
//   sound PATH ...          a sound file: a tone (WAV or Ogg Vorbis) or MIDI notes
//   image PATH W H ... end  a PNG image of rectangles and coloured cells
//   movie PATH W H N FPS    a short movie of N solid-coloured frames (".ogv", ".mp4")
#include <cstdio>
#include <cstring>
#include <fstream>

#include "tools/fixture/DatabaseWriter.h"
#include "tools/fixture/FixtureDescription.h"
#include "tools/fixture/LargeGame.h"

namespace {

// One entry per directive; a new file format adds its handler here.
const fixture::DirectiveEntry DIRECTIVES[] = {
    {"text", fixture::DescribeText},
    {"gamedata", fixture::DescribeGameData},
    {"commonevents", fixture::DescribeCommonEvents},
    {"commonblock", fixture::DescribeCommonBlock},
    {"map", fixture::DescribeMap},
    {"tilesets", fixture::DescribeTileSets},
    {"database", fixture::DescribeDatabase},
    {"sound", fixture::DescribeSound},
    {"image", fixture::DescribeImage},
    {"movie", fixture::DescribeMovie},
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr,
                 "usage: make_fixture DESCRIPTION OUTPUT_FOLDER | --large-game OUTPUT_FOLDER | "
                 "--large-game-prepared OUTPUT_FOLDER\n");
    return 2;
  }
  const bool prepared = std::strcmp(argv[1], "--large-game-prepared") == 0;
  if (prepared || std::strcmp(argv[1], "--large-game") == 0) {
    const fixture::LargeGameVariant variant =
        prepared ? fixture::LargeGameVariant::PREPARED_SELF_VARIABLES : fixture::LargeGameVariant::NORMAL_VARIABLES;
    if (fixture::WriteLargeGame(argv[2], variant)) return 0;
    std::fprintf(stderr, "make_fixture: cannot write the large game into %s\n", argv[2]);
    return 1;
  }
  std::ifstream in(argv[1]);
  if (!in) {
    std::fprintf(stderr, "make_fixture: cannot read %s\n", argv[1]);
    return 2;
  }
  fixture::Description description(in, argv[1], argv[2]);
  fixture::DescriptionLine line;
  while (description.NextLine(line)) {
    const fixture::DirectiveEntry* found = nullptr;
    for (const fixture::DirectiveEntry& entry : DIRECTIVES) {
      if (line.Directive() == entry.name) found = &entry;
    }
    if (!found) return description.Fail(line, "unknown directive '" + line.Directive() + "'") ? 0 : 1;
    if (!found->handler(description, line)) return 1;
  }
  return description.Failed() ? 1 : 0;
}

// A database's ".dat" and ".project" files, loaded as start-up loads the
// System DB and then run as the small game's (tests/fuzz/SmallGameRun.h):
// the party is sent to its start position, and the tour of
// tests/fuzz/SmallGameTour.h runs on the maps it names, with their looping,
// and ends in a choice drawn with its window graphics, whole frames drawn
// meanwhile. Input: the two files joined (fuzz::SplitInput).
#include "data/Game_Database.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/fuzz/SmallGameRun.h"
#include "tests/fuzz/SmallGameTour.h"

namespace {

constexpr int32_t RUN_FRAMES = 12;

void Run(const uint8_t* data, size_t size) {
  fuzz::ResetSmallGameForTour();
  const fuzz::InputParts parts = fuzz::SplitInput(data, size);
  fuzz::WriteGameFile("Data/BasicData/Fuzzed.dat", parts.first.data(), parts.first.size());
  fuzz::WriteGameFile("Data/BasicData/Fuzzed.project", parts.second.data(), parts.second.size());
  Game_Database database;
  database.kind = DB_KIND_SYSTEM;
  // Start-up goes on with what a damaged file gave.
  database.Load("BasicData/Fuzzed");
  AddFileSoundSlots(database);
  fuzz::ReplaceSmallGameSystemDatabase(database);
  fuzz::RunSmallGameTour(RUN_FRAMES);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return fuzz::RunTourInput(Run, data, size); }

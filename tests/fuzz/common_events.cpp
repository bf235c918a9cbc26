// CommonEvent.dat, read whole and streamed through a small window: both
// must read the same.
#include <cstdlib>
#include <vector>

#include "data/DataFileReader.h"
#include "data/Game_CommonEvents.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

// Small and odd, so that reads straddle the window's end.
constexpr int32_t STREAM_WINDOW_BYTES = 29;

void Read(const uint8_t* data, size_t size) {
  DataFileReader reader(std::vector<uint8_t>(data, data + size));
  Game_CommonEvents list;
  const bool parsed = ParseCommonEvents(reader, list, "CommonEvent.dat");
  if (parsed) RebuildCommonEventNameIndex(list);

  fuzz::WriteGameFile("Data/Streamed.dat", data, size);
  DataFileReader streamed;
  if (!streamed.StreamFile(fuzz::GameFolder() + "Data/Streamed.dat", STREAM_WINDOW_BYTES)) std::abort();
  Game_CommonEvents streamedList;
  if (ParseCommonEvents(streamed, streamedList, "CommonEvent.dat") != parsed || !(streamedList == list)) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::RunReader(Read, data, size);
  return 0;
}

// A ".common" block of common events, inserted after two existing ones.
#include <vector>

#include "data/DataFileReader.h"
#include "data/Game_CommonEvents.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

constexpr int32_t EXISTING_EVENTS = 2;

void Read(const uint8_t* data, size_t size) {
  DataFileReader reader(std::vector<uint8_t>(data, data + size));
  Game_CommonEvents list;
  list.Resize(EXISTING_EVENTS);
  ParseCommonEventBlock(reader, list, EXISTING_EVENTS - 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::RunReader(Read, data, size);
  return 0;
}

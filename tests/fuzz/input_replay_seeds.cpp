// Replay sections: runs of several button bytes, a long run, seed markers
// and seed checks, in the layout the section is read in.
#include "core/input/InputReplay.h"
#include "data/SaveStream.h"
#include "tests/fuzz/FuzzSeeds.h"

namespace {

// The first byte of a section: 1 means replay data follows. The "empty" seed's section is the
// single byte 0.
constexpr uint8_t SECTION_HAS_DATA = 1;

// Lays the replay out in the order the section is read: the flag, then the code count as four
// little-endian bytes, then each code followed by its value.
std::vector<uint8_t> Section(const InputReplay& replay) {
  std::vector<uint8_t> bytes{SECTION_HAS_DATA};
  const auto count = static_cast<uint32_t>(replay.codes.size());
  for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<uint8_t>(count >> shift));
  for (size_t i = 0; i < replay.codes.size(); ++i) {
    bytes.push_back(replay.codes[i]);
    const auto value = static_cast<uint32_t>(replay.values[i]);
    // Seed markers and seed checks (codes at or above the marker) carry all 32 bits little-endian.
    // Other codes carry only the value's low byte.
    if (replay.codes[i] >= REPLAY_CODE_SEED_MARKER) {
      for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<uint8_t>(value >> shift));
    } else {
      bytes.push_back(static_cast<uint8_t>(value));
    }
  }
  return bytes;
}

}  // namespace

void fuzz::WriteSeeds(Seeds& seeds) {
  InputReplay replay;
  replay.AddSeedMarker(12345);
  for (int frame = 0; frame < 300; ++frame) {
    // The fourth button is held from frame 251 to 299, a 49-frame run. The other buttons change
    // often, giving short runs.
    replay.Record(frame % 7 == 0, frame % 5 == 0, false, frame > 250, frame % 3 == 0, false, false, frame == 10);
  }
  replay.FlushRun();
  // The check is pushed to codes and values directly, after FlushRun. The two vectors stay
  // parallel, with one value per code.
  replay.codes.push_back(REPLAY_CODE_SEED_CHECK);
  replay.values.push_back(12345);
  seeds.Add("replay", SaveSection(SAVE_FORMAT_VERSION, Section(replay)));
  seeds.Add("empty", SaveSection(SAVE_FORMAT_VERSION, {0}));
}

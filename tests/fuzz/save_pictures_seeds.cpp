// Picture-list sections as the list writes them, labelled with the current
// and older save-format versions (older records hold fewer groups).
#include "data/SaveStream.h"
#include "presentation/Game_Pictures.h"
#include "tests/fuzz/FuzzSeeds.h"

void fuzz::WriteSeeds(Seeds& seeds) {
  Game_Pictures list;
  list.pictures.resize(3);
  for (int i = 0; i < 3; ++i) {
    Game_Picture& picture = list.pictures[static_cast<size_t>(i)];
    picture.saved.number = i * 10 + 1;
    picture.saved.sourceName = i == 2 ? "<SCREENSHOT>" : "Picture/p" + std::to_string(i) + ".png";
  }
  list.RebuildIndex();
  SaveStream stream;
  stream.StartMeasuring();
  list.SaveState(stream);
  stream.StartWriting(stream.Position());
  list.SaveState(stream);
  const std::vector<uint8_t> section = stream.TakeBuffer();
  for (const int16_t version :
       {SAVE_FORMAT_VERSION, int16_t{118}, int16_t{116}, int16_t{114}, int16_t{105}, int16_t{100}}) {
    seeds.Add("pictures" + std::to_string(version), SaveSection(version, section));
  }
  seeds.Add("empty", SaveSection(SAVE_FORMAT_VERSION, {0, 0}));
}

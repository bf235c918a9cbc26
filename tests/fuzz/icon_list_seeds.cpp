// Icon lists with CR LF and LF line ends, empty and short lines, and paths
// that leave the data folder.
#include "tests/fuzz/FuzzSeeds.h"

void fuzz::WriteSeeds(Seeds& seeds) {
  const std::string lists[] = {
      "icon0012.png\r\nicon0001.png\r\n",
      "icon5.png\n\nab\nicon9999.png",
      "icon0007/../../Game.ini\nicon0003.png\nC:/icon.png\n",
  };
  int n = 0;
  for (const std::string& list : lists)
    seeds.Add("list" + std::to_string(n++), std::vector<uint8_t>(list.begin(), list.end()));
}

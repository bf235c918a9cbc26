// The image fuzz target's seeds say by their names what the decoders make of
// them: "refused" in the name of a refused seed, and of no other. A seed
// whose name says refused but is shown at a large size costs a large
// picture's decode in every run over the seeds.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "ImageFiles.h"
#include "platform/image/ImageDecode.h"
#include "tools/fixture/GameRunner.h"

namespace image_test {
namespace {

using NamedFile = std::pair<std::string, std::vector<uint8_t>>;

// Each seed whose name is untrue to its decode, with what the decode did.
std::vector<std::string> UntrueSeedNames(const std::vector<NamedFile>& seeds) {
  std::vector<std::string> untrue;
  for (const auto& [name, bytes] : seeds) {
    DecodedImage image;
    const bool shown = DecodeImage(bytes.data(), bytes.size(), &image);
    if (shown == (name.find("refused") != std::string::npos)) {
      untrue.push_back(name + (shown ? " is shown" : " is refused"));
    }
  }
  return untrue;
}

TEST(ImageSeedNamesTest, EverySeedNamedRefusedIsRefusedAndEveryOtherIsShown) {
#ifdef IMAGE_FUZZ_SEEDS
  std::vector<NamedFile> seeds;
  for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(IMAGE_FUZZ_SEEDS)) {
    const std::string name = entry.path().filename().string();
    const std::string bytes = fixture::ReadGameFile(IMAGE_FUZZ_SEEDS, name).value_or("");
    seeds.emplace_back(name, std::vector<uint8_t>(bytes.begin(), bytes.end()));
  }
  EXPECT_GE(seeds.size(), 70u);
  EXPECT_EQ(UntrueSeedNames(seeds), std::vector<std::string>{});
#endif

  // Planted: the sequential seed of before, whose scan libjpeg only warns
  // about (here at 64 x 64, not 8192 x 8192), and a cut PNG named as a
  // whole one; the sequential seed of now is refused as named.
  const std::vector<uint8_t> sequential = EncodeMultiScanJpeg(false, true, true, 64);
  const std::vector<NamedFile> planted = {
      {"two_scans_refused_scan.jpg", WithBadProgression(sequential, 1)},
      {"cut_rows.png", EncodeCutBilevelPng(2048, false, 1800 * (1 + 2048 / 8))},
      {"two_scans_refused_scan.jpg", WithUnknownScanComponent(sequential, 1)},
      {"two_scans_arithmetic.jpg", sequential},
  };
  EXPECT_EQ(UntrueSeedNames(planted),
            (std::vector<std::string>{"two_scans_refused_scan.jpg is shown", "cut_rows.png is refused"}));
}

}  // namespace
}  // namespace image_test

// Tiny movies as Ogg Theora and MP4, with and without sound, one narrower than
// the colour converters' blocks, an MP4 whose chunk table claims 70 million
// entries (the decoder must refuse to allocate for it), one whose frame count
// times its frame time does not fit 64 bits, an AVI whose raw frame is far
// shorter than its pixels, and the Matroska movies whose time stamps lie near
// the ends of the 64-bit range.
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string_view>

#include "tests/fuzz/FuzzSeeds.h"
#include "tests/support/DamagedMovies.h"
#include "tools/fixture/MovieWriter.h"
#include "tools/fixture/TempFolder.h"

namespace {

void AppendBox(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& payload) {
  const uint32_t size = static_cast<uint32_t>(8 + payload.size());
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(size >> shift));
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), payload.begin(), payload.end());
}

std::vector<uint8_t> HugeChunkTableMovie() {
  std::vector<uint8_t> stco, trak, moov, file;
  AppendBox(stco, "stco", {0, 0, 0, 0, 0x04, 0x40, 0x00, 0x00});  // version and flags, entry count
  AppendBox(trak, "trak", stco);
  AppendBox(moov, "moov", trak);
  AppendBox(file, "ftyp", {'i', 's', 'o', 'm', 0, 0, 2, 0, 'i', 's', 'o', 'm'});
  file.insert(file.end(), moov.begin(), moov.end());
  return file;
}

}  // namespace

void fuzz::WriteSeeds(Seeds& seeds) {
  const fixture::TempFolder folder("fuzz_movie_seeds");
  // "narrow" is narrower than the colour converters' blocks of pixels.
  for (const char* name : {"plain.ogv", "sound.ogv", "plain.mp4", "sound.mp4", "narrow.mp4"}) {
    const std::string path = folder / name;
    const std::string_view kind(name);
    const int32_t side = kind.starts_with("narrow") ? 6 : 16;
    if (!fixture::WriteTestMovie(path, side, side, 4, 10, kind.starts_with("sound"))) continue;
    std::ifstream in(path, std::ios::binary);
    seeds.Add(name, std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
  }
  seeds.Add("huge_chunk_table.mp4", HugeChunkTableMovie());
  seeds.Add("frame_time_overflow.mp4", std::vector<uint8_t>(std::begin(movie_test::FRAME_TIME_OVERFLOW_MP4),
                                                            std::end(movie_test::FRAME_TIME_OVERFLOW_MP4)));
  seeds.Add("short_raw_frame.avi", movie_test::RawAviOfShortFrame(64, 64, 40));
  for (const char* name : movie_test::TIME_STAMP_MOVIES) {
    seeds.AddSourceFile(name, std::string(movie_test::TIME_STAMP_MOVIE_FOLDER) + name);
  }
}

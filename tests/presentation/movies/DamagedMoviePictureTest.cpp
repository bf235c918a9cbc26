// Damaged movies shown as pictures: time stamps near the ends of the 64-bit
// range play and seek (the sanitizers watch the arithmetic), a length past
// the int32 range reads as INT32_MAX while every length that fits reads as it
// is, and a movie whose first frame does not decode makes no picture.
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "core/text/FormatText.h"
#include "platform/PlatformMovie.h"
#include "platform/PlatformWindow.h"
#include "presentation/pictures/PictureTestSupport.h"
#include "tests/support/DamagedMovies.h"
#include "tests/support/ResidentGrowth.h"
#include "tools/fixture/MovieWriter.h"

namespace {

constexpr int32_t INFO_MOVIE_POSITION = 21;
constexpr int32_t INFO_MOVIE_LENGTH = 22;

class DamagedMoviePicture : public PictureTest {
 protected:
  DamagedMoviePicture() { std::filesystem::create_directories(root_ / "Data" / "Movie"); }

  // Shows the movie of Data/Movie as picture 1.
  static Game_Picture& ShowMovie(const std::string& name) {
    gPictures.ShowImageRange(1, 1, "Movie/" + name, Show(0, 0, 0));
    return Picture(1);
  }

  static void PlayFrames(int32_t frames) {
    for (int32_t i = 0; i < frames; ++i) {
      gPictures.UpdateAll();
      PlatformUpdateMovies();
      PlatformSleep(2);
    }
  }
};

TEST_F(DamagedMoviePicture, TimeStampsNearTheEndsOf64BitsPlayAndSeek) {
  for (const char* name : movie_test::TIME_STAMP_MOVIES) {
    // Shown under a name the pictures take for a movie; FFmpeg reads the
    // format from the bytes.
    const std::string shown = std::filesystem::path(name).replace_extension(".avi").string();
    std::filesystem::copy_file(std::filesystem::path(GAME_SOURCE_DIR) / movie_test::TIME_STAMP_MOVIE_FOLDER / name,
                               root_ / "Data" / "Movie" / shown);
    Game_Picture& picture = ShowMovie(shown);
    ASSERT_FALSE(picture.saved.erased) << name;
    ASSERT_EQ(picture.live.isMovie, 1) << name;
    for (const int32_t ms : {0, 500, INT32_MAX, 0}) {
      PlatformSeekMovie(picture.live.imageHandle, ms);
      PlayFrames(10);
      EXPECT_GE(picture.GetInfo(INFO_MOVIE_POSITION), 0) << name << " at " << ms;
      EXPECT_GE(picture.GetInfo(INFO_MOVIE_LENGTH), 0) << name << " at " << ms;
    }
    gPictures.Reset(true);
  }
}

// The bytes of a file written here.
std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A whole MP4 of 1001 frames given the frame time of the movie fuzz target's
// FRAME_TIME_OVERFLOW_MP4: time steps of 538,969,088 in its one time-to-sample
// entry, under a time scale out of range (read as 1).
bool WriteFrameTimeOverflowMovie(const std::string& path) {
  if (!fixture::WriteTestMovie(path, 16, 16, 1001, 25)) return false;
  std::vector<uint8_t> bytes = ReadBytes(path);
  // After each box's type: version and flags, then the entry count and the
  // first entry's sample count and step; or two times and the time scale.
  const uint8_t step[4] = {0x20, 0x20, 0x04, 0x00};
  const uint8_t scale[4] = {0x80, 0x00, 0x28, 0x00};
  for (std::size_t at = 0; at + 20 <= bytes.size(); ++at) {
    if (std::memcmp(&bytes[at], "stts", 4) == 0) std::memcpy(&bytes[at + 16], step, 4);
    if (std::memcmp(&bytes[at], "mdhd", 4) == 0) std::memcpy(&bytes[at + 16], scale, 4);
  }
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return true;
}

TEST_F(DamagedMoviePicture, ALengthPastTheInt32RangeReadsAsItsEnd) {
  const std::string folder = (root_ / "Data" / "Movie").string();
  ASSERT_TRUE(WriteFrameTimeOverflowMovie(folder + "/overflow.mp4"));
  ASSERT_TRUE(fixture::WriteTestMovie(folder + "/second.mp4", 16, 16, 10, 10));
  ASSERT_TRUE(fixture::WriteTestMovie(folder + "/three_frames.mp4", 16, 16, 3, 25));
  const struct {
    const char* name;
    int32_t length;
  } cases[] = {{"overflow.mp4", INT32_MAX}, {"second.mp4", 1000}, {"three_frames.mp4", 120}};
  for (const auto& c : cases) {
    Game_Picture& picture = ShowMovie(c.name);
    ASSERT_EQ(picture.live.isMovie, 1) << c.name;
    EXPECT_EQ(picture.GetInfo(INFO_MOVIE_LENGTH), c.length) << c.name;
  }
}

// An AVI of 272 bytes declaring one raw frame of 8192 x 8192 pixels in 40
// bytes: its first frame does not decode, so it is reported as a movie that
// makes no picture, and the picture goes, at the cost of a small picture (its
// frame is not made first).
TEST_F(DamagedMoviePicture, AMovieWhoseFirstFrameDoesNotDecodeIsReportedAndCostsLittle) {
  const std::vector<uint8_t> avi = movie_test::RawAviOfShortFrame(8192, 8192, 40);
  ASSERT_EQ(avi.size(), 272u);
  std::ofstream(root_ / "Data" / "Movie" / "short.avi", std::ios::binary)
      .write(reinterpret_cast<const char*>(avi.data()), static_cast<std::streamsize>(avi.size()));
  const int64_t growth =
      test_support::ResidentGrowthDuring([] { gPictures.ShowImageRange(1, 1, "Movie/short.avi", Show(0, 0, 0)); });
  gPictures.UpdateAll();
  EXPECT_EQ(gPictures.Find(1), nullptr);
  const std::vector<ReportedError> errors = TakeRecordedErrors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].location,
            FormatText(MessageCatalogue::Translate(
                           u"%s を読み込みましたが画像データにできませんでした。メモリ不足の疑いがあります。"),
                       (gDataPath + "Movie/short.avi").c_str()));
  EXPECT_LT(growth, int64_t{16} << 20) << (growth >> 20) << " MiB";
}

}  // namespace

// Damaged movies shown as pictures: time stamps near the ends of the 64-bit
// range play and seek (the sanitizers watch the arithmetic), and a length
// past the int32 range reads as INT32_MAX while every length that fits reads
// as it is.
#include <climits>
#include <filesystem>
#include <fstream>

#include "platform/PlatformMovie.h"
#include "platform/PlatformWindow.h"
#include "presentation/pictures/PictureTestSupport.h"
#include "tests/support/DamagedMovies.h"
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

TEST_F(DamagedMoviePicture, ALengthPastTheInt32RangeReadsAsItsEnd) {
  const auto& overflow = movie_test::FRAME_TIME_OVERFLOW_MP4;
  std::ofstream(root_ / "Data" / "Movie" / "overflow.mp4", std::ios::binary)
      .write(reinterpret_cast<const char*>(overflow), sizeof overflow);
  const std::string folder = (root_ / "Data" / "Movie").string();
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

}  // namespace

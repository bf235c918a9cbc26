// Damaged movies shown as pictures: time stamps near the ends of the 64-bit
// range play and seek (the sanitizers watch the arithmetic).
#include <climits>
#include <filesystem>

#include "platform/PlatformMovie.h"
#include "platform/PlatformWindow.h"
#include "presentation/pictures/PictureTestSupport.h"
#include "tests/support/DamagedMovies.h"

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

}  // namespace

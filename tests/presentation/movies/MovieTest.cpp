// Movies as images: short Theora and MPEG-4 files written here with FFmpeg's
// own encoders load, report their length, play by the clock, seek and loop,
// from plain folders and from archives, and as pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <vector>

#include "core/Game_System.h"
#include "core/Globals.h"
#include "core/archive/ArchiveLayer.h"
#include "platform/PlatformImage.h"
#include "platform/PlatformMovie.h"
#include "platform/PlatformSound.h"
#include "platform/PlatformWindow.h"
#include "platform/movie/MovieDecoder.h"
#include "presentation/Game_Pictures.h"
#include "presentation/PictureImageCache.h"
#include "support/DamagedMovies.h"
#include "support/RestoreGlobals.h"
#include "tools/fixture/ArchiveWriter.h"
#include "tools/fixture/MovieWriter.h"
#include "tools/fixture/TempFolder.h"

namespace {

constexpr int32_t FRAMES = 10;
constexpr int32_t FPS = 10;

// The colour an image shows at its centre, 0xRRGGBB.
uint32_t CentreColour(int32_t image) {
  const int32_t screen = PlatformMakeScreenImage(64, 48, 0);
  PlatformSetDrawScreen(screen);
  PlatformSetBlendMode(BLEND_MODE_NONE, 255);
  PlatformDrawImage(0, 0, image, 0);
  PlatformSetDrawScreen(DRAW_SCREEN_BACK);
  const int32_t soft = PlatformMakeSoftImage(64, 48);
  PlatformSetDrawScreen(screen);
  PlatformCaptureScreenToSoftImage(0, 0, 64, 48, soft);
  PlatformSetDrawScreen(DRAW_SCREEN_BACK);
  const PlatformPixelView view = PlatformGetSoftImagePixels(soft);
  const uint32_t colour = view.pixels[24 * view.stride + 32] & 0xFFFFFF;
  PlatformDeleteSoftImage(soft);
  PlatformDeleteImage(screen);
  return colour;
}

// Near enough after a trip through 4:2:0 video.
bool Near(uint32_t a, uint32_t b) {
  for (int shift : {0, 8, 16}) {
    const int da = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
    if (da < -40 || da > 40) return false;
  }
  return true;
}

// Polls until the movie shows frame, at most two seconds.
bool WaitForColour(int32_t image, uint32_t colour) {
  for (int i = 0; i < 200; ++i) {
    PlatformUpdateMovies();
    if (Near(CentreColour(image), colour)) return true;
    PlatformSleep(10);
  }
  return false;
}

class MovieTest : public ::testing::TestWithParam<const char*> {
 protected:
  MovieTest() {
    path_ = folder_ / (std::string("clip_loop.") + GetParam());
    written_ = fixture::WriteTestMovie(path_, 64, 48, FRAMES, FPS);
  }
  fixture::TempFolder folder_{"movies"};
  std::string path_;
  bool written_ = false;
};

TEST_P(MovieTest, LoadsAndReportsItsLength) {
  ASSERT_TRUE(written_) << "FFmpeg could not write the test movie";
  const int32_t movie = PlatformLoadImage(path_);
  ASSERT_NE(movie, -1);
  int32_t width = 0;
  int32_t height = 0;
  PlatformGetImageSize(movie, &width, &height);
  EXPECT_EQ(width, 64);
  EXPECT_EQ(height, 48);
  EXPECT_EQ(PlatformGetMovieFrameCount(movie), FRAMES);
  EXPECT_EQ(PlatformGetMovieFrameTime(movie), 1000000 / FPS);
  EXPECT_TRUE(Near(CentreColour(movie), fixture::MovieFrameColour(0)));
  EXPECT_EQ(PlatformIsMoviePlaying(movie), 0);
  EXPECT_EQ(PlatformGetMovieTime(movie), 0);
  PlatformDeleteImage(movie);
  EXPECT_EQ(PlatformIsMoviePlaying(movie), -1);
}

TEST_P(MovieTest, SeeksPlaysAndStopsAtTheEnd) {
  ASSERT_TRUE(written_);
  const int32_t movie = PlatformLoadImage(path_);
  ASSERT_NE(movie, -1);
  const int32_t cell = PlatformDeriveImage(0, 0, 64, 48, movie);
  EXPECT_EQ(PlatformSeekMovie(movie, 550), 0);
  EXPECT_EQ(PlatformGetMovieTime(movie), 550);
  EXPECT_TRUE(WaitForColour(movie, fixture::MovieFrameColour(5)));
  EXPECT_TRUE(Near(CentreColour(cell), fixture::MovieFrameColour(5)));  // derived images show the frame too
  EXPECT_EQ(PlatformSeekMovie(movie, 5000), 0);                         // clamped to the end
  EXPECT_EQ(PlatformGetMovieTime(movie), FRAMES * 1000 / FPS);

  PlatformSeekMovie(movie, 0);
  PlatformSetMovieSpeed(movie, 4.0);
  EXPECT_EQ(PlatformPlayMovie(movie), 0);
  EXPECT_EQ(PlatformIsMoviePlaying(movie), 1);
  EXPECT_TRUE(WaitForColour(movie, fixture::MovieFrameColour(9)));
  int i = 0;
  while (PlatformIsMoviePlaying(movie) == 1 && i++ < 200) PlatformSleep(10);
  EXPECT_EQ(PlatformIsMoviePlaying(movie), 0);
  EXPECT_EQ(PlatformGetMovieTime(movie), FRAMES * 1000 / FPS);

  EXPECT_EQ(PlatformSetMovieVolume(movie, 20000), 0);
  EXPECT_EQ(PlatformGetMovieVolume(movie), 10000);
  EXPECT_EQ(PlatformPlayMovie(PlatformMakeImage(4, 4)), -1);  // no movie
  PlatformDeleteImage(cell);
  PlatformDeleteAllImages();
}

TEST_P(MovieTest, AMoviePictureLoopsAndAnArchivedOneLoads) {
  ASSERT_TRUE(written_);
  std::ifstream in(path_, std::ios::binary);
  const fixture::Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string game = folder_ / "game";
  const std::string inside = std::string("Movie/clip_loop.") + GetParam();
  ASSERT_TRUE(fixture::WriteArchiveFile(game, "Data.kivo", {{inside, bytes}}, fixture::ArchiveWriterOptions{}));
  EndArchiveLayer();
  SetArchiveExtension("kivo");
  SetArchiveKeyString(nullptr);
  SetUseArchives(1);
  SelectFileAccessTable(nullptr);
  const RestoreGlobals restore(gGameFolder, gDataFolderName, gDataPath, gDataFromArchive, gSystem);
  gGameFolder = game + "/";
  gDataFolderName = "Data/";
  gDataPath = gGameFolder + gDataFolderName;
  gDataFromArchive = 1;
  gSystem = Game_System();
  gPictures.Reset(true);

  PictureShowParams show;
  show.frames = 0;
  gPictures.ShowImageRange(1, 1, inside, show);
  Game_Picture* picture = gPictures.Find(1);
  ASSERT_NE(picture, nullptr);
  ASSERT_FALSE(picture->saved.erased);
  EXPECT_EQ(picture->live.isMovie, 1);
  EXPECT_EQ(picture->saved.movieLoops, 1);
  EXPECT_EQ(picture->saved.moviePlaying, 1);
  PlatformSetMovieSpeed(picture->live.imageHandle, 20.0);
  // The movie ends and starts again: its time falls back.
  int32_t latest = 0;
  bool restarted = false;
  for (int i = 0; i < 300 && !restarted; ++i) {
    gPictures.UpdateAll();
    picture = gPictures.Find(1);
    ASSERT_NE(picture, nullptr);
    restarted = picture->saved.moviePosition < latest;
    latest = picture->saved.moviePosition;
    PlatformSleep(5);
  }
  EXPECT_TRUE(restarted);
  EXPECT_EQ(picture->saved.moviePlaying, 1);

  gPictures.Reset(true);
  EndArchiveLayer();
}

// The loudest sample of the next tenth of a second of the mixer's output.
float MixedPeak() {
  std::vector<float> mixed(static_cast<size_t>(PlatformMixerRate() / 10) * 2);
  PlatformMixerRender(mixed.data(), static_cast<int32_t>(mixed.size() / 2));
  float peak = 0;
  for (const float sample : mixed) peak = std::max(peak, std::abs(sample));
  return peak;
}

// The loudest tenth of a second once the decoder has sent sound, waiting at
// most five seconds for the first: a loaded machine may start it late.
float FirstSoundPeak() {
  float peak = 0;
  for (int i = 0; i < 500 && peak == 0; ++i) {
    PlatformSleep(10);
    peak = MixedPeak();
  }
  return peak;
}

TEST_P(MovieTest, TheSoundTrackPlaysWithThePictureAtNormalSpeed) {
  const std::string path = folder_ / (std::string("sound.") + GetParam());
  ASSERT_TRUE(fixture::WriteTestMovie(path, 64, 48, FRAMES, FPS, true));
  const int32_t movie = PlatformLoadImage(path);
  ASSERT_NE(movie, -1);
  PlatformSleep(50);
  EXPECT_EQ(MixedPeak(), 0.0f);  // paused
  PlatformPlayMovie(movie);
  EXPECT_GT(FirstSoundPeak(), 0.1f);
  PlatformSetMovieVolume(movie, 0);
  EXPECT_EQ(MixedPeak(), 0.0f);
  PlatformSetMovieVolume(movie, 10000);
  PlatformSetMovieSpeed(movie, 2.0);
  EXPECT_EQ(MixedPeak(), 0.0f);  // not stretched: silent
  PlatformDeleteImage(movie);
  EXPECT_EQ(MixedPeak(), 0.0f);
}

TEST(DamagedMovie, GivesNoImage) {
  fixture::TempFolder folder("damaged_movie");
  ASSERT_TRUE(fixture::WriteTestMovie(folder / "whole.mp4", 64, 48, FRAMES, FPS));
  std::ifstream in(folder / "whole.mp4", std::ios::binary);
  const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"empty.ogv", ""},
      {"text.avi", "not a movie at all"},
      {"head.mp4", whole.substr(0, 64)},
      {"noise.mpg", std::string(4096, '\x47')},
  };
  for (const auto& c : cases) {
    folder.Write(c.name, c.bytes);
    EXPECT_EQ(PlatformLoadImage(folder / c.name), -1) << c.name;
  }
  EXPECT_EQ(PlatformLoadImage(folder / "missing.ogv"), -1);
}

// A frame count times a frame time past 64 bits of microseconds: the length
// is the longest there is, not an overflow.
TEST(DamagedMovie, AFrameTimeTooLongForItsCountGivesTheLongestLength) {
  const auto& bytes = movie_test::FRAME_TIME_OVERFLOW_MP4;
  MovieDecoder decoder;
  ASSERT_TRUE(decoder.OpenBytes(bytes, sizeof bytes, 0, MovieLimits()));
  EXPECT_EQ(decoder.FrameCount(), 29'044);
  EXPECT_EQ(decoder.FrameTimeUs(), 538'969'088'000'000);
  EXPECT_EQ(decoder.DurationMs(), INT64_MAX / 1000);
}

// A movie held in memory decodes as its file does, frame for frame, and
// seeks back the same way (the memory reader's own positions: from the
// start, the current place and the end); empty or cut bytes do not open.
TEST_P(MovieTest, FromMemoryDecodesAsFromItsFile) {
  ASSERT_TRUE(written_);
  std::ifstream in(path_, std::ios::binary);
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  MovieDecoder fromFile;
  MovieDecoder fromMemory;
  ASSERT_TRUE(fromFile.Open(path_, 48000));
  ASSERT_TRUE(fromMemory.OpenBytes(bytes.data(), bytes.size(), 48000, MovieLimits()));
  EXPECT_EQ(fromMemory.FrameCount(), fromFile.FrameCount());
  EXPECT_EQ(fromMemory.DurationMs(), fromFile.DurationMs());
  auto expectSameFrames = [&](int32_t count) {
    MovieFrame a;
    MovieFrame b;
    for (int32_t i = 0; i < count; ++i) {
      ASSERT_TRUE(fromFile.Next(a)) << i;
      ASSERT_TRUE(fromMemory.Next(b)) << i;
      EXPECT_EQ(b.ms, a.ms) << i;
      EXPECT_EQ(b.pixels, a.pixels) << i;
    }
  };
  expectSameFrames(FRAMES);
  MovieFrame end;
  EXPECT_FALSE(fromMemory.Next(end));
  for (const int64_t ms : {500, 0}) {
    ASSERT_TRUE(fromFile.Seek(ms)) << ms;
    ASSERT_TRUE(fromMemory.Seek(ms)) << ms;
    expectSameFrames(3);
  }

  MovieDecoder empty;
  EXPECT_FALSE(empty.OpenBytes(bytes.data(), 0, 0, MovieLimits()));
  MovieDecoder cut;
  EXPECT_FALSE(cut.OpenBytes(bytes.data(), 64, 0, MovieLimits()));
}

// Widths that are not a multiple of the colour converters' blocks, and an odd
// height: every pixel of every frame shows that frame's colour, row by row.
TEST(NarrowMovie, EveryRowOfEveryFrameHoldsItsColour) {
  fixture::TempFolder folder("narrow_movie");
  constexpr int32_t HEIGHT = 5;
  for (const int32_t width : {1, 6, 24, 30, 106}) {
    const std::string path = folder / ("narrow" + std::to_string(width) + ".mp4");
    ASSERT_TRUE(fixture::WriteTestMovie(path, width, HEIGHT, 3, FPS)) << width;
    MovieDecoder decoder;
    ASSERT_TRUE(decoder.Open(path, 0)) << width;
    EXPECT_EQ(decoder.Width(), width);
    MovieFrame frame;
    int32_t frames = 0;
    for (; decoder.Next(frame); ++frames) {
      ASSERT_EQ(frame.pixels.size(), static_cast<size_t>(width) * HEIGHT);
      for (size_t i = 0; i < frame.pixels.size(); ++i) {
        ASSERT_EQ(frame.pixels[i] >> 24, 0xFFu) << width << " pixel " << i;
        ASSERT_TRUE(Near(frame.pixels[i] & 0xFFFFFF, fixture::MovieFrameColour(frames)))
            << width << " frame " << frames << " pixel " << i << std::hex << " " << frame.pixels[i];
      }
    }
    EXPECT_EQ(frames, 3) << width;
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, MovieTest, ::testing::Values("ogv", "mp4"));

}  // namespace

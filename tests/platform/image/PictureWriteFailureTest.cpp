// A picture write that fails partway keeps the older file of its name whole
// and leaves nothing beside it; links stay refused for the new file too. A
// write killed midway leaves its temporary file, which the next write of the
// name clears, and a file marked read-only is kept.
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "ImageTestSupport.h"
#include "platform/PlatformBackBuffer.h"
#include "platform/PlatformFileBelow.h"
#include "tools/fixture/TempFolder.h"

namespace image_test {
namespace {

constexpr uint32_t WRITE_FAILURE_PIXELS = 64 * 48;

// Files may grow to no more than bytes while it lives (the write then fails
// with EFBIG, as on a full disk, instead of raising SIGXFSZ).
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    rlimit limited = saved_;
    limited.rlim_cur = bytes;
    previous_ = std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &limited);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previous_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  void (*previous_)(int) = SIG_DFL;
};

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::set<std::string> Entries(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename());
  return names;
}

class PictureWriteFailureTest : public ImageTest {
 protected:
  fixture::TempFolder temp_{"picture_write_failure"};
  std::vector<uint32_t> noise_ = [] {
    std::vector<uint32_t> pixels(WRITE_FAILURE_PIXELS);
    uint32_t state = 12345;
    for (uint32_t& pixel : pixels) pixel = state = state * 1664525u + 1013904223u;
    return pixels;
  }();
};

TEST_F(PictureWriteFailureTest, AFailedWriteKeepsTheOlderFileAndLeavesNothingBeside) {
  // Wider than libpng writes: refused after the file would have been opened.
  std::vector<uint32_t> tooWide(1000001, 0xFF102030);
  const PlatformPixelView noise{64, 48, 64, noise_.data()};
  struct Case {
    const char* name;
    std::function<bool(const std::string&)> write;
    rlim_t sizeLimit;  // 0: none
  };
  const Case cases[] = {
      {"png the encoder refuses",
       [&](const std::string& path) {
         return PlatformWritePng(path.c_str(), {1000001, 1, 1000001, tooWide.data()}, 6);
       },
       0},
      {"png past the file size limit",
       [&](const std::string& path) { return PlatformWritePng(path.c_str(), noise, 0); }, 100},
      {"jpeg past the file size limit",
       [](const std::string& path) { return PlatformSaveScreenJpeg(0, 0, 64, 48, path, 100, 0) == 0; }, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = temp_ / "shot.pic";
    temp_.Write("shot.pic", "the older picture");
    bool written = true;
    if (c.sizeLimit > 0) {
      const FileSizeLimit limit(c.sizeLimit);
      written = c.write(path);
    } else {
      written = c.write(path);
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(ReadAll(path), "the older picture");
    EXPECT_EQ(Entries(temp_.Path()), std::set<std::string>{"shot.pic"});
    // The same write, unhindered, replaces the file (the refused picture aside).
    if (c.sizeLimit > 0) {
      EXPECT_TRUE(c.write(path));
      EXPECT_NE(ReadAll(path), "the older picture");
      EXPECT_EQ(Entries(temp_.Path()), std::set<std::string>{"shot.pic"});
    }
  }
}

TEST_F(PictureWriteFailureTest, LinksAreRefusedForTheFileAndPassedByForTheNewOne) {
  const fixture::TempFolder outside("picture_write_outside");
  outside.Write("target", "outside");
  const PlatformPixelView noise{64, 48, 64, noise_.data()};
  // A link in the picture's place: refused, and what it points to untouched.
  std::filesystem::create_symlink(outside / "target", temp_ / "linked.png");
  EXPECT_FALSE(PlatformWritePng((temp_ / "linked.png").c_str(), noise, 6));
  EXPECT_EQ(PlatformSaveScreenJpeg(0, 0, 64, 48, temp_ / "linked.png", 90, 1), -1);
  // Links planted under the names the new file would take are passed by.
  std::filesystem::create_symlink(outside / "target", temp_ / "shot.png.tmp0");
  std::filesystem::create_symlink(outside / "target", temp_ / "shot.png.tmp1");
  EXPECT_TRUE(PlatformWritePng((temp_ / "shot.png").c_str(), noise, 6));
  EXPECT_EQ(PlatformSaveScreenJpeg(0, 0, 64, 48, temp_ / "shot.png", 90, 1), 0);
  EXPECT_EQ(ReadAll(outside / "target"), "outside");
  EXPECT_EQ(Entries(temp_.Path()), (std::set<std::string>{"linked.png", "shot.png", "shot.png.tmp0", "shot.png.tmp1"}));
  EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(temp_ / "shot.png")));
}

TEST_F(PictureWriteFailureTest, WritesKilledMidwayNeverBlockTheName) {
  const PlatformPixelView noise{64, 48, 64, noise_.data()};
  const std::string path = temp_ / "shot.png";
  // Temporaries numbered by an older runtime are passed by.
  for (int n = 0; n < 100; ++n) temp_.Write("shot.png.tmp" + std::to_string(n), "left behind");
  std::set<std::string> before = Entries(temp_.Path());
  for (int kill = 0; kill < 3; ++kill) {
    const pid_t child = fork();
    if (child == 0) {
      PlatformWriteFileReplacing(
          path,
          [](std::FILE* file) {
            std::fputs("half a picture", file);
            std::fflush(file);
            raise(SIGKILL);
            return true;
          },
          PLATFORM_REPLACE_FLUSHED);
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(Entries(temp_.Path()).size(), before.size() + 1) << "the killed write's temporary file, once";
    ASSERT_TRUE(PlatformWritePng(path.c_str(), noise, 6));
    before.insert("shot.png");
    EXPECT_EQ(Entries(temp_.Path()), before);
  }
  // A link planted under the temporary's name goes as itself.
  const fixture::TempFolder outside("picture_write_outside");
  outside.Write("target", "outside");
  std::filesystem::create_symlink(outside / "target", temp_ / "shot.png.tmp");
  EXPECT_EQ(PlatformSaveScreenJpeg(0, 0, 64, 48, path, 90, 1), 0);
  EXPECT_EQ(ReadAll(outside / "target"), "outside");
  EXPECT_EQ(Entries(temp_.Path()), before);
}

TEST_F(PictureWriteFailureTest, AFileMarkedReadOnlyIsKept) {
  const PlatformPixelView noise{64, 48, 64, noise_.data()};
  const std::string path = temp_ / "shot.png";
  temp_.Write("shot.png", "the older picture");
  // No write bit: kept even by a process that passes every access check.
  ASSERT_EQ(chmod(path.c_str(), 0444), 0);
  EXPECT_FALSE(PlatformWritePng(path.c_str(), noise, 6));
  EXPECT_EQ(PlatformSaveScreenJpeg(0, 0, 64, 48, path, 90, 1), -1);
  EXPECT_EQ(ReadAll(path), "the older picture");
  EXPECT_EQ(Entries(temp_.Path()), std::set<std::string>{"shot.png"});
  ASSERT_EQ(chmod(path.c_str(), 0644), 0);
  EXPECT_TRUE(PlatformWritePng(path.c_str(), noise, 6));
  EXPECT_NE(ReadAll(path), "the older picture");
}

}  // namespace
}  // namespace image_test

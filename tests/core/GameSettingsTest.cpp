/*
 * Tests reading and writing Game.ini in a folder of each test's own. WriteGameIni writes thirteen
 * CR LF lines from its start and frame-skip arguments and from gGameSettings. ReadGameIni fills
 * five out-values and the rest of gGameSettings back from the file. The cases pin down how the
 * reader handles odd input: defaults for a missing file or key, a 5000-byte read window, and proxy
 * texts that lose spaces and their last character. The writer is checked for leaving an unchanged
 * file alone, flushing only when a setting changes, and leaving no temporary file behind.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "CoreTestFolder.h"
#include "catalogue/MessageCatalogue.h"
#include "core/GameSettings.h"
#include "platform/PlatformTest.h"
#include "tests/support/RestoreGlobals.h"
#include "tests/support/RuntimeStateTest.h"

namespace {

// Every field starts at -7, a value no case expects, so a field ReadGameIni fails to set shows up.
struct ReadValues {
  int32_t start = -7;
  int32_t soft = -7;
  int32_t window = -7;
  int32_t sound = -7;
  int32_t skip = -7;
};

class GameSettingsTest : public RuntimeStateTest {
 protected:
  GameSettingsTest() : folder_(CurrentTestName()) {}

  // Writes the text as Game.ini and reads it, expecting success whatever the text holds; keys the
  // text lacks come back at the reader's defaults.
  ReadValues ReadText(const std::string& text) {
    folder_.Write("Game.ini", text);
    ReadValues v;
    EXPECT_TRUE(ReadGameIni(v.start, v.soft, v.window, v.sound, v.skip));
    return v;
  }

  CoreTestFolder folder_;
};

TEST_F(GameSettingsTest, WritesTheThirteenLinesWithCrLfAndTheCommentInTheMessageLanguage) {
  struct Case {
    int32_t language;
    const char* soundLine;
  } cases[] = {
      {MESSAGE_LANGUAGE_JAPANESE, "SEandBGM=3  # 0:SE･BGMなし 1:SEのみ 2:BGMのみ 3:SE+BGMあり\r\n"},
      {MESSAGE_LANGUAGE_ENGLISH, "SEandBGM=3  # 0:No Sound 1:Only SE 2:Only BGM 3:SE+BGM ON\r\n"},
      // A language the catalogue does not know gives no text; the file is
      // still written whole, never as an error text.
      {2, "SEandBGM=3  # 0:SE･BGMなし 1:SEのみ 2:BGMのみ 3:SE+BGMあり\r\n"},
  };
  for (const Case& c : cases) {
    gMessageLanguage = c.language;
    // Start 1 and frame skip 0 come from the arguments; every other line comes from gGameSettings
    // as the fixture left it.
    EXPECT_TRUE(WriteGameIni(1, 0));
    EXPECT_EQ(folder_.Read("Game.ini"),
              std::string("Start=1\r\nSoftModeFlag=0\r\nWindowModeFlag=1\r\n") + c.soundLine +
                  "FrameSkip=0\r\nProxy=\r\nProxyPort=\r\nScreenShotFlag=1\r\nF12_Reset=1\r\n"
                  "Display_Number=0\r\nOld_DirectX_Use=0\r\nClipBoard_Use=1\r\nMainText_to_ClipBoard=0\r\n");
    // Reading back gives a sound of 3 whichever language the comment on that line was written in.
    ReadValues v;
    ReadGameIni(v.start, v.soft, v.window, v.sound, v.skip);
    EXPECT_EQ(v.sound, 3);
    EXPECT_EQ(v.start, 1);
  }
}

TEST_F(GameSettingsTest, MissingFileGivesDefaults) {
  ReadValues v;
  // A missing Game.ini still counts as read: defaults fill the out-values and gGameSettings, and
  // HasReadGameIni turns true.
  EXPECT_TRUE(ReadGameIni(v.start, v.soft, v.window, v.sound, v.skip));
  EXPECT_EQ(v.start, 0);
  EXPECT_EQ(v.soft, 0);
  EXPECT_EQ(v.window, 1);
  EXPECT_EQ(v.sound, 3);
  EXPECT_EQ(v.skip, 0);
  EXPECT_EQ(gGameSettings.ClipBoard_Use, 1);
  EXPECT_EQ(gGameSettings.F12_Reset, 1);
  EXPECT_TRUE(HasReadGameIni());
}

TEST_F(GameSettingsTest, WrittenFileReadsBackToTheSameValues) {
  gGameSettings.SoftModeFlag = 1;
  gGameSettings.WindowModeFlag = 0;
  gGameSettings.SEandBGM = 2;
  gGameSettings.Proxy = "proxy.example";
  gGameSettings.ProxyPort = "8080";
  gGameSettings.ScreenShotFlag = 0;
  gGameSettings.F12_Reset = 0;
  gGameSettings.Display_Number = 2;
  gGameSettings.Old_DirectX_Use = 1;
  gGameSettings.ClipBoard_Use = 0;
  gGameSettings.MainText_to_ClipBoard = 1;
  // A copy is taken before writing so the proxy texts can be compared after gGameSettings is
  // reset.
  const GameSettings written = gGameSettings;
  ASSERT_TRUE(WriteGameIni(0, 2));
  // After the reset, each value checked below can only have come from the file.
  gGameSettings = GameSettings();
  ReadValues v;
  ReadGameIni(v.start, v.soft, v.window, v.sound, v.skip);
  EXPECT_EQ(v.start, 0);
  EXPECT_EQ(v.soft, 1);
  EXPECT_EQ(v.window, 0);
  EXPECT_EQ(v.sound, 2);
  EXPECT_EQ(v.skip, 2);
  EXPECT_EQ(gGameSettings.Proxy, written.Proxy);
  EXPECT_EQ(gGameSettings.ProxyPort, written.ProxyPort);
  EXPECT_EQ(gGameSettings.ScreenShotFlag, 0);
  EXPECT_EQ(gGameSettings.F12_Reset, 0);
  EXPECT_EQ(gGameSettings.Display_Number, 2);
  EXPECT_EQ(gGameSettings.Old_DirectX_Use, 1);
  EXPECT_EQ(gGameSettings.ClipBoard_Use, 0);
  EXPECT_EQ(gGameSettings.MainText_to_ClipBoard, 1);
}

TEST_F(GameSettingsTest, ValuesAreReadByTheirOwnWidth) {
  // SoftModeFlag=12 reads as 1 and -1 as 0, while WindowModeFlag keeps -1 and 10. Start takes
  // spaces around '=' and stops at 2147483647. The first "FrameSkip=" found lies inside
  // XFrameSkip, so skip is 2. In the last text, the literal's NUL ends c.text, so the file holds
  // only Start=1.
  struct Case {
    const char* text;
    int32_t soft, window, skip, start;
  } cases[] = {
      {"SoftModeFlag=12\r\n", 1, 1, 0, 0},
      {"SoftModeFlag=-1\r\n", 0, 1, 0, 0},
      {"WindowModeFlag=-1\r\n", 0, -1, 0, 0},
      {"WindowModeFlag=10\r\n", 0, 10, 0, 0},
      {"WindowModeFlag=1\r\n", 0, 1, 0, 0},
      {"WindowModeFlag=", 0, 0, 0, 0},
      {"Start = 12345\r\n", 0, 1, 0, 12345},
      {"Start=99999999999\r\n", 0, 1, 0, 2147483647},
      {"XFrameSkip=2 FrameSkip=1\r\nFrameSkip=1\r\n", 0, 1, 2, 0},
      {"SoftModeFlag=x\r\n", 0, 1, 0, 0},
      {"Start=1\0SoftModeFlag=1\r\n", 0, 1, 0, 1},
  };
  for (const Case& c : cases) {
    const ReadValues v = ReadText(c.text);
    EXPECT_EQ(v.soft, c.soft) << c.text;
    EXPECT_EQ(v.window, c.window) << c.text;
    EXPECT_EQ(v.skip, c.skip) << c.text;
    EXPECT_EQ(v.start, c.start) << c.text;
  }
}

TEST_F(GameSettingsTest, ProxyTextsLoseSpacesAndTheCharacterBeforeTheLineEnd) {
  struct Case {
    const char* text;
    const char* proxy;
    const char* port;
  } cases[] = {
      {"Proxy=my host\r\nProxyPort=80\r\n", "myhost", "80"},
      {"Proxy=myhost\nProxyPort=80\n", "myhos", "8"},
      {"Proxy=\r\nProxyPort=\r\n", "", ""},
      {"Proxy=\nProxyPort=", "", ""},
      {"ProxyPort=8080", "", "808"},
  };
  // A CR LF ending loses only its CR, but a bare LF or the end of file takes the character before
  // it: "myhost" becomes "myhos" and "8080" becomes "808".
  for (const Case& c : cases) {
    ReadText(c.text);
    EXPECT_EQ(gGameSettings.Proxy, c.proxy) << c.text;
    EXPECT_EQ(gGameSettings.ProxyPort, c.port) << c.text;
  }
}

TEST_F(GameSettingsTest, ProxyTextsCannotAddLinesToTheFile) {
  // An event could set a proxy text holding a line break followed by another
  // key; written as it is, that key would override the player's own line.
  gGameSettings.ClipBoard_Use = 0;
  // The length 19 keeps the trailing NUL in the text. The writer drops CR, LF, '=' and NUL,
  // leaving the single line Proxy=xClipBoard_Use1.
  gGameSettings.Proxy = std::string("x\r\nClipBoard_Use=1\0", 19);
  gGameSettings.ProxyPort = "80\n";
  ASSERT_TRUE(WriteGameIni(0, 0));
  const std::string file = folder_.Read("Game.ini");
  EXPECT_NE(file.find("\r\nProxy=xClipBoard_Use1\r\nProxyPort=80\r\nScreenShotFlag"), std::string::npos);
  gGameSettings = GameSettings();
  ReadValues v;
  ReadGameIni(v.start, v.soft, v.window, v.sound, v.skip);
  EXPECT_EQ(gGameSettings.ClipBoard_Use, 0);
}

TEST_F(GameSettingsTest, LongFilesAreReadOnlyInTheirFirst5000Bytes) {
  // With 4990 '#' bytes the digit of FrameSkip=2 falls at offset 5000, just past what is read;
  // with 4980 it falls at 4990.
  ReadValues v = ReadText(std::string(4990, '#') + "FrameSkip=2\r\n");
  EXPECT_EQ(v.skip, 0);
  v = ReadText(std::string(4980, '#') + "FrameSkip=2\r\n");
  EXPECT_EQ(v.skip, 2);
}

TEST_F(GameSettingsTest, SettingsTheFileHoldsAreNotWrittenAgain) {
  ASSERT_TRUE(WriteGameIni(0, 0));
  // The inode number shows whether the file was replaced: a write that changes nothing keeps it,
  // and a rewrite gives a new one.
  const auto fileId = [this] {
    struct stat info {};
    EXPECT_EQ(stat((folder_.Path() / "Game.ini").c_str(), &info), 0);
    return info.st_ino;
  };
  const auto written = fileId();
  EXPECT_TRUE(WriteGameIni(0, 0));
  EXPECT_EQ(fileId(), written);
  // A change writes it, and so do more bytes after the same settings and a
  // temporary file left behind.
  EXPECT_TRUE(WriteGameIni(1, 0));
  EXPECT_NE(fileId(), written);
  // The extra '#' makes the file differ from what the same settings write, so the next write must
  // rewrite it, which the check that it ends in '\n' confirms.
  EXPECT_EQ(ReadText(folder_.Read("Game.ini") + "#").start, 1);
  EXPECT_TRUE(WriteGameIni(1, 0));
  EXPECT_EQ(folder_.Read("Game.ini").back(), '\n');
  // A leftover Game.ini.new must neither stop the write nor remain after it.
  folder_.Write("Game.ini.new", "x");
  const auto beforeLeftover = fileId();
  EXPECT_TRUE(WriteGameIni(1, 0));
  EXPECT_NE(fileId(), beforeLeftover);
  EXPECT_FALSE(std::filesystem::exists(folder_.Path() / "Game.ini.new"));
}

// A start writes 1 under "Start=" and then 0; only a change of the player's
// settings waits on a flush to the disk (the file, then its folder).
TEST_F(GameSettingsTest, OnlyAChangeOfTheSettingsIsFlushed) {
  const RestoreTestSettings restore;
  const std::filesystem::path log = folder_.Path().parent_path() / (CurrentTestName() + ".flush.log");
  PlatformTestSettings settings = PlatformGetTestSettings();
  settings.flushLogPath = log.string();
  PlatformSetTestSettings(settings);
  const auto flushes = [&log] {
    std::ifstream in(log, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  const struct {
    const char* name;
    void (*before)();
    bool flushed;
  } cases[] = {
      {"no file yet", [] {}, true},
      {"the settings of the last run", [] { ASSERT_TRUE(WriteGameIni(0, 0)); }, false},
      {"a setting changed since",
       [] {
         ASSERT_TRUE(WriteGameIni(0, 0));
         gGameSettings.WindowModeFlag = 0;
       },
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(folder_.Path() / "Game.ini");
    gGameSettings = GameSettings();
    c.before();
    // The log is removed after c.before, so it counts only the writes that follow.
    std::filesystem::remove(log);
    ASSERT_TRUE(WriteGameIni(1, 0));
    const std::string expected = c.flushed ? "file Game.ini\nfolder Game.ini\n" : "";
    EXPECT_EQ(flushes(), expected);
    // This write only sets Start back, so the log must stay exactly as the first write left it.
    ASSERT_TRUE(WriteGameIni(0, 0));
    EXPECT_EQ(flushes(), expected);
    // Start is 0 on disk even though that last write was not flushed.
    EXPECT_EQ(ReadText(folder_.Read("Game.ini") + "#").start, 0);
  }
  std::filesystem::remove(log);
}

TEST_F(GameSettingsTest, UnwritableFileReturnsFalseAndKeepsNothingBehind) {
  // A folder in the file's place makes the write fail, and no Game.ini.new is left behind.
  std::filesystem::create_directory(folder_.Path() / "Game.ini");
  EXPECT_FALSE(WriteGameIni(0, 0));
  EXPECT_FALSE(std::filesystem::exists(folder_.Path() / "Game.ini.new"));
}

}  // namespace

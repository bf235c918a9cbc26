// System strings: the table's reads and writes, graphic path clean-up, the
// settings that reach Game.ini, the clipboard rules and the numbers without
// a text.
#include <gtest/gtest.h>

#include <string>

#include "core/GameSettings.h"
#include "core/Game_SceneState.h"
#include "core/Game_System.h"
#include "core/Globals.h"
#include "core/input/KeyConfig.h"
#include "data/CharacterInfoLinks.h"
#include "data/Game_Variables.h"
#include "data/SystemStrings.h"
#include "map/Game_Player.h"
#include "map/MapCharacterInfo.h"
#include "support/RuntimeReset.h"
#include "support/RuntimeStateTest.h"

namespace {

// System string n is variable ID 9900000 + n, so these helpers go through the store's general ID
// dispatch and not straight to GetSystemString.
constexpr int32_t SS = 9900000;

std::string Read(int32_t n) { return gVariables.GetString(SS + n); }
// The null second argument means no substitute database is passed, so the write reaches the live
// store.
void Write(int32_t n, const std::string& text) { gVariables.SetString(SS + n, nullptr, text); }

class SystemStrings : public RuntimeStateTest {};

}  // namespace

TEST_F(SystemStrings, ReadsOfTheLiveGame) {
  gSceneState.lastMessageText = "last";
  gSceneState.choiceTexts[0] = "first";
  // Choice texts fill numbers 40 to 49, one for each of the ten choice slots, so choiceTexts[0]
  // reads at 40 and choiceTexts[9] at 49.
  gSceneState.choiceTexts[9] = "tenth";
  gSystem.bgmFileName = "music.ogg";
  gSystem.bgsFileName = "rain.ogg";
  gLastErrorText = "error\n";
  gSystem.fontFaceNames[1] = "Face One";
  gSystem.fontFaceNames[4] = "Default Face";
  // A face whose state is -1 reads as "<<NotFound>>" at 64, not as its stored name.
  gSystem.fontFaceState[2] = -1;
  gSystem.fontFaceNames[2] = "Missing";
  EXPECT_EQ(Read(1), GetKeyConfigText(0, true));
  EXPECT_EQ(Read(3), GetKeyConfigText(2, true));
  EXPECT_EQ(Read(4), GetKeyConfigText(0, false));
  EXPECT_EQ(Read(6), GetKeyConfigText(2, false));
  EXPECT_EQ(Read(25), "last");
  EXPECT_EQ(Read(33), "music.ogg");
  EXPECT_EQ(Read(34), "rain.ogg");
  EXPECT_EQ(Read(40), "first");
  EXPECT_EQ(Read(49), "tenth");
  EXPECT_EQ(Read(52), gDataFolderName);
  EXPECT_EQ(Read(54), "error\n");
  EXPECT_EQ(Read(63), "Face One");
  EXPECT_EQ(Read(64), "<<NotFound>>");
  EXPECT_EQ(Read(67), "Default Face");
  // A snapshot's store still reads the live game.
  Game_System record;
  record.bgmFileName = "other.ogg";
  Game_Variables slot;
  // The store's system pointer names a record with another BGM, yet number 33 returns the live
  // gSystem's file.
  slot.system = &record;
  EXPECT_EQ(slot.GetString(SS + 33), "music.ogg");
}

TEST_F(SystemStrings, WritesAndTheirEffects) {
  Write(26, "<prefix>");
  Write(27, "<suffix>");
  Write(51, "free");
  // Writing 30 and 31 stores the file name and also raises the matching change request.
  Write(30, "far.png");
  Write(31, "fog.png");
  // A caption write at 60 sets titleMode to -10 as well as storing the text.
  Write(60, "Caption");
  EXPECT_EQ(Read(26), "<prefix>");
  EXPECT_EQ(Read(27), "<suffix>");
  EXPECT_EQ(Read(51), "free");
  EXPECT_EQ(Read(30), "far.png");
  EXPECT_TRUE(gSceneState.requests.distantViewChanged);
  EXPECT_EQ(Read(31), "fog.png");
  EXPECT_TRUE(gSceneState.requests.fogChanged);
  EXPECT_EQ(Read(60), "Caption");
  EXPECT_EQ(gSceneState.requests.titleMode, -10);
  // Read-only strings keep their source.
  Write(25, "x");
  // These writes are dropped: 25 and 33 only mirror the scene and system fields, which are empty
  // after the reset.
  Write(33, "x");
  EXPECT_EQ(Read(25), "");
  EXPECT_EQ(Read(33), "");
}

TEST_F(SystemStrings, NumbersWithoutATextAreEmpty) {
  // 0 and numbers past the table, such as 100, are included; the write is ignored and the read is
  // empty.
  for (const int32_t n : {0, 7, 9, 16, 19, 22, 24, 28, 32, 35, 39, 50, 53, 56, 58, 59, 61, 66, 68, 100}) {
    Write(n, "text");
    EXPECT_EQ(Read(n), "") << n;
  }
  // A negative number read through GetSystemString directly is also empty.
  EXPECT_EQ(gVariables.GetSystemString(-1), "");
}

TEST_F(SystemStrings, ProxyTextsAreStoredInTheSettingsWithoutLineBreaks) {
  Write(20, "proxy.example");
  // The port text may not keep the line break or the text after it, so a written value cannot
  // carry a second settings line.
  Write(21, "8080\r\nStart=1");
  EXPECT_EQ(gGameSettings.Proxy, "proxy.example");
  EXPECT_EQ(Read(20), "proxy.example");
  EXPECT_EQ(Read(21), gGameSettings.ProxyPort);
  EXPECT_EQ(gGameSettings.ProxyPort.find('\n'), std::string::npos);
  EXPECT_EQ(gGameSettings.ProxyPort.find("Start="), std::string::npos);
}

TEST_F(SystemStrings, GraphicPathsAreCleanedForHeroAndFollowers) {
  // Writes to 10 and 11 only reach gPlayer once these links are installed; the last line puts
  // empty links back.
  InstallMapCharacterInfo();
  // The byte run and any run of slashes each shrink to one slash, and an already clean path is
  // unchanged.
  const std::pair<std::string, std::string> cases[] = {
      {std::string("a\x01\x02\x01"
                   "b"),
       "a/b"},
      {"a//b", "a/b"},
      {"a////b", "a/b"},
      {std::string("Chara\x01\x02\x01\x01\x02\x01hero.png"), "Chara/hero.png"},
      {"Chara/hero.png", "Chara/hero.png"},
  };
  for (const auto& [written, cleaned] : cases) {
    Write(10, written);
    EXPECT_EQ(gPlayer.graphicName, cleaned);
    EXPECT_EQ(Read(10), cleaned);
    EXPECT_EQ(CleanGraphicPath(written), cleaned);
  }
  // 11 is the first follower's graphic, cleaned the same way as the hero's.
  Write(11, "x//y.png");
  ASSERT_NE(gPlayer.GetFollower(0), nullptr);
  EXPECT_EQ(gPlayer.GetFollower(0)->graphicName, "x/y.png");
  EXPECT_EQ(Read(11), "x/y.png");
  InstallCharacterInfoLinks(CharacterInfoLinks{});
}

TEST_F(SystemStrings, ClipboardUnusedKeepsTheWrittenText) {
  gGameSettings.ClipBoard_Use = 0;
  EXPECT_EQ(Read(57), "");
  Write(57, "abc");
  EXPECT_EQ(Read(57), "abc");
  // With the clipboard unused, a write is kept for reading and also reaches gClipboardTextSet.
  EXPECT_EQ(gClipboardTextSet, "abc");
}

TEST_F(SystemStrings, ClipboardQuestionUnansweredWithoutADisplayDeniesAccess) {
  // Outside test play the first read asks; without a display the answer is No.
  gGameSettings.ClipBoard_Use = 1;
  testing::internal::CaptureStderr();
  EXPECT_EQ(Read(57), "<<AccessDenied>>");
  EXPECT_EQ(Read(57), "<<AccessDenied>>");
  const std::string asked = testing::internal::GetCapturedStderr();
  // Asked once per run.
  EXPECT_EQ(asked.find("MessageBox:"), asked.rfind("MessageBox:"));
  EXPECT_NE(asked.find("MessageBox:"), std::string::npos);
}

TEST_F(SystemStrings, ClipboardInTestPlayIsNotAskedFor) {
  gGameSettings.ClipBoard_Use = 1;
  gTestPlay = 1;
  testing::internal::CaptureStderr();
  // With test play set, the read skips the question and is not denied.
  EXPECT_NE(Read(57), "<<AccessDenied>>");
  EXPECT_EQ(testing::internal::GetCapturedStderr().find("MessageBox:"), std::string::npos);
}

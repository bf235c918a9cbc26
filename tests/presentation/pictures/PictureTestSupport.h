#pragma once
// A game folder per test with PNG files written into its data folder; the
// runtime's state and the image cache start fresh and the runtime's state is
// put back at the end, and error reports are recorded, not shown.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "catalogue/MessageCatalogue.h"
#include "core/ErrorReport.h"
#include "core/Game_System.h"
#include "core/Globals.h"
#include "platform/PlatformImage.h"
#include "presentation/Game_Pictures.h"
#include "presentation/PictureImageCache.h"
#include "tests/support/RuntimeReset.h"
#include "tools/fixture/TempFolder.h"

class PictureTest : public ::testing::Test {
  // Made before the test changes anything, gone after the pictures are freed.
  const RestoreRuntimeState restore_;

 protected:
  PictureTest() : temp_("pictures_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name())) {
    root_ = temp_.Path();
    std::filesystem::create_directories(root_ / "Data" / "Picture");
    gGameFolder = root_.string() + "/";
    gDataFolderName = "Data/";
    gDataPath = gGameFolder + gDataFolderName;
    gDataFromArchive = 0;
    gMessageLanguage = MESSAGE_LANGUAGE_ENGLISH;
    ResetRuntimeState();
    gPictures.Reset(true);
    SetErrorRecording(true);
  }
  ~PictureTest() override {
    gPictures.Reset(true);
    SetErrorRecording(false);
  }

  // A PNG of one colour, written below the game folder.
  void WritePng(const std::string& pathInGame, int32_t width, int32_t height, uint32_t colour = 0xFFFFFF) {
    std::filesystem::create_directories((root_ / pathInGame).parent_path());
    const int32_t screen = PlatformMakeScreenImage(width, height, 0);
    ASSERT_NE(screen, -1);
    PlatformSetDrawScreen(screen);
    PlatformSetBlendMode(BLEND_MODE_NONE, 255);
    PlatformDrawBox(0, 0, width, height, colour, 1);
    PlatformSetDrawScreen(DRAW_SCREEN_BACK);
    ASSERT_EQ(PlatformSaveImagePng(screen, 0, 0, width, height, (root_ / pathInGame).string(), 6), 0);
    PlatformDeleteImage(screen);
  }

  static PictureShowParams Show(int32_t x, int32_t y, int32_t frames, int32_t opacity = 255) {
    PictureShowParams show;
    show.x = x;
    show.y = y;
    show.frames = frames;
    show.opacity = opacity;
    return show;
  }

  static PictureMoveParams MoveTo(int32_t x, int32_t y, int32_t frames) {
    PictureMoveParams move;
    move.x = x;
    move.y = y;
    move.frames = frames;
    return move;
  }

  static void UpdateFrames(int32_t frames) {
    for (int32_t i = 0; i < frames; ++i) gPictures.UpdateAll();
  }

  static Game_Picture& Picture(int32_t number) {
    Game_Picture* picture = gPictures.Find(number);
    EXPECT_NE(picture, nullptr) << "picture " << number;
    static Game_Picture none;
    return picture != nullptr ? *picture : none;
  }

  std::filesystem::path root_;

 private:
  fixture::TempFolder temp_;
};

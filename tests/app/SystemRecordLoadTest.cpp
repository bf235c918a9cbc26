// A save's game-system record may hold any value: loaded at the ends of the
// int32 range, the fields the running game steps or works with are held at
// load to the limits their system values' writes keep them in, and the play
// clock and the frame counter step on from any value without overflowing.
#include <gtest/gtest.h>

#include <climits>

#include "app/FrameCounter.h"
#include "app/Game_Scene.h"
#include "core/Game_SceneState.h"
#include "core/Game_System.h"
#include "data/Game_SystemSave.h"
#include "data/SaveStream.h"
#include "data/SaveVersions.h"
#include "map/Game_Map.h"
#include "support/RuntimeReset.h"

namespace {

// The record's save section as written, read into the live record.
bool LoadIntoLiveRecord(const Game_System& written) {
  SaveStream writing;
  writing.StartMeasuring();
  SaveSystemState(written, writing);
  writing.StartWriting(writing.Position());
  SaveSystemState(written, writing);
  SaveStream reading;
  reading.StartReading(writing.TakeBuffer(), 0, SAVE_FORMAT_VERSION);
  return LoadSystemState(gSystem, reading);
}

TEST(SystemRecordLoad, FarValuesAreHeldAndTheGameStepsThemOn) {
  // Each saved at an end of the range, loaded; then one frame and two and a
  // half seconds of the play clock.
  const struct {
    const char* name;
    int32_t Game_System::*field;
    int32_t saved;
    int32_t expected;
  } cases[] = {
      {"play time at the top", &Game_System::playTimeSeconds, INT32_MAX, INT32_MAX},
      {"play time a second below the top", &Game_System::playTimeSeconds, INT32_MAX - 1, INT32_MAX},
      // The counter goes round every 10,000,000 frames: 2^31 mod that.
      {"frame counter at the top", &Game_System::frameCounter, INT32_MAX, 7483648},
      {"frame counter at the low end", &Game_System::frameCounter, INT32_MIN, -7483647},
      {"key repeat delay at the low end", &Game_System::keyRepeatDelay, INT32_MIN, 1},
      {"key repeat interval at the low end", &Game_System::keyRepeatInterval, INT32_MIN, 1},
      {"choice cursor blend at the top", &Game_System::choiceCursorBlend, INT32_MAX, 3},
      {"choice cursor blend at the low end", &Game_System::choiceCursorBlend, INT32_MIN, 0},
      {"ruby size at the low end", &Game_System::rubyFontSize, INT32_MIN, 0},
      {"music volume share at the low end", &Game_System::bgmVolumePercent, INT32_MIN, 0},
      {"sound volume share at the low end", &Game_System::bgsVolumePercent, INT32_MIN, 0},
      {"diagonal share across at the top", &Game_System::diagonalPercentX, INT32_MAX, 10000},
      {"diagonal share down at the low end", &Game_System::diagonalPercentY, INT32_MIN, 0},
      {"camera offset across at the top", &Game_System::cameraOffsetX, INT32_MAX, 99999},
      {"camera offset down at the low end", &Game_System::cameraOffsetY, INT32_MIN, -99999},
  };
  for (const auto& c : cases) {
    const RestoreRuntimeState restore;
    ResetRuntimeState();
    gSceneState.runState = RUN_STATE_RUNNING;
    gMap.mapId = 0;  // a map is in place: the frame transfers no player
    Game_System written;
    written.*c.field = c.saved;
    ASSERT_TRUE(LoadIntoLiveRecord(written)) << c.name;
    {
      Game_Scene scene;
      scene.UpdateFrame();
    }
    FrameCounter clock;
    clock.Count(true, 0, gSystem.playTimeSeconds);
    clock.Count(true, 2500, gSystem.playTimeSeconds);
    EXPECT_EQ(gSystem.*c.field, c.expected) << c.name;
  }
}

}  // namespace

// The game-system record's section as the record writes it, labelled with
// the current and older save-format versions.
#include <climits>

#include "core/Game_System.h"
#include "data/Game_SystemSave.h"
#include "data/SaveStream.h"
#include "tests/fuzz/FuzzSeeds.h"

void fuzz::WriteSeeds(Seeds& seeds) {
  Game_System system;
  system.playTimeSeconds = 1234;
  system.currentBgmNumber = 3;
  SaveStream stream;
  stream.StartMeasuring();
  SaveSystemState(system, stream);
  stream.StartWriting(stream.Position());
  SaveSystemState(system, stream);
  const std::vector<uint8_t> section = stream.TakeBuffer();
  for (const int16_t version : {SAVE_FORMAT_VERSION, int16_t{120}, int16_t{100}, int16_t{60}}) {
    seeds.Add("system" + std::to_string(version), SaveSection(version, section));
  }
  // Fields at far ends of the range that the loaded game once stepped or
  // worked with into undefined arithmetic.
  Game_System far;
  far.playTimeSeconds = INT32_MAX;
  far.frameCounter = INT32_MAX;
  far.choiceWindowX = INT32_MIN;
  far.choiceSpacingB = INT32_MAX;
  far.textShadowOffset = INT32_MAX - 1;
  far.choiceCursorBlend = INT32_MAX;
  far.rubyFontSize = INT32_MAX;
  far.messageWindowX = far.messageWindowY = INT32_MAX;
  far.cameraOffsetX = far.diagonalPercentX = INT32_MIN;
  SaveStream farStream;
  farStream.StartMeasuring();
  SaveSystemState(far, farStream);
  farStream.StartWriting(farStream.Position());
  SaveSystemState(far, farStream);
  seeds.Add("system_far_values", SaveSection(SAVE_FORMAT_VERSION, farStream.TakeBuffer()));
}

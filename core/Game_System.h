#pragma once
// The game-system record: game-wide settings and screen state that many
// subsystems read and write (frame-speed factor, play time, window and sound
// settings, tone, flash, screen filters). Each field is changed by the
// subsystem that owns its behaviour (the screen effects by
// presentation/ScreenEffects.h); this record owns the defaults and the
// frame-factor accessors, data/Game_SystemSave.h its save section. The main
// interpreter lives above it (interpreter/InterpreterFrame.h).
// Positions and sizes are game pixels; "chip" is gChipSize.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/FrameChange.h"
#include "core/ScreenFilterStage.h"

// Key configuration: each of the three game buttons (confirm, cancel, sub)
// answers to fixed keys and to one configurable keyboard key and pad button.
inline constexpr int32_t KEY_SLOT_CONFIRM = 0;
inline constexpr int32_t KEY_SLOT_CANCEL = 1;
inline constexpr int32_t KEY_SLOT_SUB = 2;
inline constexpr int32_t KEY_SLOT_COUNT = 3;

// The keyboard codes of slots 0..2, then the pad button masks of slots 0..2
// (codes in core/input/KeyConfig.h).
struct KeyConfig {
  int32_t keyboardCodes[KEY_SLOT_COUNT] = {144, 145, 146};  // Z, X, C
  int32_t padMasks[KEY_SLOT_COUNT] = {16, 32, 64};          // buttons 1, 2, 3
};

inline constexpr int32_t SYSTEM_FOLLOWER_COUNT = 5;
inline constexpr int32_t SYSTEM_FONT_FACE_SLOTS = 5;
inline constexpr int32_t SYSTEM_BIG_CHIP_VALUE_LISTS = 5;
// The value lists of the big chips, by chip index: the draw offset, the
// frame count (the image is cut into that many frames side by side), the
// animation wait in frames, and the image size as width * 10000 + height.
inline constexpr size_t SYSTEM_BIG_CHIP_X = 0;
inline constexpr size_t SYSTEM_BIG_CHIP_Y = 1;
inline constexpr size_t SYSTEM_BIG_CHIP_FRAMES = 2;
inline constexpr size_t SYSTEM_BIG_CHIP_WAIT = 3;
inline constexpr size_t SYSTEM_BIG_CHIP_SIZE = 4;

class Game_System {
 public:
  // Every field at its default, the follower shadows at -1, then the
  // screen-size dependent defaults.
  Game_System();
  // The live record as the program starts: the table's defaults without the
  // screen-size dependent ones, which start-up sets once the screen is known.
  struct StartTag {};
  explicit Game_System(StartTag);

  // Defaults that follow the screen size, the chip size, the FrameSkip
  // setting and the data version.
  void ResetScreenDefaults();

  // All screen filters off with their values at 0; the modes stay.
  void TurnScreenFiltersOff();

  void SetFrameFactor(float factor) { frameFactor = factor; }
  float GetFrameFactor() const { return frameFactor; }

  float frameFactor = 1.0f;
  // Reserved values without a use here, kept only for the save record.
  uint8_t reservedByte1 = 0;
  uint8_t reservedByte2 = 0;
  int32_t playTimeSeconds = 0;
  int32_t reservedInt = 0;
  int32_t playTimeMilliseconds = 0;
  int32_t currentBgmNumber = -1;
  int32_t currentBgsNumber = -1;
  int32_t drawnFramesPerSecond = 0;
  int32_t updateFramesPerSecond = 0;
  // The number of a message's leading "@n" line, taken off when the message
  // is compiled; events may keep their own values in it too.
  int32_t messageAtLineNumber = 0;
  int32_t messageWindowX = -1;
  int32_t messageWindowY = -1;
  int32_t choiceWindowX = -1;
  int32_t choiceWindowY = -1;
  int32_t choiceDecideSe = -1;
  int32_t choiceCursorSe = -1;
  int32_t choiceCancelSe = -1;
  int32_t nextChoiceCursor = 0;
  // The colour tone drawn now (red, green, blue) and its change, whose count
  // ends at -1 one frame after it reaches 0.
  std::array<int16_t, 3> toneCurrent{};
  CountedChange<3, int16_t> tone{{}, {}, -1, -1};
  int16_t flashColor[3] = {0, 0, 0};  // each channel + 255
  int16_t flashCounter = -1;
  int16_t flashTotal = -1;
  // 1 in a snapshot's record once it holds saved data (written or read
  // from a file); 0 in the live record. Not saved.
  int32_t holdsSaveData = 0;
  int32_t frameSkipLevel = 0;
  int32_t defaultFontSize = 22;
  int32_t distantViewNumber = -1;
  int32_t distantViewScrollX = 0;
  int32_t distantViewScrollY = 0;
  int32_t fogNumber = -1;
  int32_t fogScrollX = 0;
  int32_t fogScrollY = 0;
  int32_t fogBlendMode = 0;
  int32_t fogOpacity = 255;
  int16_t playerShadowNumber = 0;
  int32_t keyRepeatDelay = 16;
  int32_t keyRepeatInterval = 5;
  int32_t lastSaveSlot = -1;
  uint8_t moveDuringEvents = 0;
  int16_t messageCursorX = 320;
  int16_t messageCursorY = 137;
  uint8_t mapSceneShown = 1;
  int16_t followerSpacing = 2;
  int32_t textInputActive = 0;
  int16_t textInputX = 150;
  int16_t textInputY = 400;
  int32_t messageTextSpeed = 120;
  int32_t stringPictureTextSpeed = 1000000;
  int32_t messageTextFlag = 1;
  uint8_t choiceWindowOption = 1;
  int32_t scrollLocked = 0;
  int32_t textShadowOffset = 0;
  int32_t windowMouseControl = 0;
  int32_t transitionNumber = -1;
  int32_t transitionFrames = 20;
  uint8_t transitionOption = 0;
  std::vector<std::string> savedPartyGraphics;
  std::vector<int32_t> followerShadowNumbers = std::vector<int32_t>(SYSTEM_FOLLOWER_COUNT, -1);
  int32_t choiceCursorBlend = 0;
  int32_t distantViewParallax = 0;
  int32_t fogParallax = 0;
  int32_t confirmRepeatInKeyWait = 0;
  int32_t cancelRepeatInKeyWait = 0;
  KeyConfig keyConfig;
  int32_t frameCounter = 0;
  std::string messagePrefixText;
  std::string messageSuffixText;
  // The master volumes in percent: each piece plays at its own volume scaled
  // by its kind's.
  int32_t bgmVolumePercent = 100;
  int32_t bgsVolumePercent = 100;
  int32_t seVolumePercent = 100;
  std::string bgmFileName;
  int32_t bgmVolume = 0;
  int32_t bgmTempo = 0;
  int32_t bgmLoopValue = 0;
  std::string bgsFileName;
  int32_t bgsVolume = 0;
  int32_t bgsTempo = 0;
  int32_t bgsLoopValue = 0;
  std::string systemTextA;  // distant-view file text
  std::string systemTextB;  // fog file text
  // Reserved texts without a use here, kept only for the save record.
  std::string reservedTextC;
  std::string reservedTextD;
  std::string reservedTextE;
  uint8_t mouseCursorShown = 1;
  uint8_t followersFollow = 1;
  int32_t characterDrawValue = 0;
  int32_t textInputFontKind = 1;
  int32_t routeOverlap = 0;
  int32_t rubyFontSize = 10;
  int32_t bigChipMode = 0;
  std::vector<std::string> bigChipImages;
  std::array<std::vector<int32_t>, SYSTEM_BIG_CHIP_VALUE_LISTS> bigChipValues;
  int32_t pictureDrawModeDefault = 0;
  int32_t mapFloatDrawing = 0;
  int32_t fontThickness = 5;
  int32_t noTileLayersInSave = 0;
  int32_t diagonalPercentX = 100;
  int32_t diagonalPercentY = 100;
  int32_t cameraOffsetX = 0;
  int32_t cameraOffsetY = 0;
  uint8_t padHatGivesDirections = 1;
  uint8_t padStickGivesDirections = 1;
  int32_t extendedView = 1;
  int32_t filtersActive = 0;
  ScreenColorStage filter1;
  ScreenBlurStage blur1;
  ScreenColorStage filter2;
  ScreenBlurStage blur2;
  int32_t mapUsesMask = 0;
  int32_t choiceSpacingA = 14;
  int32_t choiceSpacingB = 14;
  std::string systemTextLong;  // window caption text
  std::vector<std::string> fontFaceNames = std::vector<std::string>(SYSTEM_FONT_FACE_SLOTS);
  std::string defaultFontFace;
  std::vector<int32_t> fontFaceState = std::vector<int32_t>(SYSTEM_FONT_FACE_SLOTS, 0);
  int32_t messageLanguage = -1;
};

extern Game_System gSystem;

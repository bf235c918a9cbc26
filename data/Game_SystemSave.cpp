// The game-system record's save section. Older save versions hold fewer
// fields; the reader takes what the stream's version holds and leaves the
// rest at their current values.
#include <algorithm>
#include <array>
#include <bit>
#include <utility>

#include "catalogue/MessageCatalogue.h"
#include "core/Game_System.h"
#include "data/Game_Database.h"
#include "data/Game_SystemSave.h"
#include "data/SaveFieldReader.h"
#include "data/SaveStream.h"
#include "data/SaveVersions.h"
#include "data/SystemValues.h"
#include "platform/PlatformWindow.h"

namespace {

// A music or sound number in the file-slot range (the last ten data of its
// System DB type) is saved as this: the sound was played by file name.
constexpr int32_t SYSTEM_SOUND_BY_FILE_NAME = -3;

// A save copied from elsewhere may hold any value: the fields of these
// system values, which the running game divides, scales or steps by, are
// held at load to the limits their writes keep them in. Fields without
// limits of their own are held where the game works with them.
constexpr int32_t SYSTEM_VALUES_HELD_AT_LOAD[] = {SYSTEM_VALUE_KEY_REPEAT_DELAY,    SYSTEM_VALUE_KEY_REPEAT_INTERVAL,
                                                  SYSTEM_VALUE_CHOICE_CURSOR_BLEND, SYSTEM_VALUE_RUBY_FONT_SIZE,
                                                  SYSTEM_VALUE_BGM_VOLUME_PERCENT,  SYSTEM_VALUE_BGS_VOLUME_PERCENT,
                                                  SYSTEM_VALUE_DIAGONAL_PERCENT_X,  SYSTEM_VALUE_DIAGONAL_PERCENT_Y,
                                                  SYSTEM_VALUE_CAMERA_OFFSET_X,     SYSTEM_VALUE_CAMERA_OFFSET_Y};

// A saved screen change is held to what its command and the frames make:
// each count as HeldSavedCount holds it (the flash's and the colour change's
// end at -1, a filter stage's at 0), and a colour stage's mode 0 or 1. Past
// them a count would weigh the change far beyond its target, or the mode
// pick no filter the command sets, and the screen would show one colour.
constexpr int16_t SCREEN_COUNT_ENDED = -1;

void HoldLoadedScreenChanges(Game_System& system) {
  system.flashCounter = HeldSavedCount(system.flashCounter, system.flashTotal, SCREEN_COUNT_ENDED);
  system.tone.left = HeldSavedCount(system.tone.left, system.tone.total, SCREEN_COUNT_ENDED);
  for (ScreenColorStage* stage : {&system.filter1, &system.filter2}) {
    stage->mode = std::clamp(stage->mode, SCREEN_FILTER_MODE_FIRST, SCREEN_FILTER_MODE_LAST);
  }
  system.filter1.HoldSavedCount();
  system.blur1.HoldSavedCount();
  system.filter2.HoldSavedCount();
  system.blur2.HoldSavedCount();
}

int32_t SavedSoundNumber(int32_t number, int32_t systemDbType) {
  const int32_t firstFileSlot = gSystemDatabase.GetDataCount(systemDbType) - DB_FILE_SOUND_SLOTS;
  return number >= 0 && number >= firstFileSlot ? SYSTEM_SOUND_BY_FILE_NAME : number;
}

void WriteTextList(SaveStream& stream, const std::vector<std::string>& texts) {
  stream.WriteInt32(static_cast<int32_t>(texts.size()));
  for (const std::string& text : texts) stream.WriteString32(text);
}

// The fields every version holds, up to the choice window's option.
void ReadFirstFields(Game_System& system, SaveFieldReader& read) {
  read.Byte(system.reservedByte1);
  read.Byte(system.reservedByte2);
  read.Int32(system.playTimeSeconds);
  read.Int32(system.reservedInt);
  read.Int32(system.currentBgmNumber);
  read.Int32(system.currentBgsNumber);
  // The running game keeps its own frame factor and frame-skip level.
  read.SkipInt32();
  read.SkipInt32();
  for (int32_t* value : {&system.messageAtLineNumber, &system.messageWindowX, &system.messageWindowY,
                         &system.choiceWindowX, &system.choiceWindowY, &system.choiceDecideSe, &system.choiceCursorSe,
                         &system.choiceCancelSe, &system.nextChoiceCursor}) {
    read.Int32(*value);
  }
  for (std::array<int16_t, 3>* tone : {&system.toneCurrent, &system.tone.target, &system.tone.start}) {
    for (int16_t& channel : *tone) read.Int16(channel);
  }
  read.Int16(system.tone.left);
  read.Int16(system.tone.total);
  for (int16_t& channel : system.flashColor) read.Int16(channel);
  read.Int16(system.flashCounter);
  read.Int16(system.flashTotal);
  for (int32_t* value :
       {&system.defaultFontSize, &system.distantViewNumber, &system.distantViewScrollX, &system.distantViewScrollY,
        &system.fogNumber, &system.fogScrollX, &system.fogScrollY, &system.fogBlendMode, &system.fogOpacity}) {
    read.Int32(*value);
  }
  read.Byte(system.moveDuringEvents);
  read.Int16(system.playerShadowNumber);
  read.Int32(system.keyRepeatDelay);
  read.Int32(system.keyRepeatInterval);
  for (int16_t* value : {&system.messageCursorX, &system.messageCursorY, &system.textInputX, &system.textInputY}) {
    read.Int16(*value);
  }
  for (int32_t* value : {&system.messageTextSpeed, &system.stringPictureTextSpeed, &system.messageTextFlag}) {
    read.Int32(*value);
  }
  read.Byte(system.choiceWindowOption);
}

// Versions up to 108: scrolling, transitions, party graphics, keys and the
// music played by file name.
void ReadPartyAndSoundFields(Game_System& system, SaveFieldReader& read, int16_t version) {
  if (version <= SAVE_VERSION_LAST_SYSTEM_SPARE) read.SkipInt32();
  read.Int32(system.scrollLocked);
  if (version >= SAVE_VERSION_TEXT_SHADOW) {
    read.Int32(system.textShadowOffset);
    read.Int32(system.windowMouseControl);
  }
  if (version >= SAVE_VERSION_TRANSITIONS) {
    read.Int32(system.transitionNumber);
    read.Int32(system.transitionFrames);
    read.Byte(system.transitionOption);
    read.List(system.savedPartyGraphics, &SaveFieldReader::Text32);
    read.List(system.followerShadowNumbers, &SaveFieldReader::Int32);
    for (int32_t* value : {&system.choiceCursorBlend, &system.distantViewParallax, &system.fogParallax,
                           &system.confirmRepeatInKeyWait, &system.cancelRepeatInKeyWait}) {
      read.Int32(*value);
    }
  }
  if (version >= SAVE_VERSION_KEY_CONFIG) {
    for (int slot = 0; slot < KEY_SLOT_COUNT; ++slot) {
      read.Int32(system.keyConfig.keyboardCodes[slot]);
      read.Int32(system.keyConfig.padMasks[slot]);
    }
  }
  if (version >= SAVE_VERSION_FOLLOWER_SPACING) read.Int16(system.followerSpacing);
  if (version >= SAVE_VERSION_MESSAGE_AFFIXES) {
    read.Text16(system.messagePrefixText);
    read.Text16(system.messageSuffixText);
  }
  if (version >= SAVE_VERSION_FRAME_COUNTER) read.Int32(system.frameCounter);
  if (version >= SAVE_VERSION_VOLUME_PERCENTS) {
    for (int32_t* value : {&system.bgmVolumePercent, &system.bgsVolumePercent, &system.seVolumePercent}) {
      read.Int32(*value);
    }
  }
  if (version >= SAVE_VERSION_MUSIC_FILE_NAMES) {
    read.Text16(system.bgmFileName);
    for (int32_t* value : {&system.bgmVolume, &system.bgmTempo, &system.bgmLoopValue}) read.Int32(*value);
    read.Text16(system.bgsFileName);
    for (int32_t* value : {&system.bgsVolume, &system.bgsTempo, &system.bgsLoopValue}) read.Int32(*value);
  }
}

// Versions 109 to 136: the spare texts, the cursor and the fields added one
// at a time. Only the live record shows or hides the mouse cursor.
void ReadTextAndViewFields(Game_System& system, SaveFieldReader& read, int16_t version, bool live) {
  if (version >= SAVE_VERSION_SYSTEM_TEXTS) {
    read.Text16(system.systemTextA);
    read.Text16(system.systemTextB);
    read.Byte(system.mouseCursorShown);
    if (read.Ok() && live) PlatformShowMouseCursor(system.mouseCursorShown);
  }
  if (version >= SAVE_VERSION_FOLLOWERS_FOLLOW) read.Byte(system.followersFollow);
  if (version >= SAVE_VERSION_MORE_SYSTEM_TEXTS) {
    read.Text16(system.reservedTextC);
    read.Text16(system.reservedTextE);
    read.Text16(system.reservedTextD);
  }
  // One field more with each of these versions.
  const struct {
    int16_t since;
    int32_t* field;
  } laterFields[] = {{SAVE_VERSION_CHARACTER_DRAW_VALUE, &system.characterDrawValue},
                     {SAVE_VERSION_TEXT_INPUT_FONT, &system.textInputFontKind},
                     {SAVE_VERSION_ROUTE_OVERLAP, &system.routeOverlap},
                     {SAVE_VERSION_RUBY_FONT_SIZE, &system.rubyFontSize},
                     {SAVE_VERSION_BIG_CHIP_MODE, &system.bigChipMode},
                     {SAVE_VERSION_PICTURE_DRAW_MODE, &system.pictureDrawModeDefault},
                     {SAVE_VERSION_FONT_THICKNESS, &system.fontThickness},
                     {SAVE_VERSION_MAP_FLOAT_DRAWING, &system.mapFloatDrawing},
                     {SAVE_VERSION_NO_TILE_LAYERS_FLAG, &system.noTileLayersInSave},
                     {SAVE_VERSION_CAMERA_OFFSET, &system.diagonalPercentX},
                     {SAVE_VERSION_CAMERA_OFFSET, &system.diagonalPercentY},
                     {SAVE_VERSION_CAMERA_OFFSET, &system.cameraOffsetX},
                     {SAVE_VERSION_CAMERA_OFFSET, &system.cameraOffsetY}};
  for (const auto& later : laterFields) {
    if (version >= later.since) read.Int32(*later.field);
  }
  if (version >= SAVE_VERSION_PAD_HAT_DIRECTIONS) read.Byte(system.padHatGivesDirections);
  if (version >= SAVE_VERSION_PAD_STICK_DIRECTIONS) read.Byte(system.padStickGivesDirections);
}

// Version 137: the screen filters, both stages' targets and counters first,
// then their starts and totals.
void ReadScreenFilters(Game_System& system, SaveFieldReader& read) {
  for (int32_t* value : {&system.extendedView, &system.filtersActive, &system.filter1.mode, &system.filter2.mode}) {
    read.Int32(*value);
  }
  const std::pair<ScreenColorStage&, ScreenBlurStage&> stages[] = {{system.filter1, system.blur1},
                                                                   {system.filter2, system.blur2}};
  for (const auto& [filter, blur] : stages) {
    for (int32_t& value : filter.target) read.Int32(value);
    for (int32_t* value : {&blur.target[0], &filter.left, &blur.left}) read.Int32(*value);
  }
  for (const auto& [filter, blur] : stages) {
    for (int32_t& value : filter.start) read.Int32(value);
    for (int32_t* value : {&blur.start[0], &filter.total, &blur.total}) read.Int32(*value);
  }
}

// Version 138: mask use, choice spacing, the message language (the live
// record sets it for the game) and the font faces.
void ReadLanguageAndFonts(Game_System& system, SaveFieldReader& read, bool live) {
  for (int32_t* value :
       {&system.mapUsesMask, &system.choiceSpacingA, &system.choiceSpacingB, &system.messageLanguage}) {
    read.Int32(*value);
  }
  if (read.Ok() && live && system.messageLanguage != -1) {
    gMessageLanguage = system.messageLanguage <= 0 ? MESSAGE_LANGUAGE_JAPANESE : MESSAGE_LANGUAGE_ENGLISH;
  }
  read.Text32(system.systemTextLong);
  read.List(system.fontFaceNames, &SaveFieldReader::Text32);
}

}  // namespace

void SaveSystemState(const Game_System& system, SaveStream& stream) {
  stream.WriteByte(system.reservedByte1);
  stream.WriteByte(system.reservedByte2);
  stream.WriteInt32(system.playTimeSeconds);
  stream.WriteInt32(system.reservedInt);
  stream.WriteInt32(SavedSoundNumber(system.currentBgmNumber, DB_SYSTEM_TYPE_BGM));
  stream.WriteInt32(SavedSoundNumber(system.currentBgsNumber, DB_SYSTEM_TYPE_BGS));
  stream.WriteInt32(std::bit_cast<int32_t>(system.frameFactor));
  stream.WriteInt32(system.frameSkipLevel);
  for (int32_t value : {system.messageAtLineNumber, system.messageWindowX, system.messageWindowY, system.choiceWindowX,
                        system.choiceWindowY, system.choiceDecideSe, system.choiceCursorSe, system.choiceCancelSe,
                        system.nextChoiceCursor}) {
    stream.WriteInt32(value);
  }
  for (const std::array<int16_t, 3>* tone : {&system.toneCurrent, &system.tone.target, &system.tone.start}) {
    for (int16_t channel : *tone) stream.WriteInt16(channel);
  }
  stream.WriteInt16(system.tone.left, SAVED_FIELD_COUNTER);
  stream.WriteInt16(system.tone.total);
  for (int16_t channel : system.flashColor) stream.WriteInt16(channel);
  stream.WriteInt16(system.flashCounter, SAVED_FIELD_COUNTER);
  stream.WriteInt16(system.flashTotal);
  for (int32_t value :
       {system.defaultFontSize, system.distantViewNumber, system.distantViewScrollX, system.distantViewScrollY,
        system.fogNumber, system.fogScrollX, system.fogScrollY, system.fogBlendMode, system.fogOpacity}) {
    stream.WriteInt32(value);
  }
  stream.WriteByte(system.moveDuringEvents);
  stream.WriteInt16(system.playerShadowNumber);
  stream.WriteInt32(system.keyRepeatDelay);
  stream.WriteInt32(system.keyRepeatInterval);
  for (int16_t value : {system.messageCursorX, system.messageCursorY, system.textInputX, system.textInputY})
    stream.WriteInt16(value);
  for (int32_t value : {system.messageTextSpeed, system.stringPictureTextSpeed, system.messageTextFlag})
    stream.WriteInt32(value);
  stream.WriteByte(system.choiceWindowOption);
  for (int32_t value : {system.scrollLocked, system.textShadowOffset, system.windowMouseControl,
                        system.transitionNumber, system.transitionFrames}) {
    stream.WriteInt32(value);
  }
  stream.WriteByte(system.transitionOption);
  WriteTextList(stream, system.savedPartyGraphics);
  stream.WriteInt32(static_cast<int32_t>(system.followerShadowNumbers.size()));
  for (int32_t value : system.followerShadowNumbers) stream.WriteInt32(value);
  for (int32_t value : {system.choiceCursorBlend, system.distantViewParallax, system.fogParallax,
                        system.confirmRepeatInKeyWait, system.cancelRepeatInKeyWait}) {
    stream.WriteInt32(value);
  }
  for (int slot = 0; slot < KEY_SLOT_COUNT; ++slot) {
    stream.WriteInt32(system.keyConfig.keyboardCodes[slot]);
    stream.WriteInt32(system.keyConfig.padMasks[slot]);
  }
  stream.WriteInt16(system.followerSpacing);
  stream.WriteString16(system.messagePrefixText);
  stream.WriteString16(system.messageSuffixText);
  for (int32_t value : {system.frameCounter, system.bgmVolumePercent, system.bgsVolumePercent, system.seVolumePercent})
    stream.WriteInt32(value);
  stream.WriteString16(system.bgmFileName);
  for (int32_t value : {system.bgmVolume, system.bgmTempo, system.bgmLoopValue}) stream.WriteInt32(value);
  stream.WriteString16(system.bgsFileName);
  for (int32_t value : {system.bgsVolume, system.bgsTempo, system.bgsLoopValue}) stream.WriteInt32(value);
  stream.WriteString16(system.systemTextA);
  stream.WriteString16(system.systemTextB);
  stream.WriteByte(system.mouseCursorShown);
  stream.WriteByte(system.followersFollow);
  stream.WriteString16(system.reservedTextC);
  stream.WriteString16(system.reservedTextE);
  stream.WriteString16(system.reservedTextD);
  for (int32_t value : {system.characterDrawValue, system.textInputFontKind, system.routeOverlap, system.rubyFontSize,
                        system.bigChipMode, system.pictureDrawModeDefault, system.fontThickness, system.mapFloatDrawing,
                        system.noTileLayersInSave, system.diagonalPercentX, system.diagonalPercentY,
                        system.cameraOffsetX, system.cameraOffsetY}) {
    stream.WriteInt32(value);
  }
  stream.WriteByte(system.padHatGivesDirections);
  stream.WriteByte(system.padStickGivesDirections);
  for (int32_t value : {system.extendedView, system.filtersActive, system.filter1.mode, system.filter2.mode})
    stream.WriteInt32(value);
  const std::pair<const ScreenColorStage&, const ScreenBlurStage&> stages[] = {{system.filter1, system.blur1},
                                                                               {system.filter2, system.blur2}};
  for (const auto& [filter, blur] : stages) {
    for (int32_t value : filter.target) stream.WriteInt32(value);
    stream.WriteInt32(blur.target[0]);
    stream.WriteInt32(filter.left, SAVED_FIELD_COUNTER);
    stream.WriteInt32(blur.left, SAVED_FIELD_COUNTER);
  }
  for (const auto& [filter, blur] : stages) {
    for (int32_t value : filter.start) stream.WriteInt32(value);
    for (int32_t value : {blur.start[0], filter.total, blur.total}) stream.WriteInt32(value);
  }
  for (int32_t value : {system.mapUsesMask, system.choiceSpacingA, system.choiceSpacingB, system.messageLanguage})
    stream.WriteInt32(value);
  stream.WriteString32(system.systemTextLong);
  WriteTextList(stream, system.fontFaceNames);
}

bool LoadSystemState(Game_System& system, SaveStream& stream) {
  const int16_t version = stream.Version();
  // Only the live record acts on the platform and the message language; a
  // record read into a save snapshot just holds the values.
  const bool live = &system == &gSystem;
  SaveFieldReader read(stream);
  ReadFirstFields(system, read);
  ReadPartyAndSoundFields(system, read, version);
  ReadTextAndViewFields(system, read, version, live);
  if (version >= SAVE_VERSION_SCREEN_FILTERS) ReadScreenFilters(system, read);
  if (version >= SAVE_VERSION_LANGUAGE_AND_FONTS) ReadLanguageAndFonts(system, read, live);
  HoldToSystemValueLimits(system, SYSTEM_VALUES_HELD_AT_LOAD);
  HoldLoadedScreenChanges(system);
  return read.Ok();
}

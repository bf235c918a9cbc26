// The game-system record's save section. Older save versions hold fewer
// fields; the reader takes what the stream's version holds and leaves the
// rest at their current values.
#include <bit>
#include <utility>

#include "catalogue/MessageCatalogue.h"
#include "core/Game_System.h"
#include "data/Game_Database.h"
#include "data/SaveFieldReader.h"
#include "data/SaveStream.h"
#include "data/SaveVersions.h"
#include "platform/PlatformWindow.h"

namespace {

// A music or sound number in the file-slot range (the last ten data of its
// System DB type) is saved as this: the sound was played by file name.
constexpr int32_t SYSTEM_SOUND_BY_FILE_NAME = -3;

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
  for (int32_t* value : {&system.systemValue0, &system.messageWindowX, &system.messageWindowY, &system.choiceWindowX,
                         &system.choiceWindowY, &system.choiceDecideSe, &system.choiceCursorSe, &system.choiceCancelSe,
                         &system.nextChoiceCursor}) {
    read.Int32(*value);
  }
  for (int16_t* tone : {system.toneCurrent, system.toneTarget, system.toneStart}) {
    for (int channel = 0; channel < 3; ++channel) read.Int16(tone[channel]);
  }
  read.Int16(system.toneCounter);
  read.Int16(system.toneTotal);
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
    read.Text16(system.systemTextC);
    read.Text16(system.systemTextE);
    read.Text16(system.systemTextD);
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
  if (version >= SAVE_VERSION_INPUT_FLAG_A) read.Byte(system.inputFlagA);
  if (version >= SAVE_VERSION_INPUT_FLAG_B) read.Byte(system.inputFlagB);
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
    for (int32_t* value : {&blur.target, &filter.counter, &blur.counter}) read.Int32(*value);
  }
  for (const auto& [filter, blur] : stages) {
    for (int32_t& value : filter.start) read.Int32(value);
    for (int32_t* value : {&blur.start, &filter.total, &blur.total}) read.Int32(*value);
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

void Game_System::SaveState(SaveStream& stream) const {
  stream.WriteByte(reservedByte1);
  stream.WriteByte(reservedByte2);
  stream.WriteInt32(playTimeSeconds);
  stream.WriteInt32(reservedInt);
  stream.WriteInt32(SavedSoundNumber(currentBgmNumber, DB_SYSTEM_TYPE_BGM));
  stream.WriteInt32(SavedSoundNumber(currentBgsNumber, DB_SYSTEM_TYPE_BGS));
  stream.WriteInt32(std::bit_cast<int32_t>(frameFactor));
  stream.WriteInt32(frameSkipLevel);
  for (int32_t value : {systemValue0, messageWindowX, messageWindowY, choiceWindowX, choiceWindowY, choiceDecideSe,
                        choiceCursorSe, choiceCancelSe, nextChoiceCursor}) {
    stream.WriteInt32(value);
  }
  for (const int16_t* tone : {toneCurrent, toneTarget, toneStart}) {
    for (int channel = 0; channel < 3; ++channel) stream.WriteInt16(tone[channel]);
  }
  stream.WriteInt16(toneCounter);
  stream.WriteInt16(toneTotal);
  for (int16_t channel : flashColor) stream.WriteInt16(channel);
  stream.WriteInt16(flashCounter);
  stream.WriteInt16(flashTotal);
  for (int32_t value : {defaultFontSize, distantViewNumber, distantViewScrollX, distantViewScrollY, fogNumber,
                        fogScrollX, fogScrollY, fogBlendMode, fogOpacity}) {
    stream.WriteInt32(value);
  }
  stream.WriteByte(moveDuringEvents);
  stream.WriteInt16(playerShadowNumber);
  stream.WriteInt32(keyRepeatDelay);
  stream.WriteInt32(keyRepeatInterval);
  for (int16_t value : {messageCursorX, messageCursorY, textInputX, textInputY}) stream.WriteInt16(value);
  for (int32_t value : {messageTextSpeed, stringPictureTextSpeed, messageTextFlag}) stream.WriteInt32(value);
  stream.WriteByte(choiceWindowOption);
  for (int32_t value : {scrollLocked, textShadowOffset, windowMouseControl, transitionNumber, transitionFrames}) {
    stream.WriteInt32(value);
  }
  stream.WriteByte(transitionOption);
  WriteTextList(stream, savedPartyGraphics);
  stream.WriteInt32(static_cast<int32_t>(followerShadowNumbers.size()));
  for (int32_t value : followerShadowNumbers) stream.WriteInt32(value);
  for (int32_t value :
       {choiceCursorBlend, distantViewParallax, fogParallax, confirmRepeatInKeyWait, cancelRepeatInKeyWait}) {
    stream.WriteInt32(value);
  }
  for (int slot = 0; slot < KEY_SLOT_COUNT; ++slot) {
    stream.WriteInt32(keyConfig.keyboardCodes[slot]);
    stream.WriteInt32(keyConfig.padMasks[slot]);
  }
  stream.WriteInt16(followerSpacing);
  stream.WriteString16(messagePrefixText);
  stream.WriteString16(messageSuffixText);
  for (int32_t value : {frameCounter, bgmVolumePercent, bgsVolumePercent, seVolumePercent}) stream.WriteInt32(value);
  stream.WriteString16(bgmFileName);
  for (int32_t value : {bgmVolume, bgmTempo, bgmLoopValue}) stream.WriteInt32(value);
  stream.WriteString16(bgsFileName);
  for (int32_t value : {bgsVolume, bgsTempo, bgsLoopValue}) stream.WriteInt32(value);
  stream.WriteString16(systemTextA);
  stream.WriteString16(systemTextB);
  stream.WriteByte(mouseCursorShown);
  stream.WriteByte(followersFollow);
  stream.WriteString16(systemTextC);
  stream.WriteString16(systemTextE);
  stream.WriteString16(systemTextD);
  for (int32_t value : {characterDrawValue, textInputFontKind, routeOverlap, rubyFontSize, bigChipMode,
                        pictureDrawModeDefault, fontThickness, mapFloatDrawing, noTileLayersInSave, diagonalPercentX,
                        diagonalPercentY, cameraOffsetX, cameraOffsetY}) {
    stream.WriteInt32(value);
  }
  stream.WriteByte(inputFlagA);
  stream.WriteByte(inputFlagB);
  for (int32_t value : {extendedView, filtersActive, filter1.mode, filter2.mode}) stream.WriteInt32(value);
  const std::pair<const ScreenColorStage&, const ScreenBlurStage&> stages[] = {{filter1, blur1}, {filter2, blur2}};
  for (const auto& [filter, blur] : stages) {
    for (int32_t value : filter.target) stream.WriteInt32(value);
    for (int32_t value : {blur.target, filter.counter, blur.counter}) stream.WriteInt32(value);
  }
  for (const auto& [filter, blur] : stages) {
    for (int32_t value : filter.start) stream.WriteInt32(value);
    for (int32_t value : {blur.start, filter.total, blur.total}) stream.WriteInt32(value);
  }
  for (int32_t value : {mapUsesMask, choiceSpacingA, choiceSpacingB, messageLanguage}) stream.WriteInt32(value);
  stream.WriteString32(systemTextLong);
  WriteTextList(stream, fontFaceNames);
}

bool Game_System::LoadState(SaveStream& stream) {
  const int16_t version = stream.Version();
  // Only the live record acts on the platform and the message language; a
  // record read into a save snapshot just holds the values.
  const bool live = this == &gSystem;
  SaveFieldReader read(stream);
  ReadFirstFields(*this, read);
  ReadPartyAndSoundFields(*this, read, version);
  ReadTextAndViewFields(*this, read, version, live);
  if (version >= SAVE_VERSION_SCREEN_FILTERS) ReadScreenFilters(*this, read);
  if (version >= SAVE_VERSION_LANGUAGE_AND_FONTS) ReadLanguageAndFonts(*this, read, live);
  return read.Ok();
}

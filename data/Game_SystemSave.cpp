// The game-system record's save section. Older save versions hold fewer
// fields; the reader takes what the stream's version holds and leaves the
// rest at their current values.
#include <bit>

#include "catalogue/MessageCatalogue.h"
#include "core/Game_System.h"
#include "data/Game_Database.h"
#include "data/SaveFieldReader.h"
#include "data/SaveStream.h"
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
  for (int32_t value : {extendedView, filtersActive, filter1Mode, filter2Mode}) stream.WriteInt32(value);
  for (int32_t value : filter1Target) stream.WriteInt32(value);
  for (int32_t value : {blur1Target, filter1Counter, blur1Counter}) stream.WriteInt32(value);
  for (int32_t value : filter2Target) stream.WriteInt32(value);
  for (int32_t value : {blur2Target, filter2Counter, blur2Counter}) stream.WriteInt32(value);
  for (int32_t value : filter1Start) stream.WriteInt32(value);
  for (int32_t value : {blur1Start, filter1Total, blur1Total}) stream.WriteInt32(value);
  for (int32_t value : filter2Start) stream.WriteInt32(value);
  for (int32_t value : {blur2Start, filter2Total, blur2Total}) stream.WriteInt32(value);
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

  read.Byte(reservedByte1);
  read.Byte(reservedByte2);
  read.Int32(playTimeSeconds);
  read.Int32(reservedInt);
  read.Int32(currentBgmNumber);
  read.Int32(currentBgsNumber);
  // The running game keeps its own frame factor and frame-skip level.
  read.SkipInt32();
  read.SkipInt32();
  for (int32_t* value : {&systemValue0, &messageWindowX, &messageWindowY, &choiceWindowX, &choiceWindowY,
                         &choiceDecideSe, &choiceCursorSe, &choiceCancelSe, &nextChoiceCursor}) {
    read.Int32(*value);
  }
  for (int16_t* tone : {toneCurrent, toneTarget, toneStart}) {
    for (int channel = 0; channel < 3; ++channel) read.Int16(tone[channel]);
  }
  read.Int16(toneCounter);
  read.Int16(toneTotal);
  for (int16_t& channel : flashColor) read.Int16(channel);
  read.Int16(flashCounter);
  read.Int16(flashTotal);
  for (int32_t* value : {&defaultFontSize, &distantViewNumber, &distantViewScrollX, &distantViewScrollY, &fogNumber,
                         &fogScrollX, &fogScrollY, &fogBlendMode, &fogOpacity}) {
    read.Int32(*value);
  }
  read.Byte(moveDuringEvents);
  read.Int16(playerShadowNumber);
  read.Int32(keyRepeatDelay);
  read.Int32(keyRepeatInterval);
  for (int16_t* value : {&messageCursorX, &messageCursorY, &textInputX, &textInputY}) read.Int16(*value);
  for (int32_t* value : {&messageTextSpeed, &stringPictureTextSpeed, &messageTextFlag}) read.Int32(*value);
  read.Byte(choiceWindowOption);
  if (version <= 96) read.SkipInt32();
  read.Int32(scrollLocked);
  if (version >= 98) {
    read.Int32(textShadowOffset);
    read.Int32(windowMouseControl);
  }
  if (version >= 100) {
    read.Int32(transitionNumber);
    read.Int32(transitionFrames);
    read.Byte(transitionOption);
    read.List(savedPartyGraphics, &SaveFieldReader::Text32);
    read.List(followerShadowNumbers, &SaveFieldReader::Int32);
    for (int32_t* value :
         {&choiceCursorBlend, &distantViewParallax, &fogParallax, &confirmRepeatInKeyWait, &cancelRepeatInKeyWait}) {
      read.Int32(*value);
    }
  }
  if (version >= 101) {
    for (int slot = 0; slot < KEY_SLOT_COUNT; ++slot) {
      read.Int32(keyConfig.keyboardCodes[slot]);
      read.Int32(keyConfig.padMasks[slot]);
    }
  }
  if (version >= 102) read.Int16(followerSpacing);
  if (version >= 103) {
    read.Text16(messagePrefixText);
    read.Text16(messageSuffixText);
  }
  if (version >= 104) read.Int32(frameCounter);
  if (version >= 106) {
    for (int32_t* value : {&bgmVolumePercent, &bgsVolumePercent, &seVolumePercent}) read.Int32(*value);
  }
  if (version >= 108) {
    read.Text16(bgmFileName);
    for (int32_t* value : {&bgmVolume, &bgmTempo, &bgmLoopValue}) read.Int32(*value);
    read.Text16(bgsFileName);
    for (int32_t* value : {&bgsVolume, &bgsTempo, &bgsLoopValue}) read.Int32(*value);
  }
  if (version >= 109) {
    read.Text16(systemTextA);
    read.Text16(systemTextB);
    read.Byte(mouseCursorShown);
    if (read.Ok() && live) PlatformShowMouseCursor(mouseCursorShown);
  }
  if (version >= 110) read.Byte(followersFollow);
  if (version >= 119) {
    read.Text16(systemTextC);
    read.Text16(systemTextE);
    read.Text16(systemTextD);
  }
  // One field more with each of these versions.
  const struct {
    int16_t since;
    int32_t* field;
  } laterFields[] = {{121, &characterDrawValue}, {122, &textInputFontKind}, {124, &routeOverlap},
                     {126, &rubyFontSize},       {128, &bigChipMode},       {129, &pictureDrawModeDefault},
                     {129, &fontThickness},      {130, &mapFloatDrawing},   {131, &noTileLayersInSave},
                     {132, &diagonalPercentX},   {132, &diagonalPercentY},  {132, &cameraOffsetX},
                     {132, &cameraOffsetY}};
  for (const auto& later : laterFields) {
    if (version >= later.since) read.Int32(*later.field);
  }
  if (version >= 134) read.Byte(inputFlagA);
  if (version >= 136) read.Byte(inputFlagB);
  if (version >= 137) {
    for (int32_t* value : {&extendedView, &filtersActive, &filter1Mode, &filter2Mode}) read.Int32(*value);
    for (int32_t& value : filter1Target) read.Int32(value);
    for (int32_t* value : {&blur1Target, &filter1Counter, &blur1Counter}) read.Int32(*value);
    for (int32_t& value : filter2Target) read.Int32(value);
    for (int32_t* value : {&blur2Target, &filter2Counter, &blur2Counter}) read.Int32(*value);
    for (int32_t& value : filter1Start) read.Int32(value);
    for (int32_t* value : {&blur1Start, &filter1Total, &blur1Total}) read.Int32(*value);
    for (int32_t& value : filter2Start) read.Int32(value);
    for (int32_t* value : {&blur2Start, &filter2Total, &blur2Total}) read.Int32(*value);
    // Filters that were on draw through their screen from the first frame.
    if (read.Ok() && live && filtersActive == 1) EnsureFilterScreen();
  }
  if (version >= 138) {
    for (int32_t* value : {&mapUsesMask, &choiceSpacingA, &choiceSpacingB, &messageLanguage}) read.Int32(*value);
    if (read.Ok() && live && messageLanguage != -1) {
      gMessageLanguage = messageLanguage <= 0 ? MESSAGE_LANGUAGE_JAPANESE : MESSAGE_LANGUAGE_ENGLISH;
    }
    read.Text32(systemTextLong);
    read.List(fontFaceNames, &SaveFieldReader::Text32);
  }
  return read.Ok();
}

// The sound manager's shared part: the play request by kind, the per-frame
// update, what is loaded, and the reset. Music, effects, file slots and
// loading live in their own files.
#include "presentation/SoundManager.h"

#include <algorithm>

#include "core/DataVersions.h"
#include "core/GameSettings.h"
#include "data/Game_BasicData.h"
#include "platform/Saturating.h"
#include "presentation/SoundManagerParts.h"

SoundManager gSoundManager;

using namespace sound_parts;

bool SoundManager::SoundOn(int32_t kind) const {
  const int32_t setting = gGameSettings.SEandBGM;
  if (kind == SOUND_KIND_SE) return setting == 1 || setting == 3;
  return setting == 2 || setting == 3;
}

bool SoundManager::IsFileSlot(int32_t kind, int32_t number) const {
  return number >= gSceneState.fileSounds.firstSlot[kind];
}

int32_t SoundManager::PlatformVolume(int32_t percent) const {
  return std::max(0, SaturateToInt32(percent * volumeFactor));
}

int32_t SoundManager::HandleOfNumber(int32_t kind, int32_t number) const {
  if (kind < 0 || kind > 2) return 0;
  const auto found = handlesByNumber[kind].find(number);
  return found == handlesByNumber[kind].end() ? 0 : found->second;
}

void SoundManager::SetHandleOfNumber(int32_t kind, int32_t number, int32_t handle) {
  if (kind < 0 || kind > 2) return;
  if (handle == 0) {
    handlesByNumber[kind].erase(number);
  } else {
    handlesByNumber[kind][number] = handle;
  }
}

int32_t SoundManager::CountLoaded() const {
  int32_t count = 0;
  for (const auto& numbers : handlesByNumber) {
    for (const auto& [number, handle] : numbers) count += handle != 0 ? 1 : 0;
  }
  return count;
}

void SoundManager::Play(int32_t kind, int32_t number, int32_t fadeOrDelay, int32_t startPosition, int32_t group) {
  if (kind < SOUND_KIND_BGM || kind > SOUND_KIND_SE) return;
  // 65535 is the packed form of a stop; known as the current music it would
  // read as a piece.
  if (number == STOP_NUMBER_WORD) number = SOUND_STOP;
  if (!SoundOn(kind)) {
    // The request is remembered, so that the music is known when sound is on.
    if (kind == SOUND_KIND_BGM && number > -2) gSystem.currentBgmNumber = number;
    if (kind == SOUND_KIND_BGS) gSystem.currentBgsNumber = std::max(number, SOUND_STOP);
    return;
  }
  if (!databaseSoundsPrepared) PrepareDatabaseSounds();
  const int32_t fade = std::max(fadeOrDelay, 0);
  if (kind == SOUND_KIND_BGM) PlayBgm(number, fade, startPosition);
  if (kind == SOUND_KIND_BGS) PlayBgs(number, fade, startPosition);
  if (kind == SOUND_KIND_SE) PlaySe(number, fadeOrDelay, group);
}

void SoundManager::UpdateFrame() {
  volumeFactor = gBasicData.DataVersion() < DATA_VERSION_2_11 ? OLDER_VOLUME_FACTOR : NEWER_VOLUME_FACTOR;
  UpdateMusicFade(SOUND_KIND_BGM);
  UpdateMusicFade(SOUND_KIND_BGS);
  UpdateEffects();
}

void SoundManager::ClearPlayingLists() {
  seHandles.clear();
  seDelays.clear();
  seGroups.clear();
}

void SoundManager::ResizeTables() {
  const int32_t count = std::max(gSystemDatabase.GetDataCount(TypeOf(SOUND_KIND_BGM)), 0);
  bgmKinds.assign(static_cast<size_t>(count + BGM_KIND_MARGIN), BGM_WAVE);
  volumeFactor = NEWER_VOLUME_FACTOR;
}

void SoundManager::Reset() {
  ResizeTables();
  ReleaseAll(true);
  *this = SoundManager();
}

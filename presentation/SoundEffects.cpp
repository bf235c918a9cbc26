// Sound effects: the voices that play them, their delays and groups.
#include "presentation/SoundManager.h"

#include <algorithm>

#include "core/Globals.h"
#include "presentation/SoundManagerParts.h"

using namespace sound_parts;

// Sound effects wait in three parallel lists (handle, delay in frames, group) that PlaySe appends
// to, UpdateEffects advances once a frame and StopAll trims; one index names one effect in all
// three, so every push or erase touches all three together. A handle of -1 marks a delayed stop,
// and an effect with a nonzero group plays on a duplicate handle that is deleted with its entry.
// Here, negative numbers and entries whose file item is empty play nothing, and group -1 also gets
// a duplicate.
void SoundManager::PlayByDatabaseNumber(int32_t number) {
  if (number < 0) return;
  if (!ItemText(SOUND_KIND_SE, number, ITEM_FILE).empty()) Play(SOUND_KIND_SE, number, 0, 0, -1);
}

void SoundManager::PlaySe(int32_t number, int32_t delay, int32_t group) {
  // A zero SE volume drops every request, stops included.
  if (gSystem.seVolumePercent <= 0) return;
  if (number >= 0) Preload(SOUND_KIND_SE, number);
  if (number == SOUND_STOP) {
    if (delay == 0) {
      StopAll(group);
    } else {
      seHandles.push_back(-1);
      seDelays.push_back(delay);
      seGroups.push_back(group);
    }
    return;
  }
  const int32_t entryHandle = HandleOfNumber(SOUND_KIND_SE, number);
  if (entryHandle == 0) return;
  // A duplicate lets a grouped effect overlap other plays of the same entry and be deleted on its
  // own.
  const int32_t handle = group != 0 ? PlatformDuplicateSound(entryHandle, 1) : entryHandle;
  if (handle <= 0) return;
  seHandles.push_back(handle);
  seDelays.push_back(delay);
  seGroups.push_back(group);
  const int32_t entryVolume = ItemNumber(SOUND_KIND_SE, number, ITEM_VOLUME);
  // Entry volume 0 means the system percent as it is; otherwise the two are multiplied and the
  // result kept at least 1, e.g. 50 at 80% gives 40, and 1 at 50% gives 0, held at 1.
  const int32_t percent =
      entryVolume == 0 ? gSystem.seVolumePercent : std::max(1, PercentOf(entryVolume, gSystem.seVolumePercent));
  PlatformSetSoundVolume(handle, PlatformVolume(percent));
  const int32_t entryTempo = ItemNumber(SOUND_KIND_SE, number, ITEM_TEMPO);
  // Tempo 0 passes -1; otherwise the loaded entry's base frequency is scaled, e.g. 44100 at 150
  // gives 66150.
  PlatformSetSoundFrequency(handle, entryTempo == 0 ? -1 : PercentOf(baseFrequency[entryHandle], entryTempo));
}

void SoundManager::UpdateEffects() {
  size_t i = 0;
  while (i < seHandles.size()) {
    const int32_t handle = seHandles[i];
    const bool ended = handle != -1 && PlatformIsSoundPlaying(handle) < 1;
    if (ended) PlatformStopSound(handle);
    if (seDelays[i] == 0) {
      if (handle == -1) {
        // StopAll erases entries, so the loop cannot go on over the changed lists.
        StopAll(seGroups[i]);
        return;
      }
      PlatformPlaySound(handle, PLAY_TYPE_BACK, true);
    } else if (seDelays[i] < 0 && ended) {
      // A sound that another entry still waits to play stays loaded.
      if (std::count(seHandles.begin(), seHandles.end(), handle) == 1) ReleaseHandle(SOUND_KIND_SE, handle);
      // A duplicate belongs to this entry alone; it goes with it, so that
      // finished effects never pile up.
      if (seGroups[i] != 0) PlatformDeleteSound(handle);
      seHandles.erase(seHandles.begin() + static_cast<std::ptrdiff_t>(i));
      seDelays.erase(seDelays.begin() + static_cast<std::ptrdiff_t>(i));
      seGroups.erase(seGroups.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    // Delay 5 with 2 ticks a frame reads 3, 1, 0 and plays on the fourth update; after playing it
    // rests at -1 until the sound ends.
    seDelays[i] = seDelays[i] <= 0 ? -1 : std::max(0, seDelays[i] - gFrameTicks);
    ++i;
  }
}

void SoundManager::StopAll(int32_t group) {
  for (size_t i = 0; i < seHandles.size();) {
    if (group != -1 && seGroups[i] != group) {
      ++i;
      continue;
    }
    const int32_t handle = seHandles[i];
    if (handle != -1) {
      PlatformStopSound(handle);
      if (seGroups[i] != 0) PlatformDeleteSound(handle);
    }
    seHandles.erase(seHandles.begin() + static_cast<std::ptrdiff_t>(i));
    seDelays.erase(seDelays.begin() + static_cast<std::ptrdiff_t>(i));
    seGroups.erase(seGroups.begin() + static_cast<std::ptrdiff_t>(i));
  }
  // Only a stop of group 0 or of all groups also stops the numbered handles and the displaced
  // ones.
  if (group != 0 && group != -1) return;
  for (const auto& [number, handle] : handlesByNumber[SOUND_KIND_SE]) PlatformStopSound(handle);
  // A displaced effect is held by no slot; once stopped it is let go.
  for (const int32_t handle : displacedSeHandles) {
    PlatformStopSound(handle);
    PlatformDeleteSound(handle);
  }
  displacedSeHandles.clear();
}

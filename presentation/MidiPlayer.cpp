/*
 * Forwards each player call to the platform's synthesizer, but only when a check that it is loaded
 * passes. That check is asked afresh on every call. The platform's status and song records are
 * copied into the caller's fixed-size byte buffers, and GetMidiPlayer hands out one player made on
 * its first call.
 */
#include "presentation/MidiPlayer.h"

#include <cstring>

#include "core/Globals.h"
#include "platform/PlatformMidi.h"

namespace {

// memcpy writes the int32 in the machine's byte order at any offset, with no alignment needed.
void PutInt32(uint8_t* buffer, int offset, int32_t value) { std::memcpy(buffer + offset, &value, sizeof value); }

bool Loaded() { return PlatformMidiIsLoaded(); }

}  // namespace

MidiPlayer& GetMidiPlayer() {
  static MidiPlayer player;
  return player;
}

int32_t MidiPlayer::Load() { return PlatformMidiLoad(gGameFolder); }

bool MidiPlayer::IsLoaded() const { return Loaded(); }

int32_t MidiPlayer::OpenDevice(int32_t /*device: one synthesizer serves every device number*/) {
  return Loaded() ? 0 : MIDI_PLAYER_MISSING;
}

int32_t MidiPlayer::Play(int32_t listIndex, int32_t position, int32_t keyShift) {
  if (!Loaded()) return MIDI_PLAYER_MISSING;
  const int32_t result = PlatformMidiPlay(listIndex, position, keyShift);
  // The first song starts the synthesizer; when it cannot, MIDI is missing.
  return Loaded() ? result : MIDI_PLAYER_MISSING;
}

void MidiPlayer::Stop() {
  if (Loaded()) PlatformMidiStop();
}

void MidiPlayer::Pause() {
  if (Loaded()) PlatformMidiPause();
}

void MidiPlayer::Restart() {
  if (Loaded()) PlatformMidiRestart();
}

int32_t MidiPlayer::SetMasterTempo(float tempo) {
  if (!Loaded()) return MIDI_PLAYER_MISSING;
  // The tempo is passed on unchecked, and 0 is returned whatever the platform does with it.
  PlatformMidiSetTempo(tempo);
  return 0;
}

void MidiPlayer::SetMasterVolume(int32_t volume) {
  if (Loaded()) PlatformMidiSetMasterVolume(volume);
}

void MidiPlayer::GetPlayerStatus(uint8_t* buffer) {
  // When the synthesizer is not loaded the buffer is left as it was, not zeroed.
  if (!Loaded()) return;
  const PlatformMidiStatus status = PlatformMidiGetStatus();
  // Zeroing all 20 bytes first leaves bytes 16 to 19 at 0.
  std::memset(buffer, 0, MIDI_STATUS_BYTES);
  PutInt32(buffer, 0, status.state);
  PutInt32(buffer, 4, status.tick);
  PutInt32(buffer, 8, status.positionMs);
  PutInt32(buffer, 12, status.loopCount);
}

int32_t MidiPlayer::AddListFromMemory(const void* bytes, size_t size, int32_t listIndex) {
  if (!Loaded()) return MIDI_PLAYER_MISSING;
  return PlatformMidiAddSong(listIndex, bytes, size);
}

void MidiPlayer::DeleteListItem(int32_t listIndex) {
  if (Loaded()) PlatformMidiDeleteSong(listIndex);
}

void MidiPlayer::ClearList() {
  if (Loaded()) PlatformMidiClearSongs();
}

int32_t MidiPlayer::GetSmfInformation(uint8_t* buffer, int32_t listIndex) {
  if (!Loaded()) return MIDI_PLAYER_MISSING;
  PlatformMidiSongInfo info;
  // 1 when the platform has no song at that list number; the buffer is then left untouched.
  if (!PlatformMidiGetSongInfo(listIndex, &info)) return 1;
  // Only bytes 0 to 15 are filled; the other 20 of the 36 stay 0.
  std::memset(buffer, 0, MIDI_SONG_INFO_BYTES);
  PutInt32(buffer, 0, info.format);
  PutInt32(buffer, 4, info.lengthMs);
  PutInt32(buffer, 8, info.totalTicks);
  PutInt32(buffer, 12, info.division);
  return 0;
}

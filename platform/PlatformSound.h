#pragma once
// Sound: one audio device and our own mixer. A sound is a handle to decoded
// PCM (effects) or to the compressed bytes of a file decoded while it plays
// (music); each sound has a few voices, so that one effect can overlap
// itself. Files are recognised by their content (WAV, Ogg Vorbis, Ogg Opus,
// MP3). Every operation runs on the main thread; the mixer itself runs in the
// device's callback and shares the sounds' state under a lock.
//
// Vocabulary:
//   frame   one sample of every channel at a sound's own rate
//   volume  0..255 on the game's scale; the curve makes it an amplitude
//   voice   one playing instance of a sound's data
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// ---- Settings ----------------------------------------------------------------

// The older volume curve (amplitude (v/255)^0.5) instead of the newer one
// ((v/255)^2.5). Both give silence at 0 and full amplitude from 255 up.
void PlatformSetVolumeCurveCompat(int32_t older);
// The gain a volume gives under the curve in force.
float PlatformVolumeToGain(int32_t volume);

enum PlatformSoundLoadMode : int32_t {
  SOUND_LOAD_DECODE_WHOLE = 0,     // decoded to PCM at load (effects)
  SOUND_LOAD_KEEP_COMPRESSED = 2,  // decoded while playing (music)
};
// How the next loads keep their data.
void PlatformSetSoundLoadMode(int32_t mode);
// Accepted for the caller's order of calls; loads always convert to the
// mixer's sample format.
void PlatformSetSoundLoadConvert(int32_t convert);

// ---- Sounds --------------------------------------------------------------------

// Loads a sound from the bytes of a whole file (copied). voices: how many
// overlapping plays it allows (at least 1). A handle, or -1 when the bytes
// are no sound this mixer can decode.
int32_t PlatformLoadSound(const void* bytes, size_t size, int32_t voices = 3, int32_t unused = -1);
// A sound sharing the data of handle, with voices of its own. -1 on failure.
int32_t PlatformDuplicateSound(int32_t handle, int32_t voices = 1);
// Loads a file through the file-access table only to ask for its length:
// a MIDI file (read by its header) or any sound. A handle, or -1.
int32_t PlatformLoadMusic(const std::string& path);
int32_t PlatformDeleteSound(int32_t handle);  // 0, or -1 for a handle that is not live
// Deletes every sound. Harmless before the device is open.
void PlatformDeleteAllSounds(int32_t unused = 0);
int32_t PlatformCountSounds();

enum PlatformPlayType : int32_t {
  PLAY_TYPE_BACK = 1,  // plays once in the background
  PLAY_TYPE_LOOP = 3,  // plays in the background and loops
};
// Starts the sound on its next voice (round-robin). With fromStart the voice
// starts at the beginning; without it a sound whose voice is playing goes
// on, and a stopped one continues from the position set last.
int32_t PlatformPlaySound(int32_t handle, int32_t playType, bool fromStart = true);
int32_t PlatformStopSound(int32_t handle);  // every voice
// 1 while any voice plays, 0 when none does, -1 for a bad handle.
int32_t PlatformIsSoundPlaying(int32_t handle);

int32_t PlatformSetSoundVolume(int32_t handle, int32_t volume);  // 0..255, more is full
// Playback frequency in Hz (speed and pitch together); -1 is the sound's own.
int32_t PlatformSetSoundFrequency(int32_t handle, int32_t frequency);
int32_t PlatformGetSoundFrequency(int32_t handle);  // the file's own rate, -1 for a bad handle
// Loop points: a looping voice goes from the frame before the end back to
// the start frame, exactly. An end of 0 is the end of the file.
int32_t PlatformSetSoundLoopStart(int32_t handle, int64_t milliseconds);
int32_t PlatformSetSoundLoopStartSamples(int32_t handle, int64_t frames);
int32_t PlatformSetSoundLoopEndSamples(int32_t handle, int64_t frames);
// Where the next play without fromStart begins (and where a playing voice
// jumps to), in milliseconds.
int32_t PlatformSetSoundPosition(int32_t handle, int64_t milliseconds);
// The play position of the most recently started voice, in milliseconds
// (inside the loop after it wrapped); -1 for a bad handle.
int64_t PlatformGetSoundPosition(int32_t handle);
// The length in milliseconds; -1 for a bad handle or an unknown length.
int64_t PlatformGetSoundLength(int32_t handle);

// ---- Streamed voices (movie audio) ----------------------------------------------

// A voice whose samples come from the caller: the mixer calls fill from the
// audio thread with room for frames stereo float frames at rate (the rate the
// voice was opened with) and mixes what it returns; fewer frames than asked
// is silence for the rest. fill must not call back into this interface.
using PlatformStreamFill = int32_t (*)(void* user, float* stereo, int32_t frames);
// A voice id (positive), or -1. The voice starts paused.
int32_t PlatformOpenStreamVoice(int32_t rate, PlatformStreamFill fill, void* user);
void PlatformSetStreamVoicePaused(int32_t voice, bool paused);
void PlatformSetStreamVoiceGain(int32_t voice, float gain);  // linear, 1 = unchanged
// After it returns, fill is never called again for this voice.
void PlatformCloseStreamVoice(int32_t voice);

// ---- Device and tests ------------------------------------------------------------

// Opens the audio device (once; PlatformEnd closes it). Without a device the
// mixer still runs for PlatformMixerRender. The device's rate, or 0 when no
// device opened.
int32_t PlatformOpenAudio();
// Keeps the device from playing (the game inactive, not running in the
// background) or lets it play again.
void PlatformPauseAudio(bool paused);
// The mixer's output rate: the device's once it is open, else 48000.
int32_t PlatformMixerRate();
// Test hook: mixes the next frames stereo frames into out (interleaved
// left, right), as the device would have played them.
void PlatformMixerRender(float* out, int32_t frames);
// Test hook: with the environment variable GAME_TEST_AUDIO=FILE the device
// is not opened; every flipped frame mixes 1/60 s and the whole output is
// written to FILE as a 16-bit stereo WAV when the platform ends.
void PlatformRenderTestAudioFrame();

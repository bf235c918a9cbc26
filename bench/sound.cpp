// The mixer's cost: one second of audio at 48 kHz with 32 playing voices
// (8 streamed Ogg Vorbis pieces, 24 decoded effects, each at its own tempo)
// and one MIDI song through the synthesizer, rendered in device-sized
// blocks. "audio_share" is render time over audio time: the share of one
// core the mixer takes while the game plays.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "platform/PlatformMidi.h"
#include "platform/PlatformSound.h"
#include "tools/fixture/SoundWriter.h"

namespace {

constexpr int32_t RATE = 48000;
constexpr int32_t BLOCK = 1024;

struct Scene {
  bool midi = false;
};

Scene PlayThirtyTwoVoicesAndASong() {
  PlatformDeleteAllSounds(0);
  const auto ogg = fixture::MakeOggVorbis(fixture::SineSignal(220.0, 6.0, 0.05, 44100, 2));
  const auto wav = fixture::MakeWav(fixture::SineSignal(660.0, 2.0, 0.02, 44100, 2));
  for (int32_t i = 0; i < 8; ++i) {
    PlatformSetSoundLoadMode(SOUND_LOAD_KEEP_COMPRESSED);
    const int32_t music = PlatformLoadSound(ogg.data(), ogg.size(), 1);
    PlatformSetSoundLoopStartSamples(music, 1000 * (i + 1));
    PlatformSetSoundFrequency(music, 44100 + 500 * i);
    PlatformSetSoundVolume(music, 200);
    PlatformPlaySound(music, PLAY_TYPE_LOOP);
  }
  PlatformSetSoundLoadMode(SOUND_LOAD_DECODE_WHOLE);
  const int32_t effect = PlatformLoadSound(wav.data(), wav.size(), 3);
  for (int32_t i = 0; i < 8; ++i) {
    const int32_t copy = PlatformDuplicateSound(effect, 3);
    PlatformSetSoundFrequency(copy, 40000 + 1000 * i);
    PlatformSetSoundVolume(copy, 180);
    for (int32_t voice = 0; voice < 3; ++voice) PlatformPlaySound(copy, PLAY_TYPE_LOOP);
  }
  Scene scene;
  if (PlatformMidiLoad("") == 0) {
    // A light tune of the kind games play: piano chords, a bass line and a
    // flute melody in eighth notes, at 120 beats a minute.
    fixture::MidiSong song;
    song.program = 0;
    song.channelPrograms = {{1, 32}, {2, 73}};
    for (int32_t beat = 0; beat < 32; ++beat) {
      const int32_t root = 60 + (beat / 4) % 4 * 2;
      for (const int32_t key : {root, root + 4, root + 7}) song.notes.push_back({beat * 480, 480, key, 80, 0});
      song.notes.push_back({beat * 480, 480, root - 24, 90, 1});
      song.notes.push_back({beat * 480, 240, root + 12 + beat % 3 * 2, 90, 2});
      song.notes.push_back({beat * 480 + 240, 240, root + 14 - beat % 2 * 3, 90, 2});
    }
    const auto bytes = fixture::MakeMidi(song);
    PlatformMidiAddSong(1, bytes.data(), bytes.size());
    PlatformMidiSetMasterVolume(-12);
    scene.midi = PlatformMidiPlay(1, 0, 0) == 0;
  }
  return scene;
}

void BM_MixSecond(benchmark::State& state) {
  const Scene scene = PlayThirtyTwoVoicesAndASong();
  std::vector<float> out(2 * BLOCK);
  double seconds = 0.0;
  int64_t rendered = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    for (int32_t done = 0; done < RATE; done += BLOCK) PlatformMixerRender(out.data(), std::min(BLOCK, RATE - done));
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ++rendered;
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["audio_share"] = seconds / static_cast<double>(rendered);
  state.counters["midi"] = scene.midi ? 1 : 0;
  PlatformMidiUnload();
  PlatformDeleteAllSounds(0);
}
BENCHMARK(BM_MixSecond)->Unit(benchmark::kMillisecond);

}  // namespace

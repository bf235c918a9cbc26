#pragma once
// A synth set up as the game sets up its own, playing one song straight
// through FluidSynth, for comparing renders sample for sample.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/sound/MidiLibrary.h"
#include "platform/sound/MidiVoices.h"
#include "platform/sound/SoundFontSubset.h"

namespace sound_test {

inline constexpr int32_t SONG_RENDER_RATE = 48000;

class SongRender {
 public:
  // voices: the synthesizer's polyphony; growVoices: notes make room as the
  // game's own synthesizer does.
  explicit SongRender(const MidiLibrary& fluid, int voices = platform_sound::MIDI_MAX_VOICES, bool growVoices = false)
      : fluid_(fluid), growVoices_(growVoices) {
    settings_ = fluid.new_fluid_settings();
    fluid.fluid_settings_setnum(settings_, "synth.sample-rate", SONG_RENDER_RATE);
    fluid.fluid_settings_setstr(settings_, "player.timing-source", "sample");
    fluid.fluid_settings_setint(settings_, "synth.threadsafe-api", 0);
    fluid.fluid_settings_setint(settings_, "synth.chorus.active", 0);
    fluid.fluid_settings_setint(settings_, "synth.dynamic-sample-loading", 1);
    fluid.fluid_settings_setint(settings_, "synth.polyphony", voices);
    synth_ = fluid.new_fluid_synth(settings_);
    platform_sound::AddSoundFontSubsetLoader(fluid, settings_, synth_);
  }
  ~SongRender() {
    if (player_ != nullptr) fluid_.delete_fluid_player(player_);
    fluid_.delete_fluid_synth(synth_);
    fluid_.delete_fluid_settings(settings_);
  }
  SongRender(const SongRender&) = delete;
  SongRender& operator=(const SongRender&) = delete;

  bool Load(const std::string& name) { return fluid_.fluid_synth_sfload(synth_, name.c_str(), 1) != FLUID_FAILED; }

  // Interleaved stereo of the song's first frames.
  std::vector<float> Play(const std::vector<uint8_t>& midi, int32_t frames) {
    player_ = fluid_.new_fluid_player(synth_);
    if (growVoices_) fluid_.fluid_player_set_playback_callback(player_, MakeRoomThenPlay, this);
    fluid_.fluid_player_add_mem(player_, midi.data(), midi.size());
    fluid_.fluid_player_play(player_);
    std::vector<float> out(static_cast<size_t>(frames) * 2);
    for (int32_t at = 0; at < frames; at += BLOCK) {
      const int32_t count = std::min(BLOCK, frames - at);
      float* block = out.data() + static_cast<size_t>(at) * 2;
      fluid_.fluid_synth_write_float(synth_, count, block, 0, 2, block, 1, 2);
    }
    return out;
  }

  int Voices() const { return fluid_.fluid_synth_get_polyphony(synth_); }

 private:
  static constexpr int32_t BLOCK = 512;

  static int MakeRoomThenPlay(void* data, fluid_midi_event_t* event) {
    auto& render = *static_cast<SongRender*>(data);
    const MidiLibrary& fluid = render.fluid_;
    if (fluid.fluid_midi_event_get_type(event) == 0x90 && fluid.fluid_midi_event_get_velocity(event) > 0) {
      platform_sound::MakeRoomForNote(fluid, render.synth_);
    }
    return fluid.fluid_synth_handle_midi_event(render.synth_, event);
  }

  const MidiLibrary& fluid_;
  bool growVoices_;
  fluid_settings_t* settings_ = nullptr;
  fluid_synth_t* synth_ = nullptr;
  fluid_player_t* player_ = nullptr;
};

}  // namespace sound_test

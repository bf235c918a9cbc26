// MIDI music through FluidSynth with a General MIDI SoundFont. The synth has
// no audio driver of its own: the mixer renders it in its callback, and the
// song player is timed by the rendered samples, so offline rendering in
// tests plays the song as the device would.
//
// Loading only checks that the library's file is there and chooses the
// SoundFonts to try, each a file with a SoundFont's header; the library is
// opened and the synth made (its SoundFont read) when a song first plays, so
// a game that never plays MIDI never holds them. When that fails MIDI is
// unavailable from then on, as if nothing had loaded.
//
// The song player plays a song once and loads it again at its end only when
// the song reached a tick past its start: a song it cannot read is tried
// once, and one of no length once a round. Until a song reaches a tick the
// mixer's callback renders the synthesizer a block at a time and looks at the
// player between blocks, so its work stays in step with the samples asked for
// and the mixer's lock is never held long. The game's queries read what the
// player publishes.
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <map>

#include "platform/PlatformFile.h"
#include "platform/PlatformMidi.h"
#include "platform/PlatformSound.h"
#include "platform/PlatformTest.h"
#include "platform/Saturating.h"
#include "platform/sound/MidiLibrary.h"
#include "platform/sound/MidiSongs.h"
#include "platform/sound/MidiVoices.h"
#include "platform/sound/Mixer.h"
#include "platform/sound/SoundFontSubset.h"

using namespace platform_sound;

namespace {

constexpr int32_t DRUM_CHANNEL = 9;
constexpr int32_t SILENT_VOLUME = -127;
constexpr double BASE_GAIN = 1.0;
constexpr double DECIBELS_PER_STEP = 0.5;
constexpr int32_t MAX_KEY_SHIFT = 24;
constexpr int32_t QUIET_SECONDS_BEFORE_REST = 3;
// The synthesizer's own block: the player moves on once a block at most.
constexpr int32_t SYNTH_BLOCK_FRAMES = 64;
constexpr int32_t STATE_STOPPED = 0;
constexpr int32_t STATE_PLAYING = 1;
constexpr int32_t STATE_PAUSED = 2;

const char* const SYSTEM_SOUNDFONTS[] = {
    "/usr/share/sounds/sf2/FluidR3_GM.sf2",
    "/usr/share/sounds/sf2/TimGM6mb.sf2",
    "/usr/share/sounds/sf2/default-GM.sf2",
};

// The SoundFont in the synth: a subset for the programs the songs played so
// far select, or the whole file.
struct LoadedSoundFont {
  int id = FLUID_FAILED;
  std::string path;
  MidiPrograms programs;                          // every one for the whole file
  std::shared_ptr<const SoundFontSubset> subset;  // null for the whole file
};

struct Song {
  std::vector<uint8_t> bytes;
  MidiFileInfo info;
};

// The song list, the SoundFonts and the player's song are the main thread's
// own, changed under the mixer's lock; the state, tick and loop count are
// also changed by the render and read by the main thread without the lock.
struct MidiState {
  std::vector<std::string> soundFonts;  // to try in turn; none when MIDI is unavailable
  const MidiLibrary* fluid = nullptr;   // set with the synth
  fluid_settings_t* settings = nullptr;
  fluid_synth_t* synth = nullptr;
  fluid_player_t* player = nullptr;
  LoadedSoundFont soundFont;
  std::map<int32_t, Song> songs;
  int32_t playing = -1;  // list index of the player's song
  int32_t keyShift = 0;
  std::atomic<int32_t> state = STATE_STOPPED;
  std::atomic<int32_t> loopCount = 0;
  std::atomic<int32_t> lastTick = 0;
  bool ticked = false;  // since the player last started
  int32_t quietFrames = 0;
  double tempo = 1.0;
  double gain = BASE_GAIN;
  std::vector<float> left;
  std::vector<float> right;
};

MidiState gMidi;

using Guard = std::lock_guard<std::mutex>;

// Notes pass through with their keys shifted (not on the drum channel);
// the file's own events are never changed, so a loop plays them alike.
int HandleEvent(void* /*data*/, fluid_midi_event_t* event) {
  fluid_synth_t* synth = gMidi.synth;
  const int type = gMidi.fluid->fluid_midi_event_get_type(event);
  const int channel = gMidi.fluid->fluid_midi_event_get_channel(event);
  if (type == 0x90 && gMidi.fluid->fluid_midi_event_get_velocity(event) > 0) MakeRoomForNote(*gMidi.fluid, synth);
  if (gMidi.keyShift != 0 && channel != DRUM_CHANNEL && (type == 0x80 || type == 0x90 || type == 0xA0)) {
    const int key = std::clamp(gMidi.fluid->fluid_midi_event_get_key(event) + gMidi.keyShift, 0, 127);
    const int value = gMidi.fluid->fluid_midi_event_get_velocity(event);
    if (type == 0x80) return gMidi.fluid->fluid_synth_noteoff(synth, channel, key);
    if (type == 0x90) return gMidi.fluid->fluid_synth_noteon(synth, channel, key, value);
    return gMidi.fluid->fluid_synth_key_pressure(synth, channel, key, value);
  }
  return gMidi.fluid->fluid_synth_handle_midi_event(synth, event);
}

// A round the player ended by itself (the song could not be loaded again)
// starts over when it reached a tick; one that reached none stops the song.
void KeepSongGoing() {
  if (gMidi.state != STATE_PLAYING || gMidi.fluid->fluid_player_get_status(gMidi.player) != FLUID_PLAYER_DONE) return;
  if (!gMidi.ticked) {
    gMidi.state = STATE_STOPPED;
    return;
  }
  gMidi.ticked = false;
  gMidi.fluid->fluid_player_play(gMidi.player);
}

void Render(float* out, int32_t frames, int32_t rate) {
  if (gMidi.synth == nullptr) return;
  // Without a song and with every note faded the synthesizer only renders
  // silence; after the reverb's tail it rests until the next song.
  if (gMidi.state != STATE_PLAYING && gMidi.fluid->fluid_synth_get_active_voice_count(gMidi.synth) == 0) {
    if (gMidi.quietFrames > rate * QUIET_SECONDS_BEFORE_REST) return;
    gMidi.quietFrames += frames;
  } else {
    gMidi.quietFrames = 0;
  }
  gMidi.left.resize(static_cast<size_t>(frames));
  gMidi.right.resize(static_cast<size_t>(frames));
  // Until the song reaches a tick the player may be loading it: the blocks
  // go one at a time, the player looked at between them. A song that plays
  // renders at once (a block at a time costs the synthesizer thrice).
  for (int32_t at = 0; at < frames;) {
    KeepSongGoing();
    const bool settled = gMidi.ticked || gMidi.state != STATE_PLAYING;
    const int32_t count = settled ? frames - at : std::min(SYNTH_BLOCK_FRAMES, frames - at);
    gMidi.fluid->fluid_synth_write_float(gMidi.synth, count, gMidi.left.data() + at, 0, 1, gMidi.right.data() + at, 0,
                                         1);
    at += count;
  }
  for (int32_t i = 0; i < frames; ++i) {
    out[2 * i] += gMidi.left[static_cast<size_t>(i)];
    out[2 * i + 1] += gMidi.right[static_cast<size_t>(i)];
  }
}

// Called for every tick the player passes; a tick below the last one is the
// song starting over. A tick past the start grants the song one more round.
int FollowTicks(void* player, int tick) {
  gMidi.ticked = true;
  if (tick < gMidi.lastTick) ++gMidi.loopCount;
  gMidi.lastTick = tick;
  if (tick > 0) gMidi.fluid->fluid_player_set_loop(static_cast<fluid_player_t*>(player), 1);
  return FLUID_OK;
}

void SilenceLibraryLog(const MidiLibrary& fluid) {
  for (int level : {FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
    fluid.fluid_set_log_function(level, nullptr, nullptr);
}

bool EndsWithSf2(const std::string& name) {
  return name.size() > 4 && PlatformStrCompareNoCase(std::string_view(name).substr(name.size() - 4), ".sf2") == 0;
}

// A RIFF file of the form "sfbk": tells a SoundFont from a damaged or
// foreign file without reading more than its first bytes.
bool StartsAsSoundFont(const std::string& path) {
  const int file = PlatformOpenReadDescriptor(path);
  if (file < 0) return false;
  char head[12];
  const bool read = pread(file, head, sizeof head, 0) == static_cast<ssize_t>(sizeof head);
  close(file);
  return read && std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "sfbk", 4) == 0;
}

std::vector<std::string> SoundFontCandidates(const std::string& gameFolder) {
  const std::string& forced = PlatformGetTestSettings().soundFontPath;
  if (forced == "none") return {};
  if (!forced.empty()) return {forced};
  std::vector<std::string> candidates;
  for (const std::string& name : PlatformListFolder(gameFolder.empty() ? "." : gameFolder)) {
    if (EndsWithSf2(name)) candidates.push_back((gameFolder.empty() ? "./" : gameFolder) + name);
  }
  for (const char* path : SYSTEM_SOUNDFONTS) candidates.emplace_back(path);
  return candidates;
}

void DeletePlayerLocked() {
  if (gMidi.player != nullptr) {
    gMidi.fluid->fluid_player_stop(gMidi.player);
    gMidi.fluid->delete_fluid_player(gMidi.player);
    gMidi.player = nullptr;
  }
  if (gMidi.synth != nullptr) gMidi.fluid->fluid_synth_all_sounds_off(gMidi.synth, -1);
  gMidi.playing = -1;
  gMidi.state = STATE_STOPPED;
  gMidi.loopCount = 0;
  gMidi.lastTick = 0;
}

void DeleteSynthLocked() {
  DeletePlayerLocked();
  if (gMidi.synth != nullptr) gMidi.fluid->delete_fluid_synth(gMidi.synth);
  if (gMidi.settings != nullptr) gMidi.fluid->delete_fluid_settings(gMidi.settings);
  if (!gMidi.soundFont.path.empty()) ServeSoundFontSubset(NameSoundFontSubset(gMidi.soundFont.path), nullptr);
  gMidi.synth = nullptr;
  gMidi.settings = nullptr;
  gMidi.soundFont = {};
}

// Loads the subset made for programs, or the whole file at path when there
// is none or FluidSynth refuses it.
LoadedSoundFont LoadSoundFont(const MidiLibrary& fluid, fluid_synth_t* synth, const std::string& path,
                              const MidiPrograms& programs, std::shared_ptr<const SoundFontSubset> subset,
                              int resetPresets) {
  LoadedSoundFont loaded{FLUID_FAILED, path, programs, subset};
  if (subset) {
    const std::string name = NameSoundFontSubset(path);
    ServeSoundFontSubset(name, std::move(subset));
    loaded.id = fluid.fluid_synth_sfload(synth, name.c_str(), resetPresets);
    if (loaded.id != FLUID_FAILED) return loaded;
    ServeSoundFontSubset(name, nullptr);
    loaded.subset = nullptr;
  }
  loaded.programs.set();
  // FluidSynth opens the file by the name of a descriptor already checked, so
  // a pipe or a link put in its place since is never opened.
  const int descriptor = PlatformOpenReadDescriptor(path);
  if (descriptor < 0) return loaded;
  loaded.id = fluid.fluid_synth_sfload(synth, PlatformDescriptorPath(descriptor).c_str(), resetPresets);
  close(descriptor);
  return loaded;
}

struct Synth {
  fluid_settings_t* settings = nullptr;
  fluid_synth_t* synth = nullptr;
  LoadedSoundFont soundFont;
};

Synth MakeSynth(const MidiLibrary& fluid, const std::string& soundFont, const MidiPrograms& programs, int32_t rate) {
  Synth made;
  made.settings = fluid.new_fluid_settings();
  if (made.settings == nullptr) return made;
  fluid.fluid_settings_setnum(made.settings, "synth.sample-rate", rate);
  fluid.fluid_settings_setnum(made.settings, "synth.gain", BASE_GAIN);
  fluid.fluid_settings_setstr(made.settings, "player.timing-source", "sample");
  fluid.fluid_settings_setint(made.settings, "synth.threadsafe-api", 0);
  // The chorus costs as much as a dozen notes and General MIDI songs barely
  // use it; straight-line interpolation halves the cost of every note.
  fluid.fluid_settings_setint(made.settings, "synth.chorus.active", 0);
  // Only the instruments a song selects are read into memory, not the
  // whole SoundFont (a General MIDI one holds some 200).
  fluid.fluid_settings_setint(made.settings, "synth.dynamic-sample-loading", 1);
  fluid.fluid_settings_setint(made.settings, "synth.polyphony", MIDI_FIRST_VOICES);
  made.synth = fluid.new_fluid_synth(made.settings);
  if (made.synth != nullptr) {
    AddSoundFontSubsetLoader(fluid, made.settings, made.synth);
    made.soundFont =
        LoadSoundFont(fluid, made.synth, soundFont, programs, SoundFontSubset::Make(soundFont, programs), 1);
  }
  if (made.synth == nullptr || made.soundFont.id == FLUID_FAILED) {
    if (made.synth != nullptr) fluid.delete_fluid_synth(made.synth);
    fluid.delete_fluid_settings(made.settings);
    return {};
  }
  fluid.fluid_synth_set_interp_method(made.synth, -1, FLUID_INTERP_LINEAR);
  return made;
}

// Opens the library and makes the synth from the first SoundFont that
// loads, with the presets for programs, outside the mixer's lock (reading
// the SoundFont takes a while), then hands it to the mixer. Called on the
// main thread, the only one that makes or deletes the synth. Without library
// or SoundFont MIDI becomes unavailable.
bool StartSynth(const MidiPrograms& programs) {
  if (gMidi.synth != nullptr) return true;
  const MidiLibrary* fluid = OpenMidiLibrary();
  Synth made;
  if (fluid != nullptr) {
    SilenceLibraryLog(*fluid);
    const int32_t rate = PlatformMixerRate();
    for (const std::string& path : gMidi.soundFonts) {
      made = MakeSynth(*fluid, path, programs, rate);
      if (made.synth != nullptr) break;
    }
  }
  Mixer& mixer = GetMixer();
  Guard guard(mixer.lock);
  if (made.synth == nullptr) {
    gMidi.soundFonts.clear();
    gMidi.songs.clear();
    return false;
  }
  gMidi.fluid = fluid;
  gMidi.settings = made.settings;
  gMidi.synth = made.synth;
  gMidi.soundFont = std::move(made.soundFont);
  fluid->fluid_synth_set_gain(gMidi.synth, static_cast<float>(gMidi.gain));
  mixer.renderHook = Render;
  return true;
}

// A subset for the programs loaded and those a song needs besides, made
// outside the mixer's lock; null when the loaded SoundFont holds them all.
std::shared_ptr<const SoundFontSubset> MakeWiderSubset(const MidiPrograms& needed) {
  const MidiPrograms wanted = gMidi.soundFont.programs | needed;
  if (wanted == gMidi.soundFont.programs) return nullptr;
  return SoundFontSubset::Make(gMidi.soundFont.path, wanted);
}

// Replaces the loaded SoundFont by one holding the programs needed too (the
// wider subset, or the whole file when there is none), so that preset
// lookups never go through two. The channels keep their programs, now found
// in the new one.
void WidenSoundFontLocked(const MidiPrograms& needed, std::shared_ptr<const SoundFontSubset> wider) {
  const MidiPrograms wanted = gMidi.soundFont.programs | needed;
  if (wanted == gMidi.soundFont.programs) return;
  LoadedSoundFont loaded = LoadSoundFont(*gMidi.fluid, gMidi.synth, gMidi.soundFont.path, wanted, std::move(wider), 0);
  if (loaded.id == FLUID_FAILED) {
    // The loaded subset goes on reading its samples.
    if (gMidi.soundFont.subset) ServeSoundFontSubset(NameSoundFontSubset(gMidi.soundFont.path), gMidi.soundFont.subset);
    return;
  }
  gMidi.fluid->fluid_synth_sfunload(gMidi.synth, gMidi.soundFont.id, 1);
  gMidi.soundFont = std::move(loaded);
}

}  // namespace

namespace platform_sound {

int32_t KeepMidiSong(int32_t listIndex, std::vector<uint8_t> bytes, const MidiFileInfo& info) {
  Mixer& mixer = GetMixer();
  Guard guard(mixer.lock);
  if (gMidi.soundFonts.empty()) return 1;
  if (gMidi.playing == listIndex) DeletePlayerLocked();
  gMidi.songs[listIndex] = Song{std::move(bytes), info};
  return 0;
}

}  // namespace platform_sound

int32_t PlatformMidiLoad(const std::string& gameFolder) {
  if (PlatformMidiIsLoaded()) return 0;
  if (!IsMidiLibraryPresent()) return 1;
  std::vector<std::string> soundFonts;
  for (std::string& path : SoundFontCandidates(gameFolder)) {
    if (StartsAsSoundFont(path)) soundFonts.push_back(std::move(path));
  }
  if (soundFonts.empty()) return 1;
  Mixer& mixer = GetMixer();
  Guard guard(mixer.lock);
  gMidi.soundFonts = std::move(soundFonts);
  return 0;
}

bool PlatformMidiIsLoaded() { return !gMidi.soundFonts.empty(); }

void PlatformMidiUnload() {
  Mixer& mixer = GetMixer();
  Guard guard(mixer.lock);
  mixer.renderHook = nullptr;
  DeleteSynthLocked();
  gMidi.soundFonts.clear();
  gMidi.songs.clear();
  gMidi.gain = BASE_GAIN;
}

int32_t PlatformMidiAddSong(int32_t listIndex, const void* bytes, size_t size) {
  MidiFileInfo info;
  if (!PlatformReadMidiFile(bytes, size, &info)) return 1;
  const auto* first = static_cast<const uint8_t*>(bytes);
  return KeepMidiSong(listIndex, std::vector<uint8_t>(first, first + size), info);
}

void PlatformMidiDeleteSong(int32_t listIndex) {
  Mixer& mixer = GetMixer();
  Guard guard(mixer.lock);
  if (gMidi.playing == listIndex) DeletePlayerLocked();
  gMidi.songs.erase(listIndex);
}

void PlatformMidiClearSongs() {
  Mixer& mixer = GetMixer();
  Guard guard(mixer.lock);
  DeletePlayerLocked();
  gMidi.songs.clear();
}

int32_t PlatformMidiPlay(int32_t listIndex, int32_t positionMs, int32_t keyShift) {
  Mixer& mixer = GetMixer();
  MidiPrograms programs;
  {
    Guard guard(mixer.lock);
    const auto found = gMidi.songs.find(listIndex);
    if (found == gMidi.songs.end()) return 1;
    programs = found->second.info.programs;
  }
  if (!StartSynth(programs)) return 1;
  std::shared_ptr<const SoundFontSubset> wider = MakeWiderSubset(programs);
  Guard guard(mixer.lock);
  const auto found = gMidi.songs.find(listIndex);
  DeletePlayerLocked();
  WidenSoundFontLocked(programs, std::move(wider));
  fluid_player_t* player = gMidi.fluid->new_fluid_player(gMidi.synth);
  if (player == nullptr) return 1;
  const Song& song = found->second;
  gMidi.fluid->fluid_player_set_playback_callback(player, HandleEvent, nullptr);
  gMidi.fluid->fluid_player_set_tick_callback(player, FollowTicks, player);
  if (gMidi.fluid->fluid_player_add_mem(player, song.bytes.data(), song.bytes.size()) != FLUID_OK) {
    gMidi.fluid->delete_fluid_player(player);
    return 1;
  }
  gMidi.fluid->fluid_player_set_loop(player, 1);
  gMidi.fluid->fluid_player_set_tempo(player, FLUID_PLAYER_TEMPO_INTERNAL, gMidi.tempo);
  const int64_t tick = PlatformMidiMsToTick(song.info, std::max(positionMs, 0));
  if (tick > 0 && tick < song.info.totalTicks) gMidi.fluid->fluid_player_seek(player, static_cast<int>(tick));
  gMidi.fluid->fluid_player_play(player);
  gMidi.player = player;
  gMidi.playing = listIndex;
  gMidi.keyShift = std::clamp(keyShift, -MAX_KEY_SHIFT, MAX_KEY_SHIFT);
  gMidi.state = STATE_PLAYING;
  gMidi.lastTick = static_cast<int32_t>(tick);
  gMidi.ticked = false;
  return 0;
}

void PlatformMidiStop() {
  Mixer& mixer = GetMixer();
  Guard guard(mixer.lock);
  DeletePlayerLocked();
}

void PlatformMidiPause() {
  Mixer& mixer = GetMixer();
  Guard guard(mixer.lock);
  if (gMidi.player == nullptr || gMidi.state != STATE_PLAYING) return;
  gMidi.fluid->fluid_player_stop(gMidi.player);
  gMidi.fluid->fluid_synth_all_notes_off(gMidi.synth, -1);
  gMidi.state = STATE_PAUSED;
}

void PlatformMidiRestart() {
  Mixer& mixer = GetMixer();
  Guard guard(mixer.lock);
  if (gMidi.player == nullptr || gMidi.state != STATE_PAUSED) return;
  gMidi.fluid->fluid_player_play(gMidi.player);
  gMidi.state = STATE_PLAYING;
}

void PlatformMidiSetTempo(double factor) {
  Mixer& mixer = GetMixer();
  Guard guard(mixer.lock);
  // A tempo of nothing would stop time; the player takes 0.001 to 1000.
  gMidi.tempo = std::isfinite(factor) ? std::clamp(factor, 0.001, 1000.0) : 1.0;
  if (gMidi.player != nullptr)
    gMidi.fluid->fluid_player_set_tempo(gMidi.player, FLUID_PLAYER_TEMPO_INTERNAL, gMidi.tempo);
}

void PlatformMidiSetMasterVolume(int32_t volume) {
  Mixer& mixer = GetMixer();
  Guard guard(mixer.lock);
  gMidi.gain =
      volume <= SILENT_VOLUME ? 0.0 : BASE_GAIN * std::pow(10.0, std::min(volume, 0) * DECIBELS_PER_STEP / 20.0);
  if (gMidi.synth != nullptr) gMidi.fluid->fluid_synth_set_gain(gMidi.synth, static_cast<float>(gMidi.gain));
}

PlatformMidiStatus PlatformMidiGetStatus() {
  PlatformMidiStatus status;
  if (gMidi.player == nullptr) return status;
  status.state = gMidi.state;
  status.tick = gMidi.lastTick;
  status.loopCount = gMidi.loopCount;
  const auto found = gMidi.songs.find(gMidi.playing);
  if (found != gMidi.songs.end()) {
    status.positionMs = SaturateToInt32(PlatformMidiTickToMs(found->second.info, status.tick));
  }
  return status;
}

bool PlatformMidiGetSongInfo(int32_t listIndex, PlatformMidiSongInfo* info) {
  const auto found = gMidi.songs.find(listIndex);
  if (found == gMidi.songs.end()) return false;
  const MidiFileInfo& file = found->second.info;
  info->format = file.format;
  info->totalTicks = static_cast<int32_t>(file.totalTicks);
  info->division = file.division;
  info->lengthMs = SaturateToInt32(PlatformMidiTickToMs(file, file.totalTicks));
  return true;
}

int32_t PlatformMidiCountSoundFonts() {
  Mixer& mixer = GetMixer();
  Guard guard(mixer.lock);
  return gMidi.synth == nullptr ? 0 : gMidi.fluid->fluid_synth_sfcount(gMidi.synth);
}

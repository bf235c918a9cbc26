#pragma once
// Standard MIDI files put together byte by byte: the songs the synthesizer
// cannot play (each once froze the program when played as music), damaged
// songs it plays all the same, and two whose length does not fit 32 bits of
// milliseconds. The reader's tests and the MIDI fuzz target's seeds share
// them.
#include <cstdint>
#include <string>
#include <vector>

namespace midi_test {

using Bytes = std::vector<uint8_t>;

inline void AppendBigEndian(Bytes& out, uint32_t value, int bytes) {
  for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

inline Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes joined;
  for (const Bytes& part : parts) joined.insert(joined.end(), part.begin(), part.end());
  return joined;
}

// A track chunk of the events, declaring length (by default theirs).
inline Bytes Track(const Bytes& events, uint32_t length) {
  Bytes chunk{'M', 'T', 'r', 'k'};
  AppendBigEndian(chunk, length, 4);
  chunk.insert(chunk.end(), events.begin(), events.end());
  return chunk;
}
inline Bytes Track(const Bytes& events) { return Track(events, static_cast<uint32_t>(events.size())); }

// The header with its fields, then the chunks.
inline Bytes Song(uint16_t format, uint16_t tracks, uint16_t division, std::initializer_list<Bytes> chunks) {
  Bytes song{'M', 'T', 'h', 'd', 0, 0, 0, 6};
  AppendBigEndian(song, format, 2);
  AppendBigEndian(song, tracks, 2);
  AppendBigEndian(song, division, 2);
  for (const Bytes& chunk : chunks) song.insert(song.end(), chunk.begin(), chunk.end());
  return song;
}

inline const Bytes END_OF_TRACK{0x00, 0xFF, 0x2F, 0x00};

// Program 0, then keys 60, 61, ... one after another, each ticks long.
inline Bytes Notes(int count, uint8_t ticks) {
  Bytes events{0x00, 0xC0, 0x00};
  for (int i = 0; i < count; ++i) {
    const auto key = static_cast<uint8_t>(60 + i);
    for (const uint8_t byte :
         {uint8_t{0x00}, uint8_t{0x90}, key, uint8_t{0x64}, ticks, uint8_t{0x80}, key, uint8_t{0x40}}) {
      events.push_back(byte);
    }
  }
  return events;
}

// A song of one track in format 0 at 96 ticks a quarter note.
inline Bytes OneTrackSong(const Bytes& events) { return Song(0, 1, 96, {Track(events)}); }

// SMPTE time (25 frames a second, 40 ticks a frame), which the synthesizer
// does not keep: three notes of a frame each.
inline Bytes SmpteSong() { return Song(0, 1, 0xE728, {Track(Join({Notes(3, 0x28), END_OF_TRACK}))}); }

struct NamedSong {
  std::string name;
  Bytes bytes;
};

// Songs the synthesizer refuses or reads as nothing, so that playing them
// without end repeats the attempt without end.
inline std::vector<NamedSong> UnplayableSongs() {
  const Bytes fourNotes = Join({Notes(4, 0x60), END_OF_TRACK});
  const Bytes cutRunningStatus{0x00, 0xC0, 0x00, 0x00, 0x90, 0x3C, 0x64, 0x60, 0x3C, 0x00, 0x00, 0x40};
  Bytes manyTracks = Song(1, 0xFFFF, 96, {});
  const Bytes shortTrack = Track({0x00, 0x90, 0x3C, 0x64, 0x01, 0x80, 0x3C, 0x40, 0x00, 0xFF, 0x2F, 0x00});
  for (int i = 0; i < 0xFFFF; ++i) manyTracks.insert(manyTracks.end(), shortTrack.begin(), shortTrack.end());
  return {
      {"smpte", SmpteSong()},
      {"running_nostatus", OneTrackSong({0x00, 0x3C, 0x64, 0x60, 0x3C, 0x00, 0x00, 0xFF, 0x2F, 0x00})},
      {"running_cut", OneTrackSong(cutRunningStatus)},
      {"meta_huge", OneTrackSong(Join({{0x00, 0xFF, 0x01, 0xFF, 0xFF, 0xFF, 0x7F, 'a', 'b'}, fourNotes}))},
      {"sysex_huge", OneTrackSong(Join({{0x00, 0xF0, 0xFF, 0xFF, 0xFF, 0x7F, 0x7E, 0xF7}, fourNotes}))},
      {"tempo_length_1", OneTrackSong(Join({{0x00, 0xFF, 0x51, 0x01, 0x07}, fourNotes}))},
      {"tracklen_huge", Song(0, 1, 96, {Track(fourNotes, 0x7FFFFFF0)})},
      {"tracklen_ffff", Song(1, 2, 96, {Track(Notes(4, 0x60), 0xFFFFFFFF), Track(fourNotes)})},
      {"65535tracks", Song(1, 0xFFFF, 96, {Track(fourNotes)})},
      {"65535tracks_real", manyTracks},
      {"vlq_5bytes",
       OneTrackSong({0x00, 0x90, 0x3C, 0x64, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0x80, 0x3C, 0x40, 0x00, 0xFF, 0x2F, 0x00})},
  };
}

// Damaged songs the synthesizer plays, each one note of a quarter at 120
// beats a minute (half a second): a track that begins without a status byte,
// under the running status the track before left (0xFF, of its end of
// track), so that its first event is a tempo change; and a last track whose
// declared length has its high bit set, which is read as empty (the four
// notes in it are never played).
inline std::vector<NamedSong> DamagedPlayableSongs() {
  const Bytes tempo{0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20};
  return {
      {"running_from_track_before", Song(1, 2, 96,
                                         {Track(Join({tempo, END_OF_TRACK})),
                                          Track({0x00, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x00, 0xC0, 0x00, 0x00, 0x90,
                                                 0x3C, 0x64, 0x60, 0x80, 0x3C, 0x40, 0x00, 0xFF, 0x2F, 0x00})})},
      {"tracklen_negative_last",
       Song(1, 2, 96,
            {Track(Join({Notes(1, 0x60), END_OF_TRACK})), Track(Join({Notes(4, 0x60), END_OF_TRACK}), 0xFFFFFFFF)})},
  };
}

// Delta times of 0x0FFFFFFF: some 4.2 million seconds at the usual tempo,
// and (one tick a quarter note at the slowest tempo) far more.
inline std::vector<NamedSong> LongSongs() {
  const Bytes longest{0xFF, 0xFF, 0xFF, 0x7F};
  Bytes slowest{0x00, 0xFF, 0x51, 0x03, 0xFF, 0xFF, 0xFF, 0x00, 0x90, 0x3C, 0x64};
  for (int i = 0; i < 16; ++i) slowest = Join({slowest, longest, {0x80, 0x3C, 0x40}});
  slowest = Join({slowest, longest, {0xFF, 0x2F, 0x00}});
  return {
      {"delta_max", OneTrackSong(Join({{0x00, 0xC0, 0x00, 0x00, 0x90, 0x3C, 0x64},
                                       longest,
                                       {0x80, 0x3C, 0x40},
                                       longest,
                                       {0x90, 0x3E, 0x64},
                                       longest,
                                       {0xFF, 0x2F, 0x00}}))},
      {"delta_max_tempomax", Song(0, 1, 1, {Track(slowest)})},
  };
}

}  // namespace midi_test

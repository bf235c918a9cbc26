// Standard MIDI files (formats 0, 1 and 2): the header, each track's events
// walked for their times, the tempo changes collected into one map.
//
// A file is read as the synthesizer reads it, so that every song it takes
// is one the synthesizer plays: the events are read straight on through the
// file, a track ending at the first event that begins at or past its
// declared length (or at its end-of-track event), and the running status
// going on from one track into the next; a track whose declared length has
// its high bit set is empty, the bytes after its length read as what follows
// it. An event cut by the end of the file, a status byte a file cannot hold,
// a fixed-size meta event of another size, a missing track or a track of
// another kind refuse the song.
//
// Vocabulary: a tick is the file's unit of time; the division gives ticks
// per quarter note; a tempo is microseconds per quarter note.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "platform/PlatformMidi.h"

namespace {

constexpr int32_t DEFAULT_TEMPO = 500000;
constexpr uint8_t STATUS_FIRST = 0x80;
constexpr uint8_t STATUS_SYSTEM_EXCLUSIVE = 0xF0;
constexpr uint8_t STATUS_META = 0xFF;
constexpr uint8_t META_END_OF_TRACK = 0x2F;
constexpr uint8_t META_TEMPO = 0x51;
constexpr uint32_t HEADER_LENGTH = 6;
constexpr size_t HEADER_BYTES = 14;
constexpr size_t CHUNK_HEAD_BYTES = 8;
constexpr int32_t MAX_FORMAT = 2;
// The synthesizer reads a count of 128 tracks or more as none.
constexpr int32_t MAX_TRACKS = 127;
// Its file positions are 32-bit: a track may not reach past 2^31.
constexpr uint64_t MAX_TRACK_END = 0x7FFFFFFF;
// Times beyond this are not music; the limit keeps tick × tempo in range.
constexpr int64_t MAX_TICK = 0x7FFFFFFF;

// Meta events the synthesizer reads at one length only.
struct MetaLength {
  uint8_t type;
  uint32_t length;
};
constexpr MetaLength FIXED_META_LENGTHS[] = {{META_END_OF_TRACK, 0},
                                             {META_TEMPO, 3},
                                             {0x54, 5} /* SMPTE offset */,
                                             {0x58, 4} /* time signature */,
                                             {0x59, 2} /* key signature */};

bool HasItsLength(uint8_t type, uint32_t length) {
  for (const MetaLength& fixed : FIXED_META_LENGTHS) {
    if (fixed.type == type) return fixed.length == length;
  }
  return true;
}

// The file's bytes in order. The position may pass the end (a track's
// declared length passed over); nothing can be read from there.
class FileReader {
 public:
  FileReader(const uint8_t* bytes, size_t size) : bytes_(bytes), size_(size) {}

  size_t At() const { return at_; }
  void MoveTo(size_t at) { at_ = at; }

  // The next count bytes, or null when the file ends first.
  const uint8_t* Take(size_t count) {
    if (at_ > size_ || count > size_ - at_) return nullptr;
    const uint8_t* taken = bytes_ + at_;
    at_ += count;
    return taken;
  }

  bool Byte(uint8_t& value) {
    const uint8_t* taken = Take(1);
    if (taken == nullptr) return false;
    value = *taken;
    return true;
  }

  // A variable-length number: seven bits a byte, at most four bytes.
  bool Number(uint32_t& value) {
    value = 0;
    for (int i = 0; i < 4; ++i) {
      uint8_t byte = 0;
      if (!Byte(byte)) return false;
      value = (value << 7) | (byte & 0x7F);
      if ((byte & 0x80) == 0) return true;
    }
    return false;
  }

 private:
  const uint8_t* bytes_;
  size_t size_;
  size_t at_ = 0;
};

int DataBytesOf(uint8_t status) {
  const uint8_t kind = status & 0xF0;
  return kind == 0xC0 || kind == 0xD0 ? 1 : 2;
}

constexpr size_t MIDI_CHANNELS = 16;
constexpr size_t MIDI_DRUM_CHANNEL = 9;

// Over all tracks: each channel's first program change, and its first note
// that no program change of its own track came before; whether the drum
// channel plays and whether a system-exclusive message (a reset, a drum
// part) may set programs back.
struct ProgramStarts {
  std::array<int64_t, MIDI_CHANNELS> firstProgram;
  std::array<int64_t, MIDI_CHANNELS> firstBareNote;
  bool drumNotes = false;
  bool systemExclusive = false;

  ProgramStarts() {
    firstProgram.fill(INT64_MAX);
    firstBareNote.fill(INT64_MAX);
  }

  // Program 0 is selected on every channel before a song plays. It can sound
  // where a note comes before any program change of its channel: none earlier
  // in its track, none at an earlier tick in another (at the same tick the
  // order between tracks is the player's); on the drum channel (a kit the
  // SoundFont lacks falls back to kit 0); and after a reset message.
  bool PlaysDefaultProgram() const {
    if (drumNotes || systemExclusive) return true;
    for (size_t c = 0; c < MIDI_CHANNELS; ++c) {
      if (firstBareNote[c] != INT64_MAX && firstProgram[c] >= firstBareNote[c]) return true;
    }
    return false;
  }
};

// What one track has done on each channel so far.
struct TrackChannel {
  bool noted = false;
  bool programmed = false;
};

// A channel message with its first data byte: program changes add their
// program (numbers above 127 select nothing in the synthesizer).
void NoteChannelEvent(uint8_t status, uint8_t data, int64_t tick, std::array<TrackChannel, MIDI_CHANNELS>& track,
                      std::bitset<128>& programs, ProgramStarts& starts) {
  const size_t c = status & 0x0F;
  if ((status & 0xF0) == 0xC0) {
    if (data < 128) programs.set(data);
    track[c].programmed = true;
    starts.firstProgram[c] = std::min(starts.firstProgram[c], tick);
  } else if ((status & 0xF0) == 0x90 && !track[c].noted) {
    track[c].noted = true;
    if (c == MIDI_DRUM_CHANNEL) starts.drumNotes = true;
    if (!track[c].programmed) starts.firstBareNote[c] = std::min(starts.firstBareNote[c], tick);
  }
}

// Reads one track from its first event under the running status the track
// before left (0 before the first); its last tick, with the tempo changes,
// programs and channel starts added. False when the synthesizer refuses the
// song there.
bool ReadTrack(FileReader& file, uint32_t length, MidiFileInfo& info, ProgramStarts& starts, uint8_t& running,
               int64_t& lastTick) {
  const size_t start = file.At();
  std::array<TrackChannel, MIDI_CHANNELS> channels;
  int64_t tick = 0;
  while (file.At() - start < length) {
    uint32_t delta = 0;
    uint8_t status = 0;
    if (!file.Number(delta) || !file.Byte(status)) return false;
    tick = std::min(tick + delta, MAX_TICK);
    if (status < STATUS_FIRST) {
      // Running status: the last status byte, of whatever kind, stands for
      // this event's, and this byte is read again as what follows it.
      if (running == 0) return false;
      file.MoveTo(file.At() - 1);
      status = running;
    }
    running = status;
    if (status < STATUS_SYSTEM_EXCLUSIVE) {
      uint8_t data = 0;
      if (!file.Byte(data)) return false;
      NoteChannelEvent(status, data, tick, channels, info.programs, starts);
      if (DataBytesOf(status) == 2 && file.Take(1) == nullptr) return false;
      continue;
    }
    uint32_t size = 0;
    if (status == STATUS_SYSTEM_EXCLUSIVE) {
      starts.systemExclusive = true;
      if (!file.Number(size) || file.Take(size) == nullptr) return false;
      continue;
    }
    uint8_t type = 0;
    if (status != STATUS_META || !file.Byte(type) || !file.Number(size)) return false;
    const uint8_t* data = file.Take(size);
    if (data == nullptr || !HasItsLength(type, size)) return false;
    if (type == META_END_OF_TRACK) break;
    if (type == META_TEMPO) {
      const int32_t tempo = (data[0] << 16) | (data[1] << 8) | data[2];
      if (tempo > 0) info.tempoMap.push_back({tick, tempo});
    }
  }
  // What is left of a track that ended early is passed over, even past the
  // end of the file: only a track after it would miss it.
  if (file.At() - start < length) file.MoveTo(start + length);
  lastTick = tick;
  return true;
}

uint32_t Read32(const uint8_t* p) {
  return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
         (static_cast<uint32_t>(p[2]) << 8) | p[3];
}
uint16_t Read16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }

// Microseconds per tick × 1e6 would overflow; time is kept as
// microseconds summed per tempo segment instead.
int64_t SegmentMicroseconds(const MidiFileInfo& info, int64_t ticks, int32_t tempo) {
  return ticks * tempo / info.division;
}

}  // namespace

bool PlatformReadMidiFile(const void* data, size_t size, MidiFileInfo* info) {
  FileReader file(static_cast<const uint8_t*>(data), data == nullptr ? 0 : size);
  const uint8_t* header = file.Take(HEADER_BYTES);
  if (header == nullptr || std::memcmp(header, "MThd", 4) != 0 || Read32(header + 4) != HEADER_LENGTH) return false;
  MidiFileInfo result;
  result.format = Read16(header + 8);
  result.trackCount = Read16(header + 10);
  result.division = Read16(header + 12);
  // The synthesizer has no SMPTE time (the division's high bit); a division
  // of 0 has no time at all.
  if (result.format > MAX_FORMAT || result.trackCount < 1 || result.trackCount > MAX_TRACKS || result.division == 0 ||
      result.division > INT16_MAX) {
    return false;
  }
  ProgramStarts starts;
  uint8_t running = 0;
  for (int32_t track = 0; track < result.trackCount; ++track) {
    const uint8_t* chunk = file.Take(CHUNK_HEAD_BYTES);
    if (chunk == nullptr || std::memcmp(chunk, "MTrk", 4) != 0) return false;
    const uint32_t length = Read32(chunk + 4);
    // The synthesizer reads such a length as negative, a track already read
    // to its end: what follows the length is read as the next chunk.
    if (length > MAX_TRACK_END) continue;
    if (file.At() + uint64_t{length} > MAX_TRACK_END) return false;
    int64_t lastTick = 0;
    if (!ReadTrack(file, length, result, starts, running, lastTick)) return false;
    result.totalTicks = std::max(result.totalTicks, lastTick);
  }
  if (starts.PlaysDefaultProgram()) result.programs.set(0);
  std::stable_sort(result.tempoMap.begin(), result.tempoMap.end(),
                   [](const MidiTempoChange& a, const MidiTempoChange& b) { return a.tick < b.tick; });
  if (result.tempoMap.empty() || result.tempoMap.front().tick > 0) {
    result.tempoMap.insert(result.tempoMap.begin(), MidiTempoChange{0, DEFAULT_TEMPO});
  }
  *info = std::move(result);
  return true;
}

int64_t PlatformMidiTickToMs(const MidiFileInfo& info, int64_t tick) {
  tick = std::clamp<int64_t>(tick, 0, MAX_TICK);
  int64_t microseconds = 0;
  for (size_t i = 0; i < info.tempoMap.size(); ++i) {
    const int64_t start = info.tempoMap[i].tick;
    if (start >= tick) break;
    const int64_t end = i + 1 < info.tempoMap.size() ? std::min(info.tempoMap[i + 1].tick, tick) : tick;
    microseconds += SegmentMicroseconds(info, end - start, info.tempoMap[i].microsecondsPerQuarter);
  }
  return microseconds / 1000;
}

int64_t PlatformMidiMsToTick(const MidiFileInfo& info, int64_t milliseconds) {
  if (milliseconds <= 0 || info.tempoMap.empty()) return 0;
  milliseconds = std::min<int64_t>(milliseconds, MAX_TICK);
  const int64_t wanted = milliseconds * 1000;
  int64_t microseconds = 0;
  for (size_t i = 0; i < info.tempoMap.size(); ++i) {
    const int32_t tempo = info.tempoMap[i].microsecondsPerQuarter;
    const int64_t start = info.tempoMap[i].tick;
    const bool last = i + 1 == info.tempoMap.size();
    const int64_t segment = last ? 0 : SegmentMicroseconds(info, info.tempoMap[i + 1].tick - start, tempo);
    if (last || microseconds + segment > wanted) {
      const int64_t perSpan = SegmentMicroseconds(info, 1 << 20, tempo);
      if (perSpan <= 0) return start;
      return std::min(start + (wanted - microseconds) * (1 << 20) / perSpan, MAX_TICK);
    }
    microseconds += segment;
  }
  return 0;
}

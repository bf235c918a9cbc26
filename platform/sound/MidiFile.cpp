// Standard MIDI files (formats 0, 1 and 2): the header, each track's events
// walked for their times, the tempo changes collected into one map. Every
// length is checked against the bytes left; a track that is cut short or
// damaged ends where the damage begins.
//
// Vocabulary: a tick is the file's unit of time; the division gives ticks
// per quarter note (or, negative, SMPTE frames per second and ticks per
// frame); a tempo is microseconds per quarter note.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "platform/PlatformMidi.h"

namespace {

constexpr int32_t DEFAULT_TEMPO = 500000;
constexpr int32_t STATUS_FIRST = 0x80;
// Times beyond this are not music; the limit keeps tick × tempo in range.
constexpr int64_t MAX_TICK = 0x7FFFFFFF;

class TrackReader {
 public:
  TrackReader(const uint8_t* bytes, size_t size) : bytes_(bytes), size_(size) {}

  bool AtEnd() const { return at_ >= size_; }

  bool Byte(uint8_t& value) {
    if (at_ >= size_) return false;
    value = bytes_[at_++];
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

  bool Skip(size_t count) {
    if (count > size_ - at_) return false;
    at_ += count;
    return true;
  }

  const uint8_t* Here() const { return bytes_ + at_; }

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

// Walks one track; its last tick, with the tempo changes, programs and
// channel starts added. A track that stops at damage counts every program.
int64_t ReadTrack(const uint8_t* bytes, size_t size, MidiFileInfo& info, ProgramStarts& starts) {
  TrackReader track(bytes, size);
  std::array<TrackChannel, MIDI_CHANNELS> channels;
  int64_t tick = 0;
  uint8_t running = 0;
  bool damaged = true;
  while (true) {
    if (track.AtEnd()) {
      damaged = false;
      break;
    }
    uint32_t delta = 0;
    uint8_t status = 0;
    if (!track.Number(delta) || !track.Byte(status)) break;
    tick = std::min(tick + delta, MAX_TICK);
    if (status < STATUS_FIRST) {
      // Running status: this byte is already the first data byte.
      if (running == 0) break;
      NoteChannelEvent(running, status, tick, channels, info.programs, starts);
      if (DataBytesOf(running) == 2 && !track.Skip(1)) break;
      continue;
    }
    if (status < 0xF0) {
      running = status;
      if (!track.AtEnd()) NoteChannelEvent(status, *track.Here(), tick, channels, info.programs, starts);
      if (!track.Skip(static_cast<size_t>(DataBytesOf(status)))) break;
      continue;
    }
    running = 0;
    uint32_t length = 0;
    if (status == 0xF0 || status == 0xF7) {
      starts.systemExclusive = true;
      if (!track.Number(length) || !track.Skip(length)) break;
      continue;
    }
    if (status != 0xFF) break;  // no other status belongs in a file
    uint8_t type = 0;
    if (!track.Byte(type) || !track.Number(length)) break;
    const uint8_t* data = track.Here();
    if (!track.Skip(length)) break;
    if (type == 0x2F) {  // end of track
      damaged = false;
      break;
    }
    if (type == 0x51 && length == 3) {
      const int32_t tempo = (data[0] << 16) | (data[1] << 8) | data[2];
      if (tempo > 0) info.tempoMap.push_back({tick, tempo});
    }
  }
  if (damaged) info.programs.set();
  return tick;
}

uint32_t Read32(const uint8_t* p) {
  return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
         (static_cast<uint32_t>(p[2]) << 8) | p[3];
}
uint16_t Read16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }

// Microseconds per tick × 1e6 would overflow; time is kept as
// microseconds summed per tempo segment instead.
int64_t SegmentMicroseconds(const MidiFileInfo& info, int64_t ticks, int32_t tempo) {
  if (info.division > 0) return ticks * tempo / info.division;
  const int32_t framesPerSecond = -(info.division / 256);
  const int32_t ticksPerFrame = (-info.division) % 256;
  const int64_t ticksPerSecond = static_cast<int64_t>(framesPerSecond) * (ticksPerFrame > 0 ? ticksPerFrame : 1);
  return ticksPerSecond > 0 ? ticks * 1000000 / ticksPerSecond : 0;
}

}  // namespace

bool PlatformReadMidiFile(const void* data, size_t size, MidiFileInfo* info) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  if (bytes == nullptr || size < 14 || std::memcmp(bytes, "MThd", 4) != 0) return false;
  const uint32_t headerLength = Read32(bytes + 4);
  if (headerLength < 6 || headerLength > size - 8) return false;
  MidiFileInfo result;
  result.format = Read16(bytes + 8);
  result.trackCount = Read16(bytes + 10);
  const uint16_t division = Read16(bytes + 12);
  if (division == 0) return false;
  if ((division & 0x8000) != 0) {
    const int32_t framesPerSecond = -static_cast<int8_t>(division >> 8);
    if (framesPerSecond <= 0 || (division & 0xFF) == 0) return false;
    result.division = -(framesPerSecond * 256 + (division & 0xFF));
  } else {
    result.division = division;
  }
  size_t at = 8 + static_cast<size_t>(headerLength);
  int32_t tracksRead = 0;
  ProgramStarts starts;
  while (at + 8 <= size && tracksRead < result.trackCount) {
    const size_t left = size - at - 8;
    size_t length = Read32(bytes + at + 4);
    const bool isTrack = std::memcmp(bytes + at, "MTrk", 4) == 0;
    if (length > left) {
      length = left;
      if (isTrack) result.programs.set();  // cut short: see ReadTrack
    }
    if (isTrack) {
      const int64_t end = ReadTrack(bytes + at + 8, length, result, starts);
      result.totalTicks = std::max(result.totalTicks, end);
      ++tracksRead;
    }
    at += 8 + length;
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
      const int64_t perQuarterOrSecond = SegmentMicroseconds(info, 1 << 20, tempo);
      if (perQuarterOrSecond <= 0) return start;
      return std::min(start + (wanted - microseconds) * (1 << 20) / perQuarterOrSecond, MAX_TICK);
    }
    microseconds += segment;
  }
  return 0;
}

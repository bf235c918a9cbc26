/*
 * Turns a snapshot into the bytes of a save file and back. BuildSaveFile writes the body twice
 * through WriteBody, first to measure its size and then into a buffer of that size. It then
 * scrambles the body with three random seeds and fills the 20-byte header with noise, the seeds,
 * the check byte and the text mark. Reading runs the other way: UnscrambleSaveFile takes the seeds
 * back from the header, ReadSaveBody checks the marks, title and version and reads the sections,
 * and SaveSumMatches compares the check byte with the body's byte sum up to info.end.
 */
#include "save/SaveFileFormat.h"

#include <chrono>
#include <random>

#include "core/Scramble.h"
#include "data/SaveStream.h"
#include "save/Game_Snapshot.h"
#include "save/SaveManager.h"

namespace {

void WriteSaveHeader(SaveStream& stream, const std::string& title) {
  stream.WriteString16(title);
  stream.WriteInt16(SAVE_FORMAT_VERSION);
}

// One writing pass: the body from offset 20 on.
bool WriteBody(SaveStream& stream, Game_Snapshot& snapshot, const std::string& title) {
  // The body always starts after the header, so both passes lay it out at the same offsets and the
  // header bytes can be filled in afterwards.
  stream.SetPosition(SAVE_HEADER_BYTES);
  stream.WriteByte(SAVE_BODY_MARK);
  WriteSaveHeader(stream, title);
  const bool written = snapshot.WriteSections(stream);
  stream.WriteByte(SAVE_BODY_MARK);
  // A failing section (too many pictures) or a write past the stream's buffer both make the whole
  // build fail.
  return written && !stream.HasOverrun();
}

// The caller must pass a file of at least SAVE_HEADER_BYTES bytes, since the largest offset read
// is 9.
bool AllSeedsZero(const std::vector<uint8_t>& file) {
  for (const int32_t offset : SAVE_SEED_OFFSETS) {
    if (file[static_cast<size_t>(offset)] != 0) return false;
  }
  return true;
}

}  // namespace

std::vector<uint8_t> BuildSaveFile(Game_Snapshot& snapshot, const std::string& title, SavedFieldLog* fieldLog) {
  SaveStream stream;
  stream.StartMeasuring();
  // The measuring pass only counts bytes, and its end position sizes the buffer of the writing
  // pass.
  if (!WriteBody(stream, snapshot, title)) return {};
  const int32_t measured = stream.Position();
  stream.StartWriting(measured);
  stream.fieldLog = fieldLog;
  if (!WriteBody(stream, snapshot, title)) return {};
  const int32_t size = stream.Position();
  std::vector<uint8_t> file = stream.TakeBuffer();
  // Trims the buffer to the bytes the second pass actually wrote.
  file.resize(static_cast<size_t>(size));

  // Seeds and filler are stored in the file, so any generator serves.
  std::mt19937 generator(static_cast<uint32_t>(std::chrono::system_clock::now().time_since_epoch().count()) ^
                         std::random_device()());
  // Seeds are redrawn until at least one is nonzero, because SaveSumMatches treats all-zero seeds
  // as a file that carries no sum and would skip its check.
  uint8_t seeds[3] = {0, 0, 0};
  while (seeds[0] == 0 && seeds[1] == 0 && seeds[2] == 0) {
    for (uint8_t& seed : seeds) seed = static_cast<uint8_t>(generator());
  }
  uint8_t check = 0;
  // Scrambles offsets 20 up to size; the check byte comes back through the last argument and is
  // stored at SAVE_CHECK_OFFSET.
  ScrambleBuffer(file.data(), SAVE_HEADER_BYTES, size, 3, seeds, -1, &check);
  // The header is filled with noise first, so the seeds, check, zero and UTF-8 bytes written next
  // overwrite it at their own offsets.
  for (int32_t offset = 0; offset < SAVE_HEADER_BYTES; ++offset) file[offset] = static_cast<uint8_t>(generator());
  for (int k = 0; k < 3; ++k) file[static_cast<size_t>(SAVE_SEED_OFFSETS[k])] = seeds[k];
  file[SAVE_CHECK_OFFSET] = check;
  file[SAVE_ZERO_OFFSET] = 0;
  file[SAVE_UTF8_OFFSET] = SAVE_UTF8_MARK;
  return file;
}

void UnscrambleSaveFile(std::vector<uint8_t>& file) {
  if (file.size() < static_cast<size_t>(SAVE_HEADER_BYTES)) return;
  // The same offsets as SAVE_SEED_OFFSETS, where BuildSaveFile stored the seeds.
  const uint8_t seeds[3] = {file[0], file[3], file[9]};
  ScrambleBuffer(file.data(), SAVE_HEADER_BYTES, static_cast<int32_t>(file.size()), 3, seeds, 0, nullptr);
}

SaveBodyResult ReadSaveBody(const std::vector<uint8_t>& file, const std::string& gameTitle, Game_Snapshot& snapshot,
                            SaveBodyInfo& info) {
  // There must be at least the opening mark after the header, and offsets are int32, so a file
  // over INT32_MAX bytes is refused too.
  if (file.size() <= static_cast<size_t>(SAVE_HEADER_BYTES) || file.size() > INT32_MAX) {
    return SaveBodyResult::SAVE_BODY_SHORT;
  }
  if (file[SAVE_HEADER_BYTES] != SAVE_BODY_MARK) return SaveBodyResult::SAVE_BODY_BROKEN;
  info.textIsUtf8 = file[SAVE_UTF8_OFFSET] == SAVE_UTF8_MARK;

  SaveStream stream;
  // The title and version are read under the current format version, since the file's own version
  // is not known yet.
  stream.StartReading(file, SAVE_HEADER_BYTES + 1, SAVE_FORMAT_VERSION);
  stream.textIsUtf8 = info.textIsUtf8;
  if (!stream.ReadString16(info.title) || !stream.ReadInt16(info.version)) return SaveBodyResult::SAVE_BODY_SHORT;
  if (info.title != gameTitle) return SaveBodyResult::SAVE_BODY_OTHER_GAME;
  if (info.version > SAVE_FORMAT_VERSION) return SaveBodyResult::SAVE_BODY_NEWER_VERSION;
  info.sectionsStart = stream.Position();

  // Restarts at section 1 under the file's own version, so an older file's sections are read in
  // their own layout.
  stream.StartReading(stream.TakeBuffer(), info.sectionsStart, info.version);
  stream.textIsUtf8 = info.textIsUtf8;
  snapshot = Game_Snapshot();
  snapshot.ReadSections(stream);
  // Too many bytes left is also broken; with End 1,000 the last section must end at 800 or later.
  if (stream.HasOverrun() || stream.Position() < stream.End() - SAVE_SLACK_BYTES) {
    return SaveBodyResult::SAVE_BODY_BROKEN;
  }
  uint8_t closing = 0;
  if (!stream.ReadByte(closing)) return SaveBodyResult::SAVE_BODY_SHORT;
  if (closing != SAVE_BODY_MARK) return SaveBodyResult::SAVE_BODY_BROKEN;
  info.end = stream.Position();
  // A snapshot read from a file is marked as holding save data.
  snapshot.system.holdsSaveData = 1;
  return SaveBodyResult::SAVE_BODY_OK;
}

bool SaveSumMatches(const std::vector<uint8_t>& file, const SaveBodyInfo& info) {
  if (AllSeedsZero(file)) return true;
  uint8_t sum = 0;
  // The sum wraps at 256 and covers the opening mark through the closing one, because info.end
  // lies after the closing byte.
  for (int32_t offset = SAVE_HEADER_BYTES; offset < info.end; ++offset) sum = static_cast<uint8_t>(sum + file[offset]);
  return sum == file[SAVE_CHECK_OFFSET];
}

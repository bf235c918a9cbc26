#pragma once
// The byte stream through which every saved component writes its section and
// reads it back. Values are little-endian and unaligned.
//
// Writing takes two passes: a measuring pass, in which writers store nothing
// and only advance the position, gives the exact size; the buffer is then made
// that size and the same writers run again. A write that would pass the
// buffer's end (a writer that wrote less when measuring) stores nothing and
// sets the overrun flag.
//
// Reading never passes `end`: a read that would sets the overrun flag, leaves
// the position where it was and returns false; the caller's record read ends
// with false. The flag stays set until the next Start… call.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/SaveVersions.h"
#include "data/SavedFieldLog.h"

class SaveStream {
 public:
  // First pass of writing: position 0, nothing stored.
  void StartMeasuring();
  // Second pass: a zeroed buffer of size bytes, position 0.
  void StartWriting(int32_t size);
  // Reading bytes[position, end of bytes); version is that of the file.
  void StartReading(std::vector<uint8_t> bytes, int32_t position, int16_t fileVersion);

  // The site names the writer in the field log (SavedFieldLog.h); a helper
  // that writes for its callers passes theirs on.
  void WriteByte(uint8_t value, WriteSite site = {});
  void WriteInt16(int16_t value, WriteSite site = {});
  void WriteInt32(int32_t value, WriteSite site = {});
  void WriteBlock(const void* bytes, int32_t count);
  // int16 length (text bytes + 1), the text, its NUL. A text that does not fit
  // the 16-bit length is cut at a character boundary.
  void WriteString16(std::string_view text);
  // int32 length (text bytes + 1), the text, its NUL.
  void WriteString32(std::string_view text);

  bool ReadByte(uint8_t& value);
  bool ReadInt16(int16_t& value);
  // Here, so that it inlines: sections read most of their values through it.
  bool ReadInt32(int32_t& value) {
    if (position_ < 0 || end_ - position_ < 4) {
      overrun_ = true;
      return false;
    }
    const uint8_t* bytes = buffer_.data() + position_;
    value = static_cast<int32_t>(static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
                                 (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24));
    position_ += 4;
    lastItemSize_ = 4;
    return true;
  }
  bool ReadBlock(void* bytes, int32_t count);
  // A stored length below 0 counts as an overrun. When textIsUtf8 is clear the
  // text is converted from the data's code page, keeping compiled text codes.
  bool ReadString16(std::string& text);
  bool ReadString32(std::string& text);

  bool IsMeasuring() const { return measuring_; }
  bool HasOverrun() const { return overrun_; }
  void SetOverrun() { overrun_ = true; }
  int32_t Position() const { return position_; }
  void SetPosition(int32_t position) { position_ = position; }
  int32_t End() const { return end_; }
  int32_t LastItemSize() const { return lastItemSize_; }
  int16_t Version() const { return version_; }
  const std::vector<uint8_t>& Buffer() const { return buffer_; }
  std::vector<uint8_t> TakeBuffer();
  // The writer of a whole snapshot marks where each of its sections ends.
  void EndSection() {
    if (fieldLog != nullptr) ++fieldLog->section;
  }

  // Set from the save file's header when reading; this runtime writes UTF-8.
  bool textIsUtf8 = true;
  // When set, the writing pass logs every numeric field it writes.
  SavedFieldLog* fieldLog = nullptr;

 private:
  bool Put(const void* bytes, int32_t count);
  void PutInt16(int16_t value);
  void PutInt32(int32_t value);
  void LogField(int32_t width, WriteSite site);
  bool Take(void* bytes, int32_t count);
  bool ReadText(int32_t length, std::string& text);

  std::vector<uint8_t> buffer_;
  int32_t end_ = 0;
  int32_t position_ = 0;
  bool measuring_ = false;
  bool overrun_ = false;
  int32_t lastItemSize_ = 0;
  int16_t version_ = SAVE_FORMAT_VERSION;
};

/*
 * Carries the two passes of writing and the bounded reads over one byte buffer. Each Start call
 * resets position, overrun flag, last item size and version. Writes go through Put, which while
 * measuring only advances the position; reads go through Take or ReadText, which check the bytes
 * left before moving anything. Numeric writes log their field before writing, so the logged offset
 * is where the value starts.
 */
#include "data/SaveStream.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "data/DataText.h"

void SaveStream::StartMeasuring() {
  // Swapping with an empty vector frees the buffer's memory, which clear() would keep.
  std::vector<uint8_t>().swap(buffer_);
  end_ = 0;
  position_ = 0;
  measuring_ = true;
  overrun_ = false;
  lastItemSize_ = 0;
  version_ = SAVE_FORMAT_VERSION;
}

void SaveStream::StartWriting(int32_t size) {
  // A negative size gives an empty buffer, so every write overruns.
  buffer_.assign(static_cast<size_t>(std::max(size, 0)), 0);
  end_ = static_cast<int32_t>(buffer_.size());
  position_ = 0;
  measuring_ = false;
  overrun_ = false;
  lastItemSize_ = 0;
  version_ = SAVE_FORMAT_VERSION;
}

void SaveStream::StartReading(std::vector<uint8_t> bytes, int32_t position, int16_t fileVersion) {
  buffer_ = std::move(bytes);
  end_ = static_cast<int32_t>(buffer_.size());
  position_ = position;
  measuring_ = false;
  overrun_ = false;
  lastItemSize_ = 0;
  version_ = fileVersion;
}

std::vector<uint8_t> SaveStream::TakeBuffer() {
  std::vector<uint8_t> taken;
  taken.swap(buffer_);
  end_ = 0;
  position_ = 0;
  return taken;
}

bool SaveStream::Put(const void* bytes, int32_t count) {
  if (!measuring_) {
    // Compared as count against the bytes left, so position plus count cannot overflow; a failed
    // write leaves position and last item size as they were.
    if (count < 0 || position_ < 0 || count > end_ - position_) {
      overrun_ = true;
      return false;
    }
    // The guard skips memcpy for an empty write, where an empty buffer's data() may be null.
    if (count > 0) std::memcpy(buffer_.data() + position_, bytes, static_cast<size_t>(count));
  }
  position_ += count;
  lastItemSize_ = count;
  return true;
}

bool SaveStream::Take(void* bytes, int32_t count) {
  if (count < 0 || position_ < 0 || count > end_ - position_) {
    overrun_ = true;
    return false;
  }
  if (count > 0) std::memcpy(bytes, buffer_.data() + position_, static_cast<size_t>(count));
  position_ += count;
  lastItemSize_ = count;
  return true;
}

void SaveStream::LogField(int32_t width, WriteSite site) {
  // Not logged while measuring, so each field appears once, at its written offset.
  if (fieldLog != nullptr && !measuring_) fieldLog->fields.push_back({position_, width, fieldLog->section, site});
}

void SaveStream::PutInt16(int16_t value) {
  // Low byte first; the cast to uint16 keeps a negative value from sign-extending in the shift.
  const uint8_t bytes[2] = {static_cast<uint8_t>(value), static_cast<uint8_t>(static_cast<uint16_t>(value) >> 8)};
  Put(bytes, 2);
}

void SaveStream::PutInt32(int32_t value) {
  const uint32_t v = static_cast<uint32_t>(value);
  const uint8_t bytes[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                            static_cast<uint8_t>(v >> 24)};
  Put(bytes, 4);
}

void SaveStream::WriteByte(uint8_t value, WriteSite site) {
  LogField(1, site);
  Put(&value, 1);
}

void SaveStream::WriteInt16(int16_t value, WriteSite site) {
  LogField(2, site);
  PutInt16(value);
}

void SaveStream::WriteInt32(int32_t value, WriteSite site) {
  LogField(4, site);
  PutInt32(value);
}

void SaveStream::WriteBlock(const void* bytes, int32_t count) { Put(bytes, count); }

void SaveStream::WriteString16(std::string_view text) {
  // Cut to 32766 bytes so that the length with its NUL, 32767, still fits the int16.
  const std::string stored = CutUtf8(std::string(text), std::numeric_limits<int16_t>::max() - 1);
  const int32_t length = static_cast<int32_t>(stored.size()) + 1;
  PutInt16(static_cast<int16_t>(length));
  // c_str() supplies the NUL at index size(), which the length counts.
  Put(stored.c_str(), length);
}

void SaveStream::WriteString32(std::string_view text) {
  const std::string stored(text);
  const int32_t length = static_cast<int32_t>(stored.size()) + 1;
  PutInt32(length);
  Put(stored.c_str(), length);
}

bool SaveStream::ReadByte(uint8_t& value) { return Take(&value, 1); }

bool SaveStream::ReadInt16(int16_t& value) {
  uint8_t bytes[2];
  if (!Take(bytes, 2)) return false;
  // Built in int and narrowed, so a high byte of 0x80 or more gives a negative value.
  value = static_cast<int16_t>(bytes[0] | (bytes[1] << 8));
  return true;
}

bool SaveStream::ReadBlock(void* bytes, int32_t count) { return Take(bytes, count); }

bool SaveStream::ReadText(int32_t length, std::string& text) {
  if (length < 0 || length > end_ - position_) {
    overrun_ = true;
    return false;
  }
  const char* bytes = reinterpret_cast<const char*>(buffer_.data() + position_);
  // The text ends at the first NUL within the stored length, yet the position moves past all
  // length bytes: a length of 6 over "abc" and three NULs gives "abc" and advances 6.
  const void* nul = std::memchr(bytes, 0, static_cast<size_t>(length));
  std::string stored(bytes, nul ? static_cast<const char*>(nul) - bytes : length);
  position_ += length;
  lastItemSize_ = length;
  text = textIsUtf8 ? std::move(stored) : DataCodePageToUtf8KeepingCodes(stored);
  return true;
}

bool SaveStream::ReadString16(std::string& text) {
  int16_t length = 0;
  // The text is read only when its length was read.
  return ReadInt16(length) && ReadText(length, text);
}

bool SaveStream::ReadString32(std::string& text) {
  int32_t length = 0;
  return ReadInt32(length) && ReadText(length, text);
}

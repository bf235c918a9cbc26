/*
 * Keeps a game-data file's bytes either whole or in a window that moves forward over an open
 * handle, and reads little-endian values and texts at an absolute cursor. An Open… call reads the
 * seeds, the check byte and the UTF-8 mark from the raw header, picks the header form and
 * unscrambles the body. A stream then unscrambles each later part as ReadIntoWindow brings it in.
 * Every read passes through Consume, which either slides the window or marks the reader damaged.
 * VerifyByteSum adds the scrambled bytes up to the cursor to the sum of the bytes already streamed
 * out.
 */
#include "data/DataFileReader.h"

#include <algorithm>
#include <cstring>

#include "core/Scramble.h"
#include "data/DataText.h"
#include "platform/PlatformFile.h"

namespace {

// Form B: after unscrambling, 5 bytes, an int32 block length at offset 15,
// then the block; the body follows it.
constexpr int32_t FORM_B_LENGTH_OFFSET = 15;
constexpr int32_t FORM_B_BLOCK_OFFSET = 19;

}  // namespace

DataFileReader::DataFileReader(const std::vector<uint8_t>& bytes) { LoadBytes(bytes); }

bool DataFileReader::LoadFile(const std::string& path) {
  Release();
  const auto handle = PlatformOpenFile(path.c_str(), 0, DATA_FILE_MAX_SIZE);
  if (handle == 0) return false;
  const int64_t size = PlatformGetOpenFileSize(handle);
  if (size < 0 || size > DATA_FILE_MAX_SIZE) {
    PlatformCloseFile(handle);
    return false;
  }
  // Read straight into a buffer left unfilled: the read writes every byte.
  auto bytes = std::make_unique_for_overwrite<uint8_t[]>(static_cast<size_t>(size));
  // An empty file skips the read and loads as an empty buffer.
  const bool read = size == 0 || PlatformReadFile(bytes.get(), static_cast<size_t>(size), handle) == size;
  PlatformCloseFile(handle);
  if (!read) return false;
  // Take resets the cursor, the form, the seeds and the damage flag, so a header must be opened
  // after each load.
  Take(std::move(bytes), static_cast<int32_t>(size));
  return true;
}

bool DataFileReader::StreamFile(const std::string& path, int32_t windowBytes) {
  Release();
  handle_ = PlatformOpenFile(path.c_str(), 0, DATA_FILE_MAX_SIZE);
  if (handle_ == 0) return false;
  const int64_t size = PlatformGetOpenFileSize(handle_);
  if (size < 0 || size > DATA_FILE_MAX_SIZE) {
    Release();
    return false;
  }
  // The window always holds the longest header whole.
  const int32_t capacity = std::max(windowBytes, DATA_MAP_HEADER_SIZE);
  Take(std::make_unique_for_overwrite<uint8_t[]>(static_cast<size_t>(capacity)), 0);
  size_ = static_cast<int32_t>(size);
  capacity_ = capacity;
  // A 200 000-byte file with the default window reads 65 536 bytes now; a 12-byte file reads all
  // 12.
  const int32_t first = std::min(size_, capacity_);
  // unscrambles_ is still false after Take, so this first window arrives raw and an Open… call
  // unscrambles it in place.
  if (!ReadIntoWindow(0, first)) {
    Release();
    return false;
  }
  windowSize_ = first;
  return true;
}

void DataFileReader::LoadBytes(const std::vector<uint8_t>& bytes) {
  Release();
  auto copy = std::make_unique_for_overwrite<uint8_t[]>(bytes.size());
  // An empty vector is not copied from, since its data() may be null.
  if (!bytes.empty()) std::memcpy(copy.get(), bytes.data(), bytes.size());
  Take(std::move(copy), static_cast<int32_t>(bytes.size()));
}

void DataFileReader::Take(std::unique_ptr<uint8_t[]> bytes, int32_t size) {
  buffer_ = std::move(bytes);
  size_ = size;
  windowStart_ = 0;
  windowSize_ = size;
  capacity_ = size;
  position_ = 0;
  damaged_ = false;
  form_ = DataHeaderForm::DATA_HEADER_PLAIN;
  scrambleStart_ = DATA_HEADER_SIZE;
  std::memset(seeds_, 0, sizeof seeds_);
  verifies_ = false;
  unscrambles_ = false;
  checkByte_ = 0;
  sumBefore_ = 0;
}

void DataFileReader::Release() {
  // Only the buffer and the handle go; damaged_, form_, the seeds and textIsUtf8 keep their
  // values.
  if (handle_ != 0) PlatformCloseFile(handle_);
  handle_ = 0;
  buffer_.reset();
  size_ = 0;
  position_ = 0;
  windowStart_ = 0;
  windowSize_ = 0;
  capacity_ = 0;
}

uint8_t DataFileReader::ByteAt(int32_t offset) const {
  return offset >= windowStart_ && offset < windowStart_ + windowSize_
             ? buffer_[static_cast<size_t>(offset - windowStart_)]
             : 0;
}

bool DataFileReader::ReadIntoWindow(int32_t at, int32_t count) {
  if (count == 0) return true;
  uint8_t* bytes = buffer_.get() + at;
  if (PlatformReadFile(bytes, count, handle_) != count) return false;
  if (!unscrambles_) return true;
  const int32_t offset = windowStart_ + at;
  // Bytes of the part that lie before scrambleStart_ stay raw, and the rest is passed with its
  // distance from scrambleStart_. For example, a 100-byte part at offset 0 with scrambleStart_ 20
  // leaves 20 bytes raw and passes 80 from distance 0.
  const int32_t before = std::max(0, scrambleStart_ - offset);
  if (before < count) ScrambleStreamPart(bytes + before, count - before, offset + before - scrambleStart_, 3, seeds_);
  return true;
}

void DataFileReader::AddToSum(int32_t from, int32_t to) {
  from = std::max(from, scrambleStart_);
  if (to > from) {
    sumBefore_ = static_cast<uint8_t>(sumBefore_ + SumOfBytes(buffer_.get() + (from - windowStart_), to - from));
  }
}

bool DataFileReader::Slide(int32_t count) {
  // A loaded or abandoned file has no handle, so a read past its buffer fails.
  if (handle_ == 0) return false;
  // The bytes before the cursor leave the window; the check sum keeps them.
  const int32_t windowEnd = windowStart_ + windowSize_;
  const int32_t leaving = std::min(position_, windowEnd);
  AddToSum(windowStart_, leaving);
  const int32_t kept = windowEnd - leaving;
  std::memmove(buffer_.get(), buffer_.get() + (leaving - windowStart_), static_cast<size_t>(kept));
  windowStart_ = leaving;
  windowSize_ = kept;
  // Bytes skipped past the window's end are read for the sum alone.
  while (windowStart_ < position_) {
    const int32_t part = std::min(capacity_, position_ - windowStart_);
    if (!ReadIntoWindow(0, part)) return AbandonStream();
    AddToSum(windowStart_, windowStart_ + part);
    windowStart_ += part;
    windowSize_ = 0;
  }
  // A read longer than the window, such as a long string, widens the buffer to that size and keeps
  // the bytes already in the window.
  if (count > capacity_) {
    auto wider = std::make_unique_for_overwrite<uint8_t[]>(static_cast<size_t>(count));
    std::memcpy(wider.get(), buffer_.get(), static_cast<size_t>(windowSize_));
    buffer_ = std::move(wider);
    capacity_ = count;
  }
  // Fills the window up to its capacity or up to the end of the file.
  const int32_t more = std::min(capacity_, size_ - windowStart_) - windowSize_;
  if (!ReadIntoWindow(windowSize_, more)) return AbandonStream();
  windowSize_ += more;
  return true;
}

bool DataFileReader::AbandonStream() {
  PlatformCloseFile(handle_);
  handle_ = 0;
  windowSize_ = 0;
  return false;
}

const uint8_t* DataFileReader::Consume(int32_t count) {
  // Slides only when the bytes run past the window; on failure the cursor stays where it was.
  if (!Has(count) || (position_ + count > windowStart_ + windowSize_ && !Slide(count))) {
    damaged_ = true;
    return nullptr;
  }
  const uint8_t* bytes = buffer_.get() + (position_ - windowStart_);
  position_ += count;
  return bytes;
}

DataHeaderForm DataFileReader::ClassifyHeader(char kindLetter) const {
  // Only bytes 1, 4, 5, 7 and 8 are tested; the other bytes of a plain header may hold anything.
  if (ByteAt(1) == 'K' && ByteAt(4) == 'I' && ByteAt(5) == 'V' && ByteAt(7) == 'O' &&
      ByteAt(8) == static_cast<uint8_t>(kindLetter)) {
    return DataHeaderForm::DATA_HEADER_PLAIN;
  }
  if (ByteAt(1) == 'P' && ByteAt(5) == 'T' && ByteAt(7) == 'K') return DataHeaderForm::DATA_HEADER_FORM_B;
  return DataHeaderForm::DATA_HEADER_SCRAMBLED;
}

void DataFileReader::Unscramble(int32_t start) {
  // Only the window is in memory; what a stream reads later is unscrambled
  // as it arrives.
  unscrambles_ = true;
  const int32_t skip = start - windowStart_;
  // unscrambles_ is set first, so every later ReadIntoWindow part is unscrambled too; the bytes
  // from start that are already in the window are unscrambled here from distance 0.
  if (skip < windowSize_) ScrambleStreamPart(buffer_.get() + skip, windowSize_ - skip, 0, 3, seeds_);
}

bool DataFileReader::OpenTenByteHeader(char kindLetter, int seed1, int seed2, int seed3, int utf8Byte) {
  position_ = 0;
  if (Size() < DATA_HEADER_SIZE) {
    damaged_ = true;
    return false;
  }
  seeds_[0] = ByteAt(seed1);
  seeds_[1] = ByteAt(seed2);
  seeds_[2] = ByteAt(seed3);
  verifies_ = seeds_[0] != 0 || seeds_[1] != 0 || seeds_[2] != 0;
  checkByte_ = ByteAt(2);
  sumBefore_ = 0;
  // Header bytes lie before scrambleStart_ and are never scrambled, so they are read as stored.
  textIsUtf8 = ByteAt(utf8Byte) == 'U';
  scrambleStart_ = DATA_HEADER_SIZE;
  form_ = ClassifyHeader(kindLetter);
  position_ = DATA_HEADER_SIZE;
  if (form_ == DataHeaderForm::DATA_HEADER_PLAIN) return true;
  Unscramble(DATA_HEADER_SIZE);
  if (form_ == DataHeaderForm::DATA_HEADER_FORM_B) {
    position_ = FORM_B_LENGTH_OFFSET;
    // Offset 15 lies past the 10-byte header, so the length is read after unscrambling.
    const int32_t blockLength = ReadInt32();
    // The block must fit between offset 19 and the end of the file: a 100-byte file allows at most
    // 81.
    if (damaged_ || blockLength < 0 || blockLength > Size() - FORM_B_BLOCK_OFFSET) {
      damaged_ = true;
      return false;
    }
    position_ = FORM_B_BLOCK_OFFSET + blockLength;
  }
  return true;
}

bool DataFileReader::OpenHeader(char kindLetter) { return OpenTenByteHeader(kindLetter, 0, 3, 9, 6); }

bool DataFileReader::OpenGameDataHeader() {
  const bool opened = OpenTenByteHeader('M', 0, 8, 6, 9);
  // Cleared whatever the seeds are, so VerifyByteSum always passes for Game.dat.
  verifies_ = false;
  return opened;
}

bool DataFileReader::OpenMapHeader() {
  position_ = 0;
  if (Size() < DATA_MAP_HEADER_SIZE) {
    damaged_ = true;
    return false;
  }
  seeds_[0] = ByteAt(0);
  seeds_[1] = ByteAt(3);
  seeds_[2] = ByteAt(9);
  verifies_ = seeds_[0] != 0 || seeds_[1] != 0 || seeds_[2] != 0;
  checkByte_ = ByteAt(2);
  sumBefore_ = 0;
  textIsUtf8 = ByteAt(16) == 'U';
  scrambleStart_ = DATA_MAP_HEADER_SIZE;
  // A Size() of at least 20 means bytes 10 to 14 are present.
  const bool plain = std::memcmp(buffer_.get() + 10, "KIVOM", 5) == 0;
  form_ = plain ? DataHeaderForm::DATA_HEADER_PLAIN : DataHeaderForm::DATA_HEADER_SCRAMBLED;
  if (!plain) Unscramble(DATA_MAP_HEADER_SIZE);
  position_ = DATA_MAP_HEADER_SIZE;
  return true;
}

bool DataFileReader::VerifyByteSum() {
  if (!verifies_) return true;
  // A cursor skipped past a stream's window: the bytes between are summed.
  if (position_ > windowStart_ + windowSize_ && !Slide(0)) return false;
  // sumBefore_ is restored afterwards, so the window's bytes are not kept in it and a later call
  // sums them again from the same base.
  const uint8_t before = sumBefore_;
  AddToSum(windowStart_, position_);
  const uint8_t sum = sumBefore_;
  sumBefore_ = before;
  return sum == checkByte_;
}

uint8_t DataFileReader::ReadByte() {
  const uint8_t* p = Consume(1);
  return p ? p[0] : 0;
}

int8_t DataFileReader::ReadSignedByte() { return static_cast<int8_t>(ReadByte()); }

int16_t DataFileReader::ReadInt16() {
  const uint8_t* p = Consume(2);
  return p ? static_cast<int16_t>(p[0] | (p[1] << 8)) : 0;
}

int32_t DataFileReader::ReadInt32() {
  const uint8_t* p = Consume(4);
  if (p == nullptr) return 0;
  // Each byte is widened to uint32 before its shift, so a top byte of 0x80 or more never shifts
  // into the sign bit of int.
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                              (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24));
}

std::string DataFileReader::ReadString() {
  const int32_t start = position_;
  const int32_t length = ReadInt32();
  if (damaged_) return std::string();
  if (!Has(length)) {
    // Rewound past the length as well, so the whole string stays unread.
    position_ = start;
    damaged_ = true;
    return std::string();
  }
  return ReadText(length);
}

std::string DataFileReader::ReadText(int32_t byteCount) {
  const uint8_t* bytes = Consume(byteCount);
  if (bytes == nullptr) return std::string();
  const void* nul = std::memchr(bytes, 0, static_cast<size_t>(byteCount));
  // The text ends at its first NUL, and the bytes after it are consumed but dropped: 6 bytes "abc"
  // NUL NUL NUL give "abc".
  const int32_t length = nul ? static_cast<int32_t>(static_cast<const uint8_t*>(nul) - bytes) : byteCount;
  return ConvertText(bytes, length);
}

std::string DataFileReader::ConvertText(const uint8_t* bytes, int32_t length) const {
  std::string text(reinterpret_cast<const char*>(bytes), static_cast<size_t>(length));
  if (textIsUtf8) return text;
  return DataCodePageToUtf8(text);
}

bool DataFileReader::ReadBytes(uint8_t* destination, int32_t count) {
  const uint8_t* bytes = Consume(count);
  if (bytes == nullptr) return false;
  if (count > 0) std::memcpy(destination, bytes, static_cast<size_t>(count));
  return true;
}

void DataFileReader::Skip(int32_t count) {
  if (!Has(count)) {
    damaged_ = true;
    return;
  }
  // Only the cursor moves; a streamed file reads the skipped bytes at its next Slide.
  position_ += count;
}

int32_t DataFileReader::ReadCount(int32_t minElementBytes) {
  const int32_t count = ReadInt32();
  if (damaged_) return 0;
  // The product is taken in 64 bits so a huge count cannot wrap: with 100 bytes left and 8 bytes
  // per element, a count of 12 passes and 13 marks the reader damaged.
  if (count < 0 || static_cast<int64_t>(count) * minElementBytes > Remaining()) {
    damaged_ = true;
    return 0;
  }
  return count;
}

bool DataFileReader::Seek(int32_t position) {
  // Bytes before the window are gone, so a stream cannot move back; Size() itself is a valid end
  // position.
  if (position < windowStart_ || position > Size()) {
    damaged_ = true;
    return false;
  }
  position_ = position;
  return true;
}

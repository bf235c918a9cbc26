#pragma once
// The read cursor over one game-data file, held whole in memory or, for a
// large file read from start to end, streamed through a window of its bytes
// that moves forward with the cursor.
//
// Values are little-endian and unaligned. Strings are an int32 length that
// counts the terminating NUL, then that many bytes; they are stored as UTF-8,
// converted from the data's code page unless the file marks its text as UTF-8.
//
// Every read is bounded: a read that would pass the end of the buffer returns
// a neutral value (0 or an empty text), leaves the position where it was and
// marks the reader damaged. Loaders test IsDamaged() and take their own
// reaction to a damaged file; nothing is ever read past the buffer.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

// How a data file stores its body.
enum class DataHeaderForm {
  DATA_HEADER_PLAIN,      // "KIVO" letters and the kind letter: stored as is
  DATA_HEADER_FORM_B,     // 'P', 'T', 'K': scrambled, with a block before the body
  DATA_HEADER_SCRAMBLED,  // anything else: scrambled
};

// Sizes of the two header families.
constexpr int32_t DATA_HEADER_SIZE = 10;
constexpr int32_t DATA_MAP_HEADER_SIZE = 20;

// Largest data file the readers accept; larger sizes are treated as unreadable.
constexpr int64_t DATA_FILE_MAX_SIZE = 512LL * 1024 * 1024;
// The window a streamed file is read through; a single longer read widens it.
constexpr int32_t DATA_STREAM_WINDOW_BYTES = 64 * 1024;

class DataFileReader {
 public:
  DataFileReader() = default;
  explicit DataFileReader(const std::vector<uint8_t>& bytes);
  DataFileReader(const DataFileReader&) = delete;
  DataFileReader& operator=(const DataFileReader&) = delete;
  ~DataFileReader() { Release(); }

  // Reads the whole file through the platform file layer (archive aware).
  // False when it cannot be opened, is larger than DATA_FILE_MAX_SIZE or
  // cannot be read whole.
  bool LoadFile(const std::string& path);
  // The same file opened to be streamed: only windowBytes of it (or the
  // longest single read) are held at a time, so its parsed records never sit
  // beside the whole file. Fails as LoadFile does. Seeking back before the
  // window marks the reader damaged, ByteAt gives 0 outside the window, and a
  // read the file no longer satisfies (it shrank) marks the reader damaged.
  bool StreamFile(const std::string& path, int32_t windowBytes = DATA_STREAM_WINDOW_BYTES);
  // A copy of a file already in memory.
  void LoadBytes(const std::vector<uint8_t>& bytes);
  void Release();

  // Header forms. Each Open… call classifies the header, unscrambles the body
  // when the header says so, sets the text-is-UTF-8 flag and places the cursor
  // at the start of the body. False (and damaged) when the file is shorter
  // than its header or a Form B block does not fit.
  //
  // The 10-byte header of CommonEvent.dat, TileSetData.dat and the database
  // files; kind letter 'C' or 'M'. Seeds at bytes 0, 3, 9; 'U' at byte 6.
  bool OpenHeader(char kindLetter);
  // Game.dat: the 10-byte header with kind 'M', seeds at bytes 0, 8, 6, 'U'
  // at byte 9, and no byte-sum check.
  bool OpenGameDataHeader();
  // Map files: plain when bytes 10 to 14 are "KIVOM", else scrambled from
  // byte 20; seeds at bytes 0, 3, 9; 'U' at byte 16.
  bool OpenMapHeader();
  // Classification of a 10-byte header without changing anything.
  DataHeaderForm ClassifyHeader(char kindLetter) const;
  DataHeaderForm Form() const { return form_; }

  // After a successful parse: when any seed byte is non-zero, checks the 8-bit
  // sum of the bytes from the scrambled range's start up to the current
  // position against header byte 2. False on a mismatch: the loader then
  // gives the file up with AbandonDamagedFile.
  bool VerifyByteSum();

  // Primitive reads; each advances the position by the bytes consumed.
  uint8_t ReadByte();
  int8_t ReadSignedByte();
  int16_t ReadInt16();
  int32_t ReadInt32();
  // int32 length (counting the NUL), then the bytes.
  std::string ReadString();
  // byteCount bytes holding a text and its NUL (the move-command form).
  std::string ReadText(int32_t byteCount);
  // Raw bytes, unconverted.
  bool ReadBytes(uint8_t* destination, int32_t count);
  void Skip(int32_t count);

  // An int32 element count of a list whose elements take at least
  // minElementBytes each: a negative count, or one whose elements could not
  // fit in the bytes left, marks the reader damaged and gives 0.
  int32_t ReadCount(int32_t minElementBytes);

  bool IsDamaged() const { return damaged_; }
  void MarkDamaged() { damaged_ = true; }

  int32_t Position() const { return position_; }
  // Moves the cursor to an absolute offset; outside the buffer: damaged.
  bool Seek(int32_t position);
  int32_t Size() const { return size_; }
  int32_t Remaining() const { return Size() - position_; }
  // The byte at an absolute offset, 0 outside the buffer.
  uint8_t ByteAt(int32_t offset) const;
  // The whole file, for a loader that unscrambles it whole before reading
  // (a streamed file: the bytes in its window).
  std::span<uint8_t> Bytes() { return {buffer_.get(), static_cast<size_t>(windowSize_)}; }

  // Set from the header; when clear every string read is converted from the
  // data's code page. Keeps its value between loads.
  bool textIsUtf8 = false;

 private:
  bool Has(int32_t count) const { return count >= 0 && count <= Remaining(); }
  // The count bytes at the cursor, which moves past them; null (and damaged)
  // when the file has not that many left.
  const uint8_t* Consume(int32_t count);
  // Moves a streamed file's window so that it holds the count bytes at the
  // cursor; false when they cannot be read.
  bool Slide(int32_t count);
  // Reads the next count bytes of a streamed file to window offset at,
  // unscrambled as their place in the file asks.
  bool ReadIntoWindow(int32_t at, int32_t count);
  // A read that failed ends the stream: false, and nothing more is read.
  bool AbandonStream();
  // Adds the window's bytes from from to to, those of the scrambled range,
  // to the check sum.
  void AddToSum(int32_t from, int32_t to);
  bool OpenTenByteHeader(char kindLetter, int seed1, int seed2, int seed3, int utf8Byte);
  void Unscramble(int32_t start);
  std::string ConvertText(const uint8_t* bytes, int32_t length) const;
  void Take(std::unique_ptr<uint8_t[]> bytes, int32_t size);

  // The bytes from file offset windowStart_ on; the whole file unless it is
  // streamed from the open handle_.
  std::unique_ptr<uint8_t[]> buffer_;
  int32_t windowStart_ = 0;
  int32_t windowSize_ = 0;
  int32_t capacity_ = 0;
  uint32_t handle_ = 0;
  // The file's size and the absolute cursor.
  int32_t size_ = 0;
  int32_t position_ = 0;
  bool damaged_ = false;
  bool unscrambles_ = false;
  // The header's check byte, and the sum of the bytes streamed out of the
  // window since the scrambled range's start.
  uint8_t checkByte_ = 0;
  uint8_t sumBefore_ = 0;
  DataHeaderForm form_ = DataHeaderForm::DATA_HEADER_PLAIN;
  int32_t scrambleStart_ = DATA_HEADER_SIZE;
  uint8_t seeds_[3] = {0, 0, 0};
  bool verifies_ = false;
};

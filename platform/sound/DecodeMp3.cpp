// MP3 (MPEG audio layers I to III) through libmpg123, reading the bytes in
// memory, decoded to float at the stream's own rate.
#include <sys/types.h>

#include <cstring>

#include "platform/sound/SoundDecoder.h"
#include "platform/sound/SoundLibraries.h"

namespace platform_sound {

namespace {

// The decoder's copy of the bytes and the offset of the next one to read.
struct MemoryReader {
  SoundBytes bytes;
  size_t position = 0;
};

// mpg123's read callback: copies up to count bytes from the current position and returns how many;
// 0 at the end of the buffer.
ssize_t ReadMemory(void* source, void* out, size_t count) {
  auto* reader = static_cast<MemoryReader*>(source);
  const size_t left = reader->bytes->size() - reader->position;
  if (count > left) count = left;
  std::memcpy(out, reader->bytes->data() + reader->position, count);
  reader->position += count;
  return static_cast<ssize_t>(count);
}

// mpg123's seek callback; SEEK_SET uses base 0. Checking the offset against the size before adding
// keeps base + offset from overflowing, since base is at most the size; a target outside [0, size]
// returns -1 and leaves the position unchanged.
off_t SeekMemory(void* source, off_t offset, int whence) {
  auto* reader = static_cast<MemoryReader*>(source);
  const auto size = static_cast<off_t>(reader->bytes->size());
  off_t base = 0;
  if (whence == SEEK_CUR) base = static_cast<off_t>(reader->position);
  if (whence == SEEK_END) base = size;
  if (offset > size || offset < -size) return -1;
  const off_t target = base + offset;
  if (target < 0 || target > size) return -1;
  reader->position = static_cast<size_t>(target);
  return target;
}

class Mp3Decoder final : public SoundDecoder {
 public:
  // The library table is held by reference, so it must outlive the decoder.
  Mp3Decoder(const Mp3Library& library, SoundBytes bytes) : library_(library) { reader_.bytes = std::move(bytes); }
  ~Mp3Decoder() override {
    if (handle_ != nullptr) {
      library_.mpg123_close(handle_);
      library_.mpg123_delete(handle_);
    }
  }

  bool Open() {
    handle_ = library_.mpg123_new(nullptr, nullptr);
    if (handle_ == nullptr) return false;
    // Keeps mpg123 from printing its messages.
    library_.mpg123_param(handle_, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    // Clears every output format, then allows only 32-bit float mono and stereo at each rate
    // mpg123 supports, so output stays at the stream's own rate.
    library_.mpg123_format_none(handle_);
    const long* rates = nullptr;
    size_t rateCount = 0;
    library_.mpg123_rates(&rates, &rateCount);
    for (size_t i = 0; i < rateCount; ++i) {
      library_.mpg123_format(handle_, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);
    }
    // No cleanup callback is given, as the bytes belong to the reader.
    if (library_.mpg123_replace_reader_handle(handle_, ReadMemory, SeekMemory, nullptr) != MPG123_OK) return false;
    if (library_.mpg123_open_handle(handle_, &reader_) != MPG123_OK) return false;
    long sourceRate = 0;
    int sourceChannels = 0;
    int encoding = 0;
    if (library_.mpg123_getformat(handle_, &sourceRate, &sourceChannels, &encoding) != MPG123_OK) return false;
    if (sourceRate < 1 || sourceChannels < 1 || encoding != MPG123_ENC_FLOAT_32) return false;
    rate = static_cast<int32_t>(sourceRate);
    // channels is clamped to 1 or 2.
    channels = sourceChannels >= 2 ? 2 : 1;
    // Scanning the whole stream gives mpg123_length an exact sample count; a negative result
    // leaves the length unknown (-1).
    library_.mpg123_scan(handle_);
    const off_t total = library_.mpg123_length(handle_);
    length = total >= 0 ? static_cast<int64_t>(total) : -1;
    return true;
  }

  int32_t Read(float* out, int32_t frames) override {
    size_t bytesDone = 0;
    const int result =
        library_.mpg123_read(handle_, out, static_cast<size_t>(frames) * channels * sizeof(float), &bytesDone);
    // Any other result gives 0 frames, the same as the end of the stream.
    if (result != MPG123_OK && result != MPG123_DONE && result != MPG123_NEW_FORMAT) return 0;
    return static_cast<int32_t>(bytesDone / (channels * sizeof(float)));
  }

  // The position is in samples per channel, counted from the stream's start.
  bool Seek(int64_t frame) override { return library_.mpg123_seek(handle_, static_cast<off_t>(frame), SEEK_SET) >= 0; }

 private:
  const Mp3Library& library_;
  MemoryReader reader_;
  mpg123_handle* handle_ = nullptr;
};

}  // namespace

std::unique_ptr<SoundDecoder> OpenMp3Decoder(const SoundBytes& bytes) {
  const Mp3Library* library = OpenMp3Library();
  if (library == nullptr) return nullptr;
  auto decoder = std::make_unique<Mp3Decoder>(*library, bytes);
  if (!decoder->Open()) return nullptr;
  return decoder;
}

}  // namespace platform_sound

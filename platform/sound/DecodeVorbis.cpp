// Ogg Vorbis through vorbisfile, reading the bytes in memory.
#include <cstring>

#include "platform/sound/SoundDecoder.h"
#include "platform/sound/SoundLibraries.h"

namespace platform_sound {

namespace {

struct MemoryReader {
  SoundBytes bytes;
  size_t position = 0;
};

// vorbisfile's read callback, fread-style: it copies and counts only whole items; a size of 0
// returns 0 before the division.
size_t ReadMemory(void* out, size_t size, size_t count, void* source) {
  auto* reader = static_cast<MemoryReader*>(source);
  if (size == 0) return 0;
  const size_t left = reader->bytes->size() - reader->position;
  size_t items = count;
  if (items > left / size) items = left / size;
  std::memcpy(out, reader->bytes->data() + reader->position, items * size);
  reader->position += items * size;
  return items;
}

// Returns 0 on success, as vorbisfile expects. The offset is checked against the size before
// adding so base + offset cannot overflow; a failed seek leaves the position unchanged.
int SeekMemory(void* source, ogg_int64_t offset, int whence) {
  auto* reader = static_cast<MemoryReader*>(source);
  const auto size = static_cast<ogg_int64_t>(reader->bytes->size());
  ogg_int64_t base = 0;
  if (whence == SEEK_CUR) base = static_cast<ogg_int64_t>(reader->position);
  if (whence == SEEK_END) base = size;
  if (offset > size || offset < -size) return -1;
  const ogg_int64_t target = base + offset;
  if (target < 0 || target > size) return -1;
  reader->position = static_cast<size_t>(target);
  return 0;
}

long TellMemory(void* source) { return static_cast<long>(static_cast<MemoryReader*>(source)->position); }

class VorbisDecoder final : public SoundDecoder {
 public:
  VorbisDecoder(const VorbisLibrary& library, SoundBytes bytes) : library_(library) {
    reader_.bytes = std::move(bytes);
  }
  ~VorbisDecoder() override {
    if (open_) library_.ov_clear(&file_);
  }

  bool Open() {
    // No close callback, since the reader owns the bytes; with a seek callback the stream is
    // seekable, which ov_pcm_total and ov_pcm_seek need.
    const ov_callbacks callbacks{ReadMemory, SeekMemory, nullptr, TellMemory};
    if (library_.ov_open_callbacks(&reader_, &file_, nullptr, 0, callbacks) != 0) return false;
    // Set right after a successful open, so ov_clear still runs when the checks below fail.
    open_ = true;
    const vorbis_info* info = library_.ov_info(&file_, -1);
    if (info == nullptr || info->rate < 1 || info->channels < 1) return false;
    rate = static_cast<int32_t>(info->rate);
    sourceChannels_ = info->channels;
    channels = sourceChannels_ >= 2 ? 2 : 1;
    const ogg_int64_t total = library_.ov_pcm_total(&file_, -1);
    length = total >= 0 ? total : -1;
    return true;
  }

  int32_t Read(float* out, int32_t frames) override {
    int32_t done = 0;
    while (done < frames) {
      float** planes = nullptr;
      // Gives per-channel planes of up to frames - done samples and sets section_ to the current
      // link.
      const long got = library_.ov_read_float(&file_, &planes, frames - done, &section_);
      if (got == OV_HOLE) continue;  // a gap in the stream; the next read goes on
      if (got <= 0) break;
      // A chained stream may change its channel count; only the first two count.
      const vorbis_info* info = library_.ov_info(&file_, section_);
      const int planeCount = info != nullptr ? info->channels : sourceChannels_;
      for (long i = 0; i < got; ++i) {
        *out++ = planes[0][i];
        // A mono link in stereo output repeats its one plane; channels past the second are
        // dropped.
        if (channels == 2) *out++ = planeCount >= 2 ? planes[1][i] : planes[0][i];
      }
      done += static_cast<int32_t>(got);
    }
    return done;
  }

  // The position is in PCM samples from the stream's start.
  bool Seek(int64_t frame) override { return library_.ov_pcm_seek(&file_, frame) == 0; }

 private:
  const VorbisLibrary& library_;
  MemoryReader reader_;
  OggVorbis_File file_{};
  bool open_ = false;
  int section_ = 0;
  int sourceChannels_ = 1;
};

}  // namespace

std::unique_ptr<SoundDecoder> OpenVorbisDecoder(const SoundBytes& bytes) {
  const VorbisLibrary* library = OpenVorbisLibrary();
  if (library == nullptr) return nullptr;
  auto decoder = std::make_unique<VorbisDecoder>(*library, bytes);
  if (!decoder->Open()) return nullptr;
  return decoder;
}

}  // namespace platform_sound

// Ogg Opus through opusfile: always 48 kHz, read as stereo.
#include "platform/sound/SoundDecoder.h"
#include "platform/sound/SoundLibraries.h"

namespace platform_sound {

namespace {

constexpr int32_t OPUS_RATE = 48000;

// opusfile always decodes at 48 kHz, and its stereo read gives two channels for any source, so
// rate and channels are fixed.
class OpusDecoder final : public SoundDecoder {
 public:
  OpusDecoder(const OpusLibrary& library, SoundBytes bytes) : library_(library), bytes_(std::move(bytes)) {}
  ~OpusDecoder() override {
    if (file_ != nullptr) library_.op_free(file_);
  }

  bool Open() {
    int error = 0;
    // op_open_memory reads straight from the buffer, so bytes_ is kept for the decoder's whole
    // life.
    file_ = library_.op_open_memory(bytes_->data(), bytes_->size(), &error);
    if (file_ == nullptr) return false;
    rate = OPUS_RATE;
    channels = 2;
    // Link -1 asks for the total across every link of the stream.
    const ogg_int64_t total = library_.op_pcm_total(file_, -1);
    length = total >= 0 ? total : -1;
    return true;
  }

  int32_t Read(float* out, int32_t frames) override {
    int32_t done = 0;
    while (done < frames) {
      // The space is counted in floats, two per frame; the result is in frames. OP_HOLE marks a
      // gap, and reading goes on past it.
      const int got = library_.op_read_float_stereo(file_, out + done * 2, (frames - done) * 2);
      if (got == OP_HOLE) continue;
      if (got <= 0) break;
      done += got;
    }
    return done;
  }

  // The position is a 48 kHz sample offset.
  bool Seek(int64_t frame) override { return library_.op_pcm_seek(file_, frame) == 0; }

 private:
  const OpusLibrary& library_;
  SoundBytes bytes_;
  OggOpusFile* file_ = nullptr;
};

}  // namespace

std::unique_ptr<SoundDecoder> OpenOpusDecoder(const SoundBytes& bytes) {
  const OpusLibrary* library = OpenOpusLibrary();
  if (library == nullptr) return nullptr;
  auto decoder = std::make_unique<OpusDecoder>(*library, bytes);
  if (!decoder->Open()) return nullptr;
  return decoder;
}

}  // namespace platform_sound

// The movies behind movie images: each has a decoding thread that keeps a
// few frames ready, and a clock on the main thread that says which of them
// is due. Every operation here runs on the main thread; the thread and the
// main thread share only the frame queue and the requests, under the movie's
// lock.
#include <algorithm>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/PlatformMovie.h"
#include "platform/PlatformSound.h"
#include "platform/PlatformWindow.h"
#include "platform/Saturating.h"
#include "platform/image/ImageStore.h"
#include "platform/movie/MovieDecoder.h"
#include "platform/movie/MoviePlayer.h"
#include "platform/movie/MovieTiming.h"

namespace {

// Frames decoded ahead of the one shown; more while the sound runs short,
// up to the limit.
constexpr size_t FRAMES_AHEAD = 4;
constexpr size_t FRAMES_AHEAD_LIMIT = 64;
// Sound kept ready for the mixer, in stereo frames: half a second at 48 kHz.
constexpr size_t SOUND_AHEAD = 24000;

class Movie {
 public:
  Movie(std::unique_ptr<MovieDecoder> decoder, std::shared_ptr<PixelBlock> block, int32_t soundRate)
      : decoder_(std::move(decoder)), block_(std::move(block)), soundRate_(soundRate) {
    durationMs_ = decoder_->DurationMs();
    frameCount_ = decoder_->FrameCount();
    frameTimeUs_ = decoder_->FrameTimeUs();
    if (decoder_->HasSound()) voice_ = PlatformOpenStreamVoice(soundRate_, FillSound, this);
    worker_ = std::thread([this] { Decode(); });
  }

  ~Movie() {
    // The mixer stops calling FillSound before the movie goes.
    if (voice_ != -1) PlatformCloseStreamVoice(voice_);
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    worker_.join();
  }

  void Play() {
    if (playing_) return;
    if (ended_) Seek(0);
    baseWallUs_ = PlatformGetTimeUs();
    playing_ = true;
    UpdateVoice();
  }

  void Pause() {
    basePositionMs_ = Position();
    playing_ = false;
    UpdateVoice();
  }

  void SetVolume(int32_t volume) {
    volume_ = std::clamp(volume, 0, 10000);
    UpdateVoice();
  }
  int32_t Volume() const { return volume_; }

  bool Playing() {
    CheckEnd();
    return playing_;
  }

  void Seek(int64_t ms) {
    basePositionMs_ = std::clamp<int64_t>(ms, 0, std::max<int64_t>(durationMs_, 0));
    baseWallUs_ = PlatformGetTimeUs();
    ended_ = false;
    {
      std::lock_guard lock(mutex_);
      seekTo_ = basePositionMs_;
      queue_.clear();
      sound_.clear();
      soundRead_ = 0;
      endOfStream_ = false;
      ++generation_;
    }
    wake_.notify_all();
    showPending_ = true;
  }

  void SetSpeed(double rate) {
    basePositionMs_ = Position();
    baseWallUs_ = PlatformGetTimeUs();
    speed_ = std::max(rate, 0.0);
    UpdateVoice();
  }

  int64_t Time() {
    CheckEnd();
    return std::min(Position(), std::max<int64_t>(durationMs_, 0));
  }

  // Shows the newest due frame.
  void Update() {
    if (!playing_ && !showPending_) return;
    const int64_t now = Position();
    MovieFrame due;
    bool found = false;
    {
      std::lock_guard lock(mutex_);
      while (!queue_.empty() && (queue_.front().ms <= now || (showPending_ && !found))) {
        due = std::move(queue_.front());
        queue_.pop_front();
        found = true;
        if (showPending_) break;
      }
    }
    if (found) {
      showPending_ = false;
      wake_.notify_all();
      if (due.pixels.size() == block_->pixels.size()) {
        // Frames are plain pixels, whatever a reload into the image left.
        block_->pixels.swap(due.pixels);
        block_->keyedInPlace = false;
        block_->Touch();
      }
    }
    CheckEnd();
  }

  int64_t FrameCount() const { return frameCount_; }
  int64_t FrameTimeUs() const { return frameTimeUs_; }

 private:
  int64_t Position() const {
    if (!playing_) return basePositionMs_;
    const double elapsedMs = static_cast<double>(PlatformGetTimeUs() - baseWallUs_) / 1000.0;
    return basePositionMs_ + static_cast<int64_t>(elapsedMs * speed_);
  }

  // Playing stops once the stream is spent and its last frame's time passed.
  void CheckEnd() {
    if (!playing_) return;
    // A known length ends the clock by itself, whether or not the frames
    // were shown; without one the stream's end does.
    bool spent = durationMs_ > 0;
    if (!spent) {
      std::lock_guard lock(mutex_);
      spent = endOfStream_ && queue_.empty();
    }
    if (spent && Position() >= durationMs_) {
      basePositionMs_ = durationMs_;
      playing_ = false;
      ended_ = true;
      UpdateVoice();
    }
  }

  // The sound plays with the picture at normal speed and is silent at any
  // other (it is not stretched).
  void UpdateVoice() {
    if (voice_ == -1) return;
    PlatformSetStreamVoiceGain(voice_, speed_ == 1.0 ? static_cast<float>(volume_) / 10000.0f : 0.0f);
    PlatformSetStreamVoicePaused(voice_, !playing_);
  }

  // The mixer's thread takes the sound decoded so far.
  static int32_t FillSound(void* user, float* stereo, int32_t frames) {
    auto* movie = static_cast<Movie*>(user);
    std::lock_guard lock(movie->mutex_);
    const size_t ready = (movie->sound_.size() - movie->soundRead_) / 2;
    const size_t taken = std::min(ready, static_cast<size_t>(std::max(frames, 0)));
    std::copy_n(movie->sound_.begin() + static_cast<std::ptrdiff_t>(movie->soundRead_), taken * 2, stereo);
    movie->soundRead_ += taken * 2;
    if (movie->soundRead_ * 2 > movie->sound_.size()) {
      movie->sound_.erase(movie->sound_.begin(),
                          movie->sound_.begin() + static_cast<std::ptrdiff_t>(movie->soundRead_));
      movie->soundRead_ = 0;
    }
    if (ready - taken < SOUND_AHEAD / 2) movie->wake_.notify_all();
    return static_cast<int32_t>(taken);
  }

  // Under the lock: the sound runs short while the stream goes on.
  bool SoundShort() const { return voice_ != -1 && (sound_.size() - soundRead_) / 2 < SOUND_AHEAD; }

  // Under the lock: appends the decoded sound from the sought time on.
  void KeepSound(const std::vector<MovieSound>& pieces, int64_t from) {
    for (const MovieSound& piece : pieces) AppendSoundFrom(piece, from, soundRate_, sound_);
  }

  // The decoding thread.
  void Decode() {
    int64_t skipBefore = 0;
    for (;;) {
      uint64_t generation = 0;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] {
          return stop_ || seekTo_ >= 0 ||
                 (!endOfStream_ &&
                  (queue_.size() < FRAMES_AHEAD || (SoundShort() && queue_.size() < FRAMES_AHEAD_LIMIT)));
        });
        if (stop_) return;
        generation = generation_;
        if (seekTo_ >= 0) {
          skipBefore = seekTo_;
          seekTo_ = -1;
          lock.unlock();
          decoder_->Seek(skipBefore);
          continue;
        }
      }
      MovieFrame frame;
      const bool decoded = decoder_->Next(frame);
      std::vector<MovieSound> sound = decoder_->TakeSound();
      std::lock_guard lock(mutex_);
      if (generation != generation_) continue;  // a seek came meanwhile
      KeepSound(sound, skipBefore);
      if (!decoded) {
        endOfStream_ = true;
        continue;
      }
      // Frames that end before the sought time are passed over.
      if (IsFrameOverBy(frame.ms, frameTimeUs_, skipBefore)) continue;
      queue_.push_back(std::move(frame));
    }
  }

  std::unique_ptr<MovieDecoder> decoder_;  // the thread's alone once it runs
  std::shared_ptr<PixelBlock> block_;
  int32_t soundRate_ = 0;
  int32_t voice_ = -1;
  int32_t volume_ = 10000;
  int64_t durationMs_ = 0;
  int64_t frameCount_ = 0;
  int64_t frameTimeUs_ = 0;

  // The clock (main thread).
  bool playing_ = false;
  bool ended_ = false;
  bool showPending_ = false;  // a seek waits for its frame to show
  double speed_ = 1.0;
  int64_t basePositionMs_ = 0;
  int64_t baseWallUs_ = 0;

  // Shared with the thread.
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<MovieFrame> queue_;
  std::vector<float> sound_;  // stereo, from soundRead_ on not yet mixed
  size_t soundRead_ = 0;
  int64_t seekTo_ = -1;
  uint64_t generation_ = 0;
  bool endOfStream_ = false;
  bool stop_ = false;

  std::thread worker_;
};

std::map<int32_t, std::unique_ptr<Movie>>& Movies() {
  static std::map<int32_t, std::unique_ptr<Movie>> movies;
  return movies;
}

Movie* Find(int32_t image) {
  const auto found = Movies().find(image);
  return found == Movies().end() ? nullptr : found->second.get();
}

}  // namespace

bool IsMovieImagePath(const std::string& path) {
  if (path.size() < 4 || path[path.size() - 4] != '.') return false;
  std::string extension = path.substr(path.size() - 3);
  for (char& c : extension) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return extension == "ogv" || extension == "mp4" || extension == "mpg" || extension == "avi";
}

int32_t OpenMovieImage(const std::string& path) {
  auto decoder = std::make_unique<MovieDecoder>();
  const int32_t soundRate = PlatformMixerRate();
  if (!decoder->Open(path, soundRate)) return -1;
  // The image is the first frame: a movie whose first frame does not decode
  // makes none, and a frame is not made before the data proves it.
  MovieFrame first;
  if (!decoder->Next(first)) return -1;
  auto block = std::make_shared<PixelBlock>();
  block->width = decoder->Width();
  block->height = decoder->Height();
  block->pixels = std::move(first.pixels);
  decoder->Seek(0);
  const int32_t image = AddBlockImage(block, false);
  if (image == -1) return -1;
  Movies()[image] = std::make_unique<Movie>(std::move(decoder), std::move(block), soundRate);
  return image;
}

void ForgetMovie(int32_t image) { Movies().erase(image); }

void ForgetAllMovies() { Movies().clear(); }

int32_t PlatformPlayMovie(int32_t image, int32_t /*background*/, int32_t /*loop*/) {
  Movie* movie = Find(image);
  if (movie == nullptr) return -1;
  movie->Play();
  return 0;
}

int32_t PlatformPauseMovie(int32_t image) {
  Movie* movie = Find(image);
  if (movie == nullptr) return -1;
  movie->Pause();
  return 0;
}

int32_t PlatformIsMoviePlaying(int32_t image) {
  Movie* movie = Find(image);
  return movie == nullptr ? -1 : movie->Playing() ? 1 : 0;
}

int32_t PlatformSeekMovie(int32_t image, int32_t ms) {
  Movie* movie = Find(image);
  if (movie == nullptr) return -1;
  movie->Seek(ms);
  return 0;
}

int32_t PlatformGetMovieTime(int32_t image) {
  Movie* movie = Find(image);
  return movie == nullptr ? -1 : SaturateToInt32(movie->Time());
}

int32_t PlatformSetMovieSpeed(int32_t image, double rate) {
  Movie* movie = Find(image);
  if (movie == nullptr) return -1;
  movie->SetSpeed(rate);
  return 0;
}

int32_t PlatformSetMovieVolume(int32_t image, int32_t volume) {
  Movie* movie = Find(image);
  if (movie == nullptr) return -1;
  movie->SetVolume(volume);
  return 0;
}

int32_t PlatformGetMovieVolume(int32_t image) {
  Movie* movie = Find(image);
  return movie == nullptr ? -1 : movie->Volume();
}

int32_t PlatformGetMovieFrameCount(int32_t image) {
  Movie* movie = Find(image);
  return movie == nullptr ? -1 : SaturateToInt32(movie->FrameCount());
}

int32_t PlatformGetMovieFrameTime(int32_t image) {
  Movie* movie = Find(image);
  return movie == nullptr ? -1 : SaturateToInt32(movie->FrameTimeUs());
}

void PlatformUpdateMovies() {
  for (auto& [image, movie] : Movies()) movie->Update();
}

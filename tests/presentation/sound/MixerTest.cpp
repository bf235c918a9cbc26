// The mixer heard through its offline render: volumes on the curve, loops
// that wrap at the exact frame, tempo, voices and duplicates, streamed music
// against the same file decoded whole, and files that are no sound.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/PlatformSound.h"
#include "tests/presentation/sound/SoundTestSupport.h"
#include "tools/fixture/SoundWriter.h"

namespace {

using namespace sound_test;

// Frames per second of the written signals and of the render that the expected values assume; for
// example, RATE / 10 is a tenth of a second.
constexpr int32_t RATE = 48000;

class MixerTest : public ::testing::Test {
 protected:
  // Each test starts with no sounds and the current volume curve. The first test switches curves,
  // so skipping this reset would leak the older curve into later tests.
  void SetUp() override {
    PlatformDeleteAllSounds(0);
    PlatformSetVolumeCurveCompat(0);
  }
  // Deleting every sound here as well means an ASSERT that leaves a test early cannot leave a
  // voice sounding in the next test's render.
  void TearDown() override { PlatformDeleteAllSounds(0); }
};

// A signal whose every frame is its own index (scaled), so that the output
// names the source frame it came from.
fixture::SoundSignal RampSignal(int32_t frames) {
  // Sample i is i / 65536, which is exact in float, so output × 65536 gives back the source frame.
  // For example, output 0.0152587890625 names frame 1000.
  fixture::SoundSignal signal;
  signal.rate = RATE;
  for (int32_t i = 0; i < frames; ++i) signal.samples.push_back(static_cast<float>(i) / 65536.0f);
  return signal;
}

TEST_F(MixerTest, SineAmplitudeFollowsTheVolumeCurve) {
  // A half-second, 0.5-amplitude 1 kHz sine written as float samples, so the peak check is not
  // blurred by 16-bit rounding.
  const auto wav = fixture::MakeWav(fixture::SineSignal(1000.0, 0.5, 0.5), "", true);
  // The expected peak is 0.5 × (volume / 255)^k, with k = 2.5 on the current curve and 0.5 on the
  // older one. For example, 125 gives about 0.084 on the current curve and about 0.350 on the
  // older one.
  struct Case {
    int32_t volume;
    bool olderCurve;
    double expected;
  } cases[] = {
      {255, false, 0.5},
      {250, false, 0.5 * std::pow(250.0 / 255.0, 2.5)},  // 100 % at factor 2.5
      {125, false, 0.5 * std::pow(125.0 / 255.0, 2.5)},  // 50 %
      {125, true, 0.5 * std::pow(125.0 / 255.0, 0.5)},
      {400, false, 0.5},  // above the range: full
      {0, false, 0.0},
  };
  for (const Case& c : cases) {
    PlatformSetVolumeCurveCompat(c.olderCurve ? 1 : 0);
    // The sound is loaded again for each case after its curve is chosen, then deleted at the end
    // of the case, so each render hears only one voice.
    const int32_t handle = Load(wav, SOUND_LOAD_DECODE_WHOLE);
    ASSERT_GT(handle, 0);
    PlatformSetSoundVolume(handle, c.volume);
    PlatformPlaySound(handle, PLAY_TYPE_BACK);
    // A tenth of a second holds 100 periods of the tone, so some rendered frame lands close enough
    // to a crest for the 0.002 tolerance.
    const std::vector<float> out = Left(Render(RATE / 10));
    EXPECT_NEAR(Peak(out), c.expected, 0.002) << "volume " << c.volume << (c.olderCurve ? " older curve" : "");
    PlatformDeleteSound(handle);
  }
}

TEST_F(MixerTest, LoopWrapsAtTheExactFrame) {
  const int32_t handle = Load(fixture::MakeWav(RampSignal(4000), "", true), SOUND_LOAD_DECODE_WHOLE);
  ASSERT_GT(handle, 0);
  // Loop start is inclusive and loop end exclusive: source frame 1499 is the last before the wrap
  // back to 1000.
  PlatformSetSoundLoopStartSamples(handle, 1000);
  PlatformSetSoundLoopEndSamples(handle, 1500);
  PlatformPlaySound(handle, PLAY_TYPE_LOOP);
  const std::vector<float> out = Left(Render(3000));
  for (int32_t i = 0; i < 3000; ++i) {
    // For example, output frame 1500 plays source 1000, and output frame 2999 plays source 1499.
    const int32_t source = i < 1500 ? i : 1000 + (i - 1500) % 500;
    // An exact float match holds only if a freshly loaded sound plays at unit gain with no
    // interpolation error at the native rate.
    ASSERT_FLOAT_EQ(out[static_cast<size_t>(i)] * 65536.0f, static_cast<float>(source)) << "output frame " << i;
  }
}

// At any tempo every output frame lies on the line between the two source
// frames around its position, across the reader's blocks and however the
// output is cut; past the last frame the line runs to silence, then the
// voice ends.
TEST_F(MixerTest, EveryFrameLiesOnTheLineBetweenItsSourceFrames) {
  constexpr int32_t LENGTH = 6000;
  const int32_t handle = Load(fixture::MakeWav(RampSignal(LENGTH), "", true), SOUND_LOAD_DECODE_WHOLE);
  ASSERT_GT(handle, 0);
  // Render sizes cycle through these uneven lengths, so voice positions are cut at odd points
  // between calls.
  const int32_t pieces[] = {1, 333, 1024, 77};
  for (const int32_t frequency : {20000, 48000, 70001, 150000}) {
    // 48000 is the file's own rate. 70001 gives a step whose fraction never repeats cleanly. 20000
    // and 150000 test slow and fast playback.
    PlatformSetSoundFrequency(handle, frequency);
    PlatformPlaySound(handle, PLAY_TYPE_BACK);
    std::vector<float> out;
    // LENGTH × RATE / frequency is the playback length in output frames. The extra 2000 frames
    // reach well past the end, so the silence after it is checked too.
    for (size_t piece = 0; out.size() < static_cast<size_t>(LENGTH) * RATE / frequency + 2000; ++piece) {
      const std::vector<float> part = Left(Render(pieces[piece % 4]));
      out.insert(out.end(), part.begin(), part.end());
    }
    // The step is 32.32 fixed point. For example, 20000 Hz gives 0.41666… source frames per output
    // frame, so output frame 3 sits at 1.25: frame 1, t = 0.25, expected 1.25.
    const uint64_t step = (static_cast<uint64_t>(frequency) << 32) / RATE;
    for (size_t i = 0; i < out.size(); ++i) {
      const uint64_t position = i * step;
      const auto frame = static_cast<int64_t>(position >> 32);
      const double t = static_cast<double>(position & 0xFFFFFFFFu) / 4294967296.0;
      double expected = 0.0;  // the voice has ended
      if (frame + 1 < LENGTH) expected = static_cast<double>(frame) + t;
      // The last source frame has no successor, so it is blended toward zero: at t = 0.5, frame
      // 5999 gives 2999.5.
      if (frame + 1 == LENGTH) expected = static_cast<double>(frame) * (1.0 - t);  // to silence
      ASSERT_NEAR(out[i] * 65536.0, expected, 2e-3) << frequency << " Hz, output frame " << i;
    }
    // Every frequency plays past its end, so the voice must have stopped before the next play of
    // the same handle.
    EXPECT_EQ(PlatformIsSoundPlaying(handle), 0) << frequency;
  }
}

TEST_F(MixerTest, LoopSeamContinuesTheWaveform) {
  // 480 Hz at 48 kHz: 100 frames a period; the loop holds whole periods, so
  // a seam without a click continues the sine exactly.
  for (const int32_t mode : {SOUND_LOAD_DECODE_WHOLE, SOUND_LOAD_KEEP_COMPRESSED}) {
    const int32_t handle = Load(fixture::MakeWav(fixture::SineSignal(480.0, 1.0, 0.5), "", true), mode);
    ASSERT_GT(handle, 0);
    // 700 frames are seven whole 100-frame periods, so the sine value at loop end equals the one
    // at loop start.
    PlatformSetSoundLoopStartSamples(handle, 2000);
    PlatformSetSoundLoopEndSamples(handle, 2700);
    PlatformPlaySound(handle, PLAY_TYPE_LOOP);
    // A quarter second wraps the loop many times. The streamed mode must continue across each wrap
    // as exactly as the decoded one.
    const std::vector<float> out = Left(Render(RATE / 4));
    for (size_t i = 0; i < out.size(); ++i) {
      ASSERT_NEAR(out[i], 0.5 * std::sin(2.0 * M_PI * 480.0 * static_cast<double>(i) / RATE), 1e-5)
          << "frame " << i << (mode == SOUND_LOAD_KEEP_COMPRESSED ? " streamed" : " decoded");
    }
    PlatformDeleteSound(handle);
  }
}

TEST_F(MixerTest, DoubleFrequencyHalvesThePeriod) {
  // MakeWav without the float flag writes 16-bit samples. A 500 Hz tone gives about 250 rising
  // crossings in half a second at the native rate.
  const int32_t handle = Load(fixture::MakeWav(fixture::SineSignal(500.0, 2.0, 0.5)), SOUND_LOAD_DECODE_WHOLE);
  ASSERT_GT(handle, 0);
  EXPECT_EQ(PlatformGetSoundFrequency(handle), RATE);
  PlatformPlaySound(handle, PLAY_TYPE_BACK);
  const int32_t normal = RisingCrossings(Left(Render(RATE / 2)));
  PlatformSetSoundFrequency(handle, RATE * 2);
  // Playing again starts the sound over, so the doubled count comes from the same opening frames.
  PlatformPlaySound(handle, PLAY_TYPE_BACK);
  const int32_t doubled = RisingCrossings(Left(Render(RATE / 2)));
  EXPECT_NEAR(normal, 250, 1);
  EXPECT_NEAR(doubled, 500, 1);
}

TEST_F(MixerTest, ThreeVoicesOverlapAndADuplicateAddsItsOwn) {
  fixture::SoundSignal level;
  level.rate = RATE;
  // A constant level of 0.1 makes each output frame equal 0.1 × the number of voices sounding.
  level.samples.assign(RATE, 0.1f);
  const int32_t handle = Load(fixture::MakeWav(level, "", true), SOUND_LOAD_DECODE_WHOLE);
  ASSERT_GT(handle, 0);
  for (int i = 0; i < 4; ++i) PlatformPlaySound(handle, PLAY_TYPE_BACK);
  // The fourth play restarted the first voice: still three at once.
  EXPECT_NEAR(Left(Render(100))[50], 0.3f, 1e-5);
  const int32_t duplicate = PlatformDuplicateSound(handle, 1);
  ASSERT_GT(duplicate, 0);
  PlatformPlaySound(duplicate, PLAY_TYPE_BACK);
  EXPECT_NEAR(Left(Render(100))[50], 0.4f, 1e-5);
  EXPECT_EQ(PlatformIsSoundPlaying(duplicate), 1);
  // Stopping the original silences its voices only. The 0.1 that remains comes from the
  // duplicate's voice.
  PlatformStopSound(handle);
  EXPECT_EQ(PlatformIsSoundPlaying(handle), 0);
  EXPECT_NEAR(Left(Render(100))[50], 0.1f, 1e-5);
  // The duplicate shares the data: it stays playable when the original goes.
  PlatformDeleteSound(handle);
  PlatformPlaySound(duplicate, PLAY_TYPE_BACK);
  EXPECT_NEAR(Left(Render(100))[50], 0.1f, 1e-5);
}

TEST_F(MixerTest, AOnceSoundEndsAndReportsItsLengthAndPosition) {
  // Half a second of frames at 48 kHz is reported as a length of 500 ms.
  const int32_t handle = Load(fixture::MakeWav(RampSignal(RATE / 2), "", true), SOUND_LOAD_DECODE_WHOLE);
  ASSERT_GT(handle, 0);
  EXPECT_EQ(PlatformGetSoundLength(handle), 500);
  PlatformPlaySound(handle, PLAY_TYPE_BACK);
  Render(RATE / 4);
  EXPECT_NEAR(PlatformGetSoundPosition(handle), 250, 1);
  // Only 250 ms remain, so this half-second render runs past the end.
  Render(RATE / 2);
  EXPECT_EQ(PlatformIsSoundPlaying(handle), 0);
  // A position set while stopped is where a play that does not start over begins.
  PlatformSetSoundPosition(handle, 100);
  PlatformPlaySound(handle, PLAY_TYPE_BACK, false);
  // 100 ms is frame 4800 at 48 kHz, and the ramp value there, × 65536, equals RATE / 10.
  EXPECT_FLOAT_EQ(Left(Render(1))[0] * 65536.0f, RATE / 10.0f);
}

TEST_F(MixerTest, OggStreamedPlaysAsDecodedWhole) {
  // A one-second stereo tone at 44.1 kHz. Loop start 4410 is 0.1 s at that rate.
  const auto ogg = fixture::MakeOggVorbis(fixture::SineSignal(440.0, 1.0, 0.4, 44100, 2));
  ASSERT_FALSE(ogg.empty());
  const int32_t whole = Load(ogg, SOUND_LOAD_DECODE_WHOLE);
  const int32_t streamed = Load(ogg, SOUND_LOAD_KEEP_COMPRESSED);
  ASSERT_GT(whole, 0);
  ASSERT_GT(streamed, 0);
  EXPECT_EQ(PlatformGetSoundFrequency(streamed), 44100);
  EXPECT_NEAR(PlatformGetSoundLength(streamed), 1000, 1);
  for (const int32_t handle : {whole, streamed}) {
    PlatformSetSoundLoopStartSamples(handle, 4410);
    PlatformPlaySound(handle, PLAY_TYPE_LOOP);
  }
  // Both voices play the same frames, so playing one against the other
  // inverted would cancel; compared here frame by frame over two loops.
  PlatformSetSoundVolume(whole, 255);
  std::vector<float> both = Left(Render(RATE * 5 / 2));
  PlatformStopSound(whole);
  PlatformStopSound(streamed);
  // Starting the streamed sound over aligns this render frame by frame with the first one.
  // Therefore both = 2 × alone only if the whole and streamed voices matched.
  PlatformPlaySound(streamed, PLAY_TYPE_LOOP);
  const std::vector<float> alone = Left(Render(RATE * 5 / 2));
  for (size_t i = 0; i < alone.size(); i += 97) {
    ASSERT_NEAR(both[i], 2.0f * alone[i], 1e-4) << "frame " << i;
  }
  // This rules out a silent render, which would meet the equality trivially.
  EXPECT_GT(Peak(alone), 0.3f);
}

TEST_F(MixerTest, EveryFormatIsKnownByItsContent) {
  const fixture::SoundSignal tone = fixture::SineSignal(440.0, 0.5, 0.4, RATE, 2);
  const struct {
    const char* format;
    std::vector<uint8_t> bytes;
    int32_t rate;
    int64_t lengthMs;
    bool audible;
  } cases[] = {
      {"WAV 16-bit", fixture::MakeWav(tone), RATE, 500, true},
      {"WAV float", fixture::MakeWav(tone, "", true), RATE, 500, true},
      {"Ogg Vorbis", fixture::MakeOggVorbis(tone), RATE, 500, true},
      {"Ogg Opus", fixture::MakeOggOpus(tone), RATE, 500, true},
      {"MP3", fixture::MakeSilentMp3(20), 44100, 20 * 1152 * 1000 / 44100, false},
  };
  for (const auto& c : cases) {
    for (const int32_t mode : {SOUND_LOAD_DECODE_WHOLE, SOUND_LOAD_KEEP_COMPRESSED}) {
      const int32_t handle = Load(c.bytes, mode);
      ASSERT_GT(handle, 0) << c.format;
      // Each format is loaded in both modes and must report the same rate and length, within 30
      // ms, either way.
      EXPECT_EQ(PlatformGetSoundFrequency(handle), c.rate) << c.format;
      EXPECT_NEAR(PlatformGetSoundLength(handle), c.lengthMs, 30) << c.format;
      PlatformPlaySound(handle, PLAY_TYPE_BACK);
      const float peak = Peak(Left(Render(RATE / 4)));
      if (c.audible) {
        EXPECT_NEAR(peak, 0.4f, 0.05f) << c.format;
      } else {
        EXPECT_EQ(PlatformIsSoundPlaying(handle), 1) << c.format;
      }
      PlatformDeleteSound(handle);
    }
  }
}

TEST_F(MixerTest, StreamVoiceMixesWhatItsFeedGives) {
  struct Feed {
    int32_t calls = 0;
  } feed;
  // The feed fills every interleaved stereo float with 0.25, reports all frames given, and counts
  // its calls.
  auto fill = [](void* user, float* stereo, int32_t frames) {
    ++static_cast<Feed*>(user)->calls;
    for (int32_t i = 0; i < 2 * frames; ++i) stereo[i] = 0.25f;
    return frames;
  };
  const int32_t voice = PlatformOpenStreamVoice(RATE / 2, fill, &feed);
  ASSERT_GT(voice, 0);
  EXPECT_EQ(Peak(Render(256)), 0.0f);  // opened paused
  PlatformSetStreamVoicePaused(voice, false);
  // With a gain of 2, the constant 0.25 feed comes out as 0.5.
  PlatformSetStreamVoiceGain(voice, 2.0f);
  EXPECT_NEAR(Left(Render(256))[100], 0.5f, 1e-6);
  PlatformCloseStreamVoice(voice);
  const int32_t calls = feed.calls;
  EXPECT_EQ(Peak(Render(256)), 0.0f);
  // The call count is unchanged across the render, so a closed voice no longer asks its feed for
  // data.
  EXPECT_EQ(feed.calls, calls);
}

TEST_F(MixerTest, BytesThatAreNoSoundDoNotLoad) {
  const auto wav = fixture::MakeWav(fixture::SineSignal(440.0, 0.1, 0.5));
  std::vector<uint8_t> noFormat = wav;
  noFormat[12] = 'x';  // "fmt " renamed
  std::vector<uint8_t> zeroChannels = wav;
  // Offset 22 is the channel-count field of the canonical 44-byte WAV header.
  zeroChannels[22] = 0;
  // The cases are empty input, a bare container tag, a header cut inside its format chunk, the
  // broken headers above, a few bytes that begin like other containers, and filler. Each must give
  // -1 in both load modes.
  const std::vector<uint8_t> cases[] = {
      {},
      {'R', 'I', 'F', 'F'},
      std::vector<uint8_t>(wav.begin(), wav.begin() + 30),
      noFormat,
      zeroChannels,
      {'O', 'g', 'g', 'S', 0, 0, 0},
      {0xFF, 0xFB, 0x90, 0x00, 1, 2, 3},
      std::vector<uint8_t>(200, 0x55),
  };
  int index = 0;
  for (const auto& bytes : cases) {
    for (const int32_t mode : {SOUND_LOAD_DECODE_WHOLE, SOUND_LOAD_KEEP_COMPRESSED}) {
      EXPECT_EQ(Load(bytes, mode), -1) << "case " << index;
    }
    ++index;
  }
  // A data chunk that claims more than the file holds plays what is there.
  std::vector<uint8_t> cut(wav.begin(), wav.end() - 100);
  const int32_t handle = Load(cut, SOUND_LOAD_DECODE_WHOLE);
  ASSERT_GT(handle, 0);
  // At 2 bytes a frame after a 44-byte header, the 9500 remaining bytes give 4750 frames, which is
  // 98 ms.
  EXPECT_EQ(PlatformGetSoundLength(handle), static_cast<int64_t>((wav.size() - 44 - 100) / 2) * 1000 / RATE);
}

TEST_F(MixerTest, StaleAndForeignHandlesFail) {
  const int32_t handle = Load(fixture::MakeWav(fixture::SineSignal(440.0, 0.1, 0.5)), SOUND_LOAD_DECODE_WHOLE);
  ASSERT_GT(handle, 0);
  PlatformDeleteSound(handle);
  // A deleted handle, zero, a negative value and a never-issued number are all rejected with -1,
  // including a second delete.
  for (const int32_t bad : {handle, 0, -1, 12345}) {
    EXPECT_EQ(PlatformPlaySound(bad, PLAY_TYPE_BACK), -1);
    EXPECT_EQ(PlatformIsSoundPlaying(bad), -1);
    EXPECT_EQ(PlatformGetSoundLength(bad), -1);
    EXPECT_EQ(PlatformDeleteSound(bad), -1);
  }
}

}  // namespace

// Tones on a sound device, recorded by SDL's disk driver (which plays in real time into a file)
// and measured from the samples: a beep, and three tones asked for back to back the way the
// console asks for them, each as it hears the one before end.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <string>
#include <vector>

#include "platform/window/sdl_tones.h"
#include "tests/support/temp_dir.h"
#include "tests/support/window_rig.h"

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;
constexpr double kRate = SdlTones::kSampleRate;

console::Micros micros() {
  return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now().time_since_epoch())
      .count();
}
void sleepUntil(console::Micros t) {
  std::this_thread::sleep_for(
      std::chrono::microseconds(std::max<console::Micros>(t - micros(), 0)));
}

// A stretch of sound without silence between: where it starts, its samples.
struct Sounding {
  std::size_t start;
  std::vector<std::int16_t> samples;
};

std::vector<Sounding> soundings(const std::vector<std::int16_t>& all) {
  std::vector<Sounding> out;
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (all[i] == 0) continue;
    if (out.empty() || out.back().start + out.back().samples.size() != i) out.push_back({i, {}});
    out.back().samples.push_back(all[i]);
  }
  return out;
}

// Measured tone: its length and, from the spacing of its sign changes, its frequency.
struct Measured {
  double ms;
  double hz;
};

Measured measure(const std::vector<std::int16_t>& s, std::size_t from, std::size_t to) {
  std::vector<std::size_t> changes;
  for (std::size_t i = from + 1; i < to; ++i)
    if ((s[i] > 0) != (s[i - 1] > 0)) changes.push_back(i);
  const double ms = static_cast<double>(to - from) / kRate * 1000;
  if (changes.size() < 2) return {ms, 0};
  const double halfPeriods = static_cast<double>(changes.size() - 1);
  return {ms, halfPeriods / 2 / (static_cast<double>(changes.back() - changes.front()) / kRate)};
}

// Splits a run of back-to-back tones where the half period changes from near one frequency's
// to near the next one's.
std::vector<Measured> splitTones(const std::vector<std::int16_t>& s,
                                 const std::vector<double>& hz) {
  std::vector<std::size_t> bounds{0};
  std::size_t tone = 0;
  std::size_t runStart = 0;
  for (std::size_t i = 1; i <= s.size(); ++i) {
    if (i < s.size() && (s[i] > 0) == (s[i - 1] > 0)) continue;
    const double half = static_cast<double>(i - runStart);
    if (tone + 1 < hz.size() &&
        std::abs(half - kRate / 2 / hz[tone + 1]) < std::abs(half - kRate / 2 / hz[tone])) {
      bounds.push_back(runStart);
      ++tone;
    }
    runStart = i;
  }
  bounds.push_back(s.size());
  std::vector<Measured> out;
  for (std::size_t k = 0; k + 1 < bounds.size(); ++k)
    out.push_back(measure(s, bounds[k], bounds[k + 1]));
  return out;
}

// Plays the beep and the three tones once, as the console asks for them, and gives back the
// samples the device played.
std::vector<std::int16_t> recordTones(const std::string& file) {
  ::setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  ::setenv("SDL_DISKAUDIODELAY", "10", 1);  // one 10 ms buffer each time
  {
    SdlTones tones;
    EXPECT_FALSE(tones.isOpen()) << "no device before the first tone";
    // The console's beep: 800 Hz for 4 clock ticks. It opens the device.
    const console::Micros beep = std::llround(4 / 18.2065 * 1e6);
    const console::Micros opened = micros();
    console::Micros t = opened;
    tones.start(t, 800, beep);
    if (!tones.isOpen()) {
      ADD_FAILURE() << SDL_GetError();
      return {};
    }
    sleepUntil(t + beep + 150'000);
    // Three tones, each asked for by the clock a millisecond after the one before has ended, as
    // a program that sleeps until then does (the clock readings are given as the program would
    // have taken them, so that a busy test machine does not change them).
    const console::Micros each = 150'000;
    t = micros();
    for (double hz : {440.0, 660.0, 990.0}) {
      tones.start(t, hz, each);
      t += each + 1'000;
      sleepUntil(t);
    }
    sleepUntil(t + 150'000);
    // The disk driver keeps its own pace, and on a loaded machine falls behind the clock: the
    // device stays open until the file holds the last tone and the silence after it.
    const auto wanted = static_cast<std::uintmax_t>(
        static_cast<double>(t + 150'000 + SdlTones::kLead - opened) / 1e6 * kRate *
        sizeof(std::int16_t));
    for (const console::Micros giveUp = micros() + 10'000'000; micros() < giveUp;) {
      std::error_code error;
      const std::uintmax_t size = std::filesystem::file_size(file, error);
      if (!error && size >= wanted) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  std::ifstream in(file, std::ios::binary);
  std::vector<std::int16_t> samples;
  for (std::int16_t s; in.read(reinterpret_cast<char*>(&s), sizeof s);) samples.push_back(s);
  return samples;
}

double gapBetween(const Sounding& a, const Sounding& b) {
  return static_cast<double>(b.start - a.start - a.samples.size()) / kRate * 1000;
}

TEST(WindowTones, SquareWavesOnTheModelsSchedule) {
  testing_support::TempDir dir;
  testing_support::useOffscreenSdl("disk");
  // The tones are played in real time, and the test sleeps between them as the console does: on
  // a loaded machine it may wake too late for the device's lead, which is the machine's fault,
  // not the tones'. Such a run is played again, up to three times in all.
  std::vector<std::int16_t> samples;
  std::vector<Sounding> heard;
  for (int attempt = 0; attempt < 3; ++attempt) {
    samples = recordTones(dir.file("tones" + std::to_string(attempt) + ".raw"));
    heard = soundings(samples);
    if (heard.size() != 2) continue;
    const double gap = gapBetween(heard[0], heard[1]);
    if (gap > 100 && gap < 200) break;
  }
  for (std::int16_t s : samples)
    ASSERT_TRUE(s == 0 || std::abs(s) == SdlTones::kAmplitude) << "a square wave, or silence";

  ASSERT_EQ(heard.size(), 2u) << "the beep, then the three tones without a gap between them";
  // The file starts as the device opens at the beep, which sounds at once, the lead after it.
  EXPECT_LE(static_cast<double>(heard[0].start) / kRate * 1000,
            (SdlTones::kLead + 10'000) / 1000.0);
  const Measured b = measure(heard[0].samples, 0, heard[0].samples.size());
  EXPECT_NEAR(b.ms, 219.7, 1.0);
  EXPECT_NEAR(b.hz, 800, 4);
  const double gapMs = gapBetween(heard[0], heard[1]);
  // The device's pace, not the clock's, sets this one: the disk driver may fall behind.
  EXPECT_GT(gapMs, 100) << "the silence kept between them";
  EXPECT_LT(gapMs, 200) << "the silence kept between them";

  const std::vector<Measured> three = splitTones(heard[1].samples, {440, 660, 990});
  ASSERT_EQ(three.size(), 3u);
  const double hz[] = {440, 660, 990};
  for (std::size_t k = 0; k < 3; ++k) {
    // Each lasts its 150 ms; the later ones also the millisecond it took to ask for them.
    EXPECT_NEAR(three[k].ms, k == 0 ? 150 : 151, 0.5) << "tone " << k;
    EXPECT_NEAR(three[k].hz, hz[k], hz[k] / 200) << "tone " << k;
  }
}

TEST(WindowTones, DeviceClosesWhenQuietAndOpensForTheNextTone) {
  testing_support::TempDir dir;
  testing_support::useOffscreenSdl("disk");
  ::setenv("SDL_DISKAUDIOFILE", dir.file("tones.raw").c_str(), 1);
  ::setenv("SDL_DISKAUDIODELAY", "10", 1);
  SdlTones tones;
  const console::Micros t = micros();
  tones.start(t, 800, 20'000);
  ASSERT_TRUE(tones.isOpen()) << SDL_GetError();
  const console::Micros closeAt = tones.service(t);
  EXPECT_GE(closeAt, t + 20'000 + SdlTones::kCloseAfter);
  EXPECT_EQ(tones.service(closeAt - 1), closeAt);
  EXPECT_TRUE(tones.isOpen()) << "a tone that follows soon finds it open";
  sleepUntil(t + 200'000);  // the device has played the tone
  EXPECT_EQ(tones.service(closeAt), console::kForever);
  EXPECT_FALSE(tones.isOpen());
  tones.start(micros(), 800, 20'000);
  EXPECT_TRUE(tones.isOpen());
}

TEST(WindowTones, NoSoundDeviceMeansSilenceSaidOnce) {
  testing_support::useOffscreenSdl("no-such-driver");
  std::vector<std::string> said;
  SdlTones tones([&](const std::string& why) { said.push_back(why); });
  tones.start(micros(), 800, 200'000);
  tones.start(micros(), 600, 200'000);
  tones.stop();
  EXPECT_FALSE(tones.isOpen());
  ASSERT_EQ(said.size(), 1u);
  EXPECT_FALSE(said[0].empty());
  EXPECT_EQ(tones.service(micros()), console::kForever);
}

}  // namespace
}  // namespace platform

// Tones as square waves on the sound device (SDL2 audio). Tones are placed on a sample timeline
// tied to the platform's clock a short lead ahead of what the device has taken, so a tone asked
// for as the one before it ends follows it without a gap, and one asked for later starts after
// the same silence the program kept. Without a sound device every tone is silent.
#pragma once

#include <cstdint>
#include <deque>

#include "console/platform.h"
#include "platform/terminal/terminal_platform.h"

namespace platform {

class SdlTones final : public ToneOutput {
 public:
  static constexpr int kSampleRate = 44100;
  static constexpr std::int16_t kAmplitude = 0x2000;
  // 10 ms a buffer: short enough for a short lead, and a whole number of milliseconds, which
  // the disk driver (SDL_AUDIODRIVER=disk) paces itself by.
  static constexpr int kBufferFrames = kSampleRate / 100;
  // How far ahead of the device tones are put, so the next one is there before it is needed.
  static constexpr console::Micros kLead = 50'000;
  // A tone asked for this soon after the one before it ends follows it directly.
  static constexpr console::Micros kJoinWithin = 15'000;

  // Opens the default sound device, 16-bit mono at kSampleRate.
  SdlTones();
  ~SdlTones() override;
  SdlTones(const SdlTones&) = delete;
  SdlTones& operator=(const SdlTones&) = delete;

  bool available() const { return device_ != 0; }
  void start(console::Micros now, double frequencyHz, console::Micros duration) override;
  void stop() override;

 private:
  struct Segment {
    std::int64_t from;  // sample positions, end exclusive
    std::int64_t to;
    double frequencyHz;
  };
  friend void fillAudio(void* self, std::uint8_t* stream, int length);
  void render(std::int16_t* out, int frames);
  std::int64_t positionAt(console::Micros t) const;

  bool subsystem_ = false;
  std::uint32_t device_ = 0;
  // Shared with the audio thread, under the device's lock.
  std::deque<Segment> queue_;
  std::int64_t rendered_ = 0;
  double phase_ = 0;
  // The platform's time that sample position anchorPosition_ stands for.
  console::Micros anchorTime_ = 0;
  std::int64_t anchorPosition_ = 0;
};

}  // namespace platform

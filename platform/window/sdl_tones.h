// Tones as square waves on the sound device (SDL2 audio). Tones are placed on a sample timeline
// tied to the platform's clock a short lead ahead of what the device has taken, so a tone asked
// for as the one before it ends follows it without a gap, and one asked for later starts after
// the same silence the program kept. The device, and SDL's sound system with its threads, are
// opened at the first tone and closed once tones have been quiet for a while (service), so a
// program that does not sound keeps neither. Without a sound device every tone is silent.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>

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
  // The least lead of a tone that opened the device: what opening took comes off kLead.
  static constexpr console::Micros kLeastLead = 10'000;
  // A tone asked for this soon after the one before it ends follows it directly.
  static constexpr console::Micros kJoinWithin = 15'000;
  // The device closes when tones have been quiet this long.
  static constexpr console::Micros kCloseAfter = 2'000'000;

  // whenNoDevice is called once, when the device first fails to open, with SDL's reason.
  explicit SdlTones(std::function<void(const std::string&)> whenNoDevice = {});
  ~SdlTones() override;
  SdlTones(const SdlTones&) = delete;
  SdlTones& operator=(const SdlTones&) = delete;

  // Opens the default sound device now, 16-bit mono at kSampleRate, unless it is open or failed
  // to open before; whether it is open.
  bool open();
  bool isOpen() const { return device_ != 0; }
  void start(console::Micros now, double frequencyHz, console::Micros duration) override;
  void stop() override;
  console::Micros service(console::Micros now) override;

 private:
  struct Segment {
    std::int64_t from;  // sample positions, end exclusive
    std::int64_t to;
    double frequencyHz;
  };
  friend void fillAudio(void* self, std::uint8_t* stream, int length);
  void render(std::int16_t* out, int frames);
  std::int64_t positionAt(console::Micros t) const;
  void close();

  std::function<void(const std::string&)> whenNoDevice_;
  bool failed_ = false;  // the device would not open: tones stay silent
  bool subsystem_ = false;
  std::uint32_t device_ = 0;
  console::Micros quietFrom_ = 0;  // when the last tone asked for ends, and a lead after
  // Shared with the audio thread, under the device's lock.
  std::deque<Segment> queue_;
  std::int64_t rendered_ = 0;
  double phase_ = 0;
  // The platform's time that sample position anchorPosition_ stands for.
  console::Micros anchorTime_ = 0;
  std::int64_t anchorPosition_ = 0;
};

}  // namespace platform

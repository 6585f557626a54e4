#include "platform/window/sdl_tones.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace platform {

void fillAudio(void* self, std::uint8_t* stream, int length) {
  static_cast<SdlTones*>(self)->render(reinterpret_cast<std::int16_t*>(stream),
                                       length / static_cast<int>(sizeof(std::int16_t)));
}

namespace {

extern "C" void SDLCALL onAudio(void* self, Uint8* stream, int length) {
  fillAudio(self, stream, length);
}

// Holds the device's lock: the audio thread is not inside render meanwhile.
class DeviceLock {
 public:
  explicit DeviceLock(SDL_AudioDeviceID device) : device_(device) { SDL_LockAudioDevice(device_); }
  ~DeviceLock() { SDL_UnlockAudioDevice(device_); }
  DeviceLock(const DeviceLock&) = delete;
  DeviceLock& operator=(const DeviceLock&) = delete;

 private:
  SDL_AudioDeviceID device_;
};

}  // namespace

SdlTones::SdlTones() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
  subsystem_ = true;
  SDL_AudioSpec want{};
  want.freq = kSampleRate;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = kBufferFrames;
  want.callback = onAudio;
  want.userdata = this;
  SDL_AudioSpec have{};
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device_ != 0) SDL_PauseAudioDevice(device_, 0);
}

SdlTones::~SdlTones() {
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::int64_t SdlTones::positionAt(console::Micros t) const {
  return anchorPosition_ + std::llround(static_cast<double>(t - anchorTime_) * kSampleRate / 1e6);
}

void SdlTones::start(console::Micros now, double frequencyHz, console::Micros duration) {
  if (device_ == 0 || duration <= 0 || !(frequencyHz > 0)) return;
  DeviceLock lock(device_);
  if (queue_.empty()) {  // the device has taken everything: a fresh start, a lead ahead of it
    anchorTime_ = now;
    anchorPosition_ = rendered_ + std::llround(static_cast<double>(kLead) * kSampleRate / 1e6);
  }
  std::int64_t from = std::max(positionAt(now), rendered_);
  const std::int64_t to = positionAt(now + duration);
  const std::int64_t join = std::llround(static_cast<double>(kJoinWithin) * kSampleRate / 1e6);
  if (!queue_.empty()) {
    Segment& last = queue_.back();
    if (from < last.to - join) {
      // The tone before is still sounding: this one takes over now.
      while (!queue_.empty() && queue_.back().from >= from) queue_.pop_back();
      if (!queue_.empty()) queue_.back().to = std::min(queue_.back().to, from);
    } else if (from <= last.to + join) {
      from = last.to;  // straight after it
    }
  }
  if (to > from) queue_.push_back({from, to, std::min(frequencyHz, kSampleRate / 2.0)});
}

void SdlTones::stop() {
  if (device_ == 0) return;
  DeviceLock lock(device_);
  queue_.clear();
}

void SdlTones::render(std::int16_t* out, int frames) {
  for (int i = 0; i < frames; ++i, ++rendered_) {
    while (!queue_.empty() && queue_.front().to <= rendered_) queue_.pop_front();
    if (queue_.empty() || queue_.front().from > rendered_) {
      out[i] = 0;
      phase_ = 0;
      continue;
    }
    out[i] = phase_ < 0.5 ? kAmplitude : static_cast<std::int16_t>(-kAmplitude);
    phase_ += queue_.front().frequencyHz / kSampleRate;
    if (phase_ >= 1) phase_ -= 1;
  }
}

}  // namespace platform

#include "platform/window/sdl_tones.h"

#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <chrono>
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

extern "C" void quietAlsaError(const char*, int, const char*, int, const char*, ...) {}

// ALSA prints every step of a failed open on standard error, eight lines where there is no
// sound card; SDL loads it, and we say once in a line of our own what failed. Its error handler
// is set in the library SDL will load (the same one, by its name), which stays loaded for that.
void quietAlsa() {
  static const bool done = [] {
    void* alsa = ::dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (alsa == nullptr) return false;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(::dlsym(alsa, "snd_lib_error_set_handler")))
      set(quietAlsaError);
    return true;
  }();
  (void)done;
}

console::Micros microsOf(std::chrono::steady_clock::duration d) {
  return std::chrono::duration_cast<std::chrono::microseconds>(d).count();
}

std::int64_t samplesIn(console::Micros t) {
  return std::llround(static_cast<double>(t) * SdlTones::kSampleRate / 1e6);
}

}  // namespace

SdlTones::SdlTones(std::function<void(const std::string&)> whenNoDevice)
    : whenNoDevice_(std::move(whenNoDevice)) {}

SdlTones::~SdlTones() { close(); }

bool SdlTones::open() {
  if (device_ != 0 || failed_) return device_ != 0;
  quietAlsa();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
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
  }
  if (device_ == 0) {
    failed_ = true;
    const std::string why = SDL_GetError();
    close();
    if (whenNoDevice_) whenNoDevice_(why);
    return false;
  }
  queue_.clear();
  rendered_ = 0;
  phase_ = 0;
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void SdlTones::close() {
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  device_ = 0;
  if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  subsystem_ = false;
}

console::Micros SdlTones::service(console::Micros now) {
  if (device_ == 0) return console::kForever;
  if (now < quietFrom_ + kCloseAfter) return quietFrom_ + kCloseAfter;
  {
    DeviceLock lock(device_);
    if (!queue_.empty()) return now + kCloseAfter;  // a tone longer than it was asked for
  }
  close();
  return console::kForever;
}

std::int64_t SdlTones::positionAt(console::Micros t) const {
  return anchorPosition_ + samplesIn(t - anchorTime_);
}

void SdlTones::start(console::Micros now, double frequencyHz, console::Micros duration) {
  if (duration <= 0 || !(frequencyHz > 0)) return;
  console::Micros lead = kLead;
  if (device_ == 0) {
    const auto before = std::chrono::steady_clock::now();
    if (!open()) return;
    // The tone was asked for before the device opened: it starts as soon after as it can.
    lead = std::max(kLead - microsOf(std::chrono::steady_clock::now() - before), kLeastLead);
  }
  quietFrom_ = std::max(quietFrom_, now + duration + kLead);
  DeviceLock lock(device_);
  if (queue_.empty()) {  // the device has taken everything: a fresh start, a lead ahead of it
    anchorTime_ = now;
    anchorPosition_ = rendered_ + samplesIn(lead);
  }
  std::int64_t from = std::max(positionAt(now), rendered_);
  const std::int64_t to = positionAt(now + duration);
  const std::int64_t join = samplesIn(kJoinWithin);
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

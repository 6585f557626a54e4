// SIGHUP and SIGTERM for a program whose main thread sleeps in SDL's event wait, which no signal
// wakes. While a watcher lives, the two are blocked in the thread that made it (and in every
// thread made after it, so it must come before SDL starts any) and taken by a thread of its own
// through a signalfd: it records the signal and pushes an SDL_QUIT event to wake the wait.
// A second signal is taken as the terminal session takes it (kSameHangUpSeconds).
#pragma once

#include <atomic>
#include <thread>

#include <signal.h>

namespace platform {

class HangUpWatcher {
 public:
  HangUpWatcher();
  ~HangUpWatcher();
  HangUpWatcher(const HangUpWatcher&) = delete;
  HangUpWatcher& operator=(const HangUpWatcher&) = delete;

  // The signal that asked for the end, 0 while none has.
  int signal() const { return signal_.load(); }

 private:
  void watch();

  sigset_t previousMask_{};
  int signalFd_ = -1;
  int stopRead_ = -1;
  int stopWrite_ = -1;
  std::atomic<int> signal_{0};
  std::thread thread_;
};

}  // namespace platform

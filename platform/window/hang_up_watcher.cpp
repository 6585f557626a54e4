#include "platform/window/hang_up_watcher.h"

#include <SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <system_error>

#include "platform/files/pending_temp_file.h"
#include "platform/terminal/tty_session.h"

namespace platform {
namespace {

sigset_t watchedSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGHUP);
  sigaddset(&set, SIGTERM);
  return set;
}

}  // namespace

HangUpWatcher::HangUpWatcher() {
  const sigset_t set = watchedSignals();
  if (int err = ::pthread_sigmask(SIG_BLOCK, &set, &previousMask_))
    throw std::system_error(err, std::generic_category(), "blocking the hang-up signals");
  int pipeFds[2];
  signalFd_ = ::signalfd(-1, &set, SFD_CLOEXEC | SFD_NONBLOCK);
  if (signalFd_ < 0 || ::pipe2(pipeFds, O_CLOEXEC) != 0) {
    const int err = errno;
    if (signalFd_ >= 0) ::close(signalFd_);
    ::pthread_sigmask(SIG_SETMASK, &previousMask_, nullptr);
    throw std::system_error(err, std::generic_category(), "watching the hang-up signals");
  }
  stopRead_ = pipeFds[0];
  stopWrite_ = pipeFds[1];
  thread_ = std::thread([this] { watch(); });
}

HangUpWatcher::~HangUpWatcher() {
  const char stop = 0;
  while (::write(stopWrite_, &stop, 1) < 0 && errno == EINTR) {
  }
  thread_.join();
  // A request that came with the first one and is still pending (a shell passes its hang-up on
  // as the terminal sends its own) is that same request: taken here, it cannot end the program
  // by its default action once the mask below lets it through.
  signalfd_siginfo pending{};
  while (::read(signalFd_, &pending, sizeof pending) == static_cast<ssize_t>(sizeof pending)) {
  }
  ::close(stopRead_);
  ::close(stopWrite_);
  ::close(signalFd_);
  ::pthread_sigmask(SIG_SETMASK, &previousMask_, nullptr);
}

void HangUpWatcher::watch() {
  std::chrono::steady_clock::time_point first;
  for (;;) {
    pollfd fds[2] = {{signalFd_, POLLIN, 0}, {stopRead_, POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (fds[1].revents) return;
    signalfd_siginfo info{};
    if (::read(signalFd_, &info, sizeof info) != static_cast<ssize_t>(sizeof info)) continue;
    const int sig = static_cast<int>(info.ssi_signo);
    const auto now = std::chrono::steady_clock::now();
    if (signal_.load() == 0) {
      first = now;
      signal_.store(sig);
      SDL_Event quit{};
      quit.type = SDL_QUIT;
      SDL_PushEvent(&quit);  // thread-safe; wakes the main thread's wait
    } else if (now - first > std::chrono::seconds(kSameHangUpSeconds)) {
      // Not while a file is being rewritten in place (for a bounded time), and leaving no
      // temporary file behind, as the terminal's handler does.
      for (int i = 0; i < 1000 && rewritingInPlace(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      removePendingTempFile();
      dieWithDefaultAction(sig);  // unblocked in this thread, where it is raised
    }
  }
}

}  // namespace platform

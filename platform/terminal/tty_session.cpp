#include "platform/terminal/tty_session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/files/pending_temp_file.h"

#include "platform/terminal/terminal_caps.h"

namespace platform {
namespace {

// Signals that end a process by default and arrive from outside: restore, then die of them.
constexpr std::array<int, 10> kEndingSignals{SIGINT,  SIGQUIT, SIGUSR1,   SIGUSR2, SIGPIPE,
                                             SIGALRM, SIGXCPU, SIGVTALRM, SIGXFSZ, SIGPOLL};
// Faults of the program itself: restored at once, on a stack of their own (a stack overflow
// leaves none), then the default action.
constexpr std::array<int, 6> kCrashSignals{SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGSYS};
// The terminal going away, or a polite request to end: orderly when the session asks for it.
constexpr std::array<int, 2> kHangUpSignals{SIGHUP, SIGTERM};
// Every signal whose handler changes the terminal; blocked while the restore data changes.
constexpr std::array<int, 3> kOtherHandled{SIGTSTP, SIGCONT, SIGWINCH};

// Kitty's keyboard protocol, flags 1 (disambiguate) + 8 (every key as an escape code) + 16
// (associated text): only with 8 do keypad keys keep their own codes while Num Lock is on.
constexpr std::string_view kPushKeyboardProtocol = "\x1b[>25u";
constexpr std::string_view kPopKeyboardProtocol = "\x1b[<u";
// The protocol's flags query, other queries, then primary device attributes, which every
// terminal answers.
constexpr std::string_view kProbeFirst = "\x1b[?u";
constexpr std::string_view kProbeLast = "\x1b[c";
// The most input the probe takes while it waits for its answer.
constexpr std::size_t kMaxEarlyInput = 4096;

// What a signal handler, std::terminate or exit() needs to restore the terminal without the
// undo stack: the undo steps' bytes in order, and the saved termios. Only changed while the
// handled signals are blocked.
struct EmergencyRestore {
  volatile sig_atomic_t armed = 0;
  int inFd = -1;
  int outFd = -1;
  bool haveTermios = false;
  termios saved{};
  std::array<char, 512> bytes{};
  std::size_t length = 0;
};
EmergencyRestore g_emergency;
volatile sig_atomic_t g_resized = 0;
volatile sig_atomic_t g_continued = 0;
volatile sig_atomic_t g_wakeWrite = -1;
// The terminal was given back by a suspend and not yet taken again.
volatile sig_atomic_t g_detached = 0;
// writeAll is under way: a suspend waits for it (g_stopDeferred) so that no escape sequence is
// cut in two and nothing of a frame is written after the shell has the terminal again.
volatile sig_atomic_t g_writing = 0;
volatile sig_atomic_t g_stopDeferred = 0;
volatile sig_atomic_t g_orderlyHangUp = 0;
volatile sig_atomic_t g_hangUp = 0;
volatile sig_atomic_t g_hangUpSeconds = 0;  // when the first hang-up came
bool g_sessionActive = false;
std::terminate_handler g_previousTerminate = nullptr;
termios g_savedTermios{};
termios g_rawTermios{};
struct sigaction g_stopAction {};
alignas(16) std::array<char, 64 * 1024> g_crashStack{};

void wake() noexcept {
  if (g_wakeWrite >= 0) {
    const char byte = 0;
    [[maybe_unused]] const ssize_t n = ::write(g_wakeWrite, &byte, 1);
  }
}

// Async-signal-safe: write() and tcsetattr() only.
void emergencyRestore() noexcept {
  if (!g_emergency.armed) return;
  g_emergency.armed = 0;
  std::size_t done = 0;
  while (done < g_emergency.length) {
    const ssize_t n =
        ::write(g_emergency.outFd, g_emergency.bytes.data() + done, g_emergency.length - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      break;
    }
  }
  if (g_emergency.haveTermios) ::tcsetattr(g_emergency.inFd, TCSANOW, &g_emergency.saved);
}

// Restores the terminal and dies of sig with its default action.
[[noreturn]] void dieOf(int sig) noexcept {
  removePendingTempFile();
  emergencyRestore();
  dieWithDefaultAction(sig);
}

extern "C" void ttyOnEndingSignal(int sig) { dieOf(sig); }

extern "C" void ttyOnCrashSignal(int sig) { dieOf(sig); }

// Seconds on the monotonic clock (async-signal-safe to read).
sig_atomic_t monotonicSeconds() {
  timespec ts{};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<sig_atomic_t>(ts.tv_sec);
}

extern "C" void ttyOnHangUpSignal(int sig) {
  // A session that does not end in order: end now.
  if (!g_orderlyHangUp) dieOf(sig);
  if (g_hangUp) {
    // A hang-up often comes twice at once (from the shell, which passes it on to its job, and
    // from the terminal): that one is the same request, and the work is being kept. A request
    // that comes long after means the ending in order is stuck: end now.
    if (monotonicSeconds() - g_hangUpSeconds > kSameHangUpSeconds) dieOf(sig);
    return;
  }
  g_hangUpSeconds = monotonicSeconds();
  g_hangUp = sig;
  const int savedErrno = errno;
  wake();
  errno = savedErrno;
}

// Gives the terminal back and stops; returns once continued.
void suspendNow() noexcept {
  if (!g_detached) {
    emergencyRestore();
    g_detached = 1;
  }
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  ::sigaction(SIGTSTP, &dfl, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, SIGTSTP);
  ::raise(SIGTSTP);
  ::sigprocmask(SIG_UNBLOCK, &only, nullptr);  // the pending stop takes effect here
  ::sigprocmask(SIG_BLOCK, &only, nullptr);
  ::sigaction(SIGTSTP, &g_stopAction, nullptr);
}

extern "C" void ttyOnStop(int) {
  const int savedErrno = errno;
  if (g_writing) {
    g_stopDeferred = 1;
  } else {
    suspendNow();
  }
  errno = savedErrno;
}

extern "C" void ttyOnContinue(int) {
  const int savedErrno = errno;
  g_continued = 1;
  wake();
  errno = savedErrno;
}

extern "C" void ttyOnResize(int) {
  const int savedErrno = errno;
  g_resized = 1;
  wake();
  errno = savedErrno;
}

void onTerminate() {
  emergencyRestore();
  if (g_previousTerminate) g_previousTerminate();
  std::abort();
}

extern "C" void ttyOnExit() { emergencyRestore(); }

template <std::size_t N>
void addAll(sigset_t& set, const std::array<int, N>& signals) {
  for (int sig : signals) sigaddset(&set, sig);
}

sigset_t handledSignals() {
  sigset_t set;
  sigemptyset(&set);
  addAll(set, kEndingSignals);
  addAll(set, kHangUpSignals);
  addAll(set, kOtherHandled);
  return set;
}

// Blocks the handled signals (but not the crash signals) for the life of the object.
class SignalBlock {
 public:
  SignalBlock() {
    const sigset_t set = handledSignals();
    ::sigprocmask(SIG_BLOCK, &set, &old_);
  }
  ~SignalBlock() { ::sigprocmask(SIG_SETMASK, &old_, nullptr); }
  SignalBlock(const SignalBlock&) = delete;
  SignalBlock& operator=(const SignalBlock&) = delete;

 private:
  sigset_t old_{};
};

console::Micros monotonicMicros() {
  timespec ts{};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<console::Micros>(ts.tv_sec) * 1'000'000 + ts.tv_nsec / 1'000;
}

bool isParameterByte(char c) { return (c >= '0' && c <= '9') || c == ';' || c == ':'; }

}  // namespace

[[gnu::hot]] bool writeAll(int fd, std::string_view bytes) {
  g_writing = 1;
  bool ok = true;
  std::size_t done = g_detached ? bytes.size() : 0;  // suspended: the shell has the terminal
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      if (g_hangUp) {
        ok = false;
        break;
      }
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd p{fd, POLLOUT, 0};
      if (::poll(&p, 1, -1) < 0 && (errno != EINTR || g_hangUp)) {
        ok = false;
        break;
      }
    } else {
      ok = false;
      break;
    }
  }
  g_writing = 0;
  if (g_stopDeferred) {
    g_stopDeferred = 0;
    ::raise(SIGTSTP);
  }
  return ok;
}

[[gnu::hot]] int hangUpSignal() { return g_hangUp; }

ProbeAnswers stripProbeAnswers(std::string& bytes, std::string& held, bool holdPrefixes) {
  std::string in = std::move(held);
  in += bytes;
  held.clear();
  bytes.clear();
  ProbeAnswers found;
  std::size_t i = 0;
  while (i < in.size()) {
    if (in[i] != '\x1b') {
      bytes += in[i++];
      continue;
    }
    const std::size_t rest = in.size() - i;
    const bool prefix = (rest == 1) || (rest == 2 && in[i + 1] == '[');
    if (prefix) {
      if (holdPrefixes) {
        held = in.substr(i);
      } else {
        bytes += in.substr(i);
      }
      return found;
    }
    if (in[i + 1] == 'P' || in[i + 1] == ']') {
      const AnswerMatch m = matchAnswerString(std::string_view(in).substr(i));
      if (m.kind == AnswerMatch::Kind::Whole) {
        found.strings.append(in, i, m.length);
        i += m.length;
        continue;
      }
      if (m.kind == AnswerMatch::Kind::Cut ||
          (m.kind == AnswerMatch::Kind::Prefix && holdPrefixes)) {
        held = in.substr(i);
        return found;
      }
      bytes += in[i++];
      continue;
    }
    if (in[i + 1] != '[' || in[i + 2] != '?') {
      bytes += in[i++];
      continue;
    }
    std::size_t j = i + 3;
    while (j < in.size() && isParameterByte(in[j])) ++j;
    if (j == in.size()) {  // cut off: the rest comes with the next bytes
      held = in.substr(i);
      return found;
    }
    if (in[j] == 'u' || in[j] == 'c') {
      (in[j] == 'u' ? found.keyboardFlags : found.deviceAttributes) = true;
      i = j + 1;
    } else {
      bytes += in[i++];
    }
  }
  return found;
}

TtySession::TtySession(int inFd, int outFd, Options options) : inFd_(inFd), outFd_(outFd) {
  if (g_sessionActive) throw std::logic_error("a terminal session is already active");
  g_sessionActive = true;
  active_ = true;
  try {
    installSignalHandlers();

    if (::tcgetattr(inFd_, &g_savedTermios) != 0)
      throw std::runtime_error(std::string("cannot read the terminal's settings: ") +
                               std::strerror(errno));
    g_rawTermios = g_savedTermios;
    g_rawTermios.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
    g_rawTermios.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL);
    g_rawTermios.c_cc[VMIN] = 1;
    g_rawTermios.c_cc[VTIME] = 0;
    if (::tcsetattr(inFd_, TCSANOW, &g_rawTermios) != 0)
      throw std::runtime_error(std::string("cannot set the terminal to raw mode: ") +
                               std::strerror(errno));
    undo_.push_back({{},
                     {},
                     [fd = inFd_] {
                       // Suspended in the background, the terminal is the shell's (and a write
                       // to its settings would stop us).
                       if (!g_detached) ::tcsetattr(fd, TCSANOW, &g_savedTermios);
                     },
                     true});

    // The modes go out together in one write, the probe's queries after them. Each is in the
    // emergency restore before it is sent, so a signal meanwhile at worst undoes one not made.
    std::string entered;
    auto mode = [&](std::string_view enter, std::string undo) {
      entered += enter;
      undo_.push_back({std::string(enter), std::move(undo), {}, false});
    };
    if (options.alternateScreen)
      mode("\x1b[?1049h", "\x1b[?1049l");
    else
      mode({}, "\x1b[0m\x1b[999;1H\r\n");
    // Modes that a user may keep either way as a setting of the terminal (autowrap, the cursor
    // keys' mode, Alt as ESC): saved first (XTSAVE) and put back on the way out (XTRESTORE). A
    // terminal that saves no modes ignores both and is left with the usual default.
    auto keptMode = [&mode](int number, bool on) {
      const std::string n = "\x1b[?" + std::to_string(number);
      mode(n + "s" + n + (on ? "h" : "l"), n + (on ? "l" : "h") + n + "r");
    };
    keptMode(7, false);
    // Colours, cursor and bell back to the terminal's defaults. The console has no alternate
    // screen, so it is also cleared rather than left showing the last page.
    mode({}, options.linuxConsole ? "\x1b[0m\x1b[H\x1b[2J\x1b[?0c\x1b[?25h\x1b[10]\x1b[11]"
                                  : "\x1b[0m\x1b[0 q\x1b[?25h");
    // Cursor keys and keypad in application mode, Alt sent as an ESC prefix. (xterm saves no
    // keypad mode, so the keypad is left numeric.)
    keptMode(1, true);
    mode("\x1b=", "\x1b>");
    keptMode(1036, true);
    // Pasted text comes bracketed, so that its accented letters are not taken for Alt keys.
    mode("\x1b[?2004h", "\x1b[?2004l");
    publishEmergencyRestore();

    if (!options.linuxConsole && options.probeTimeout > 0)
      sendProbe(options.probeTimeout, options.queries, entered);
    else
      writeAll(outFd_, entered);
  } catch (...) {
    restore();
    throw;
  }
}

TtySession::~TtySession() { restore(); }

void TtySession::installSignalHandlers() {
  int fds[2];
  if (::pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0)
    throw std::runtime_error(std::string("cannot create a pipe: ") + std::strerror(errno));
  wakeRead_ = fds[0];
  wakeWrite_ = fds[1];
  g_wakeWrite = wakeWrite_;
  g_resized = 0;
  g_continued = 0;
  g_detached = 0;
  g_hangUp = 0;
  g_orderlyHangUp = 0;

  struct Saved {
    std::vector<std::pair<int, struct sigaction>> actions;
    stack_t altStack{};
    bool haveAltStack = false;
  };
  auto saved = std::make_shared<Saved>();
  auto install = [&](int sig, void (*handler)(int), int flags) {
    struct sigaction sa {};
    sa.sa_mask = handledSignals();
    sa.sa_flags = flags;
    sa.sa_handler = handler;
    struct sigaction old {};
    ::sigaction(sig, &sa, &old);
    saved->actions.emplace_back(sig, old);
    if (sig == SIGTSTP) g_stopAction = sa;
  };
  // A handler's own stack for the crash signals: a stack overflow has no room left for one.
  stack_t alt{};
  alt.ss_sp = g_crashStack.data();
  alt.ss_size = g_crashStack.size();
  saved->haveAltStack = ::sigaltstack(&alt, &saved->altStack) == 0;

  for (int sig : kEndingSignals) install(sig, ttyOnEndingSignal, SA_RESTART);
  for (int sig : kCrashSignals)
    install(sig, ttyOnCrashSignal, static_cast<int>(SA_ONSTACK | SA_RESETHAND));
  for (int sig : kHangUpSignals) install(sig, ttyOnHangUpSignal, SA_RESTART);
  install(SIGTSTP, ttyOnStop, SA_RESTART);
  install(SIGCONT, ttyOnContinue, SA_RESTART);
  install(SIGWINCH, ttyOnResize, SA_RESTART);

  g_previousTerminate = std::set_terminate(onTerminate);
  static bool exitHookInstalled = false;
  if (!exitHookInstalled) {
    std::atexit(ttyOnExit);
    exitHookInstalled = true;
  }

  push({{},
        {},
        [this, saved] {
          for (const auto& [sig, old] : saved->actions) ::sigaction(sig, &old, nullptr);
          if (saved->haveAltStack) ::sigaltstack(&saved->altStack, nullptr);
          std::set_terminate(g_previousTerminate);
          g_wakeWrite = -1;
          g_detached = 0;
          g_orderlyHangUp = 0;
          ::close(wakeRead_);
          ::close(wakeWrite_);
          wakeRead_ = wakeWrite_ = -1;
        },
        false});
}

void TtySession::push(UndoStep step) {
  undo_.push_back(std::move(step));
  publishEmergencyRestore();
}

void TtySession::publishEmergencyRestore() {
  SignalBlock block;
  g_emergency.armed = 0;
  g_emergency.inFd = inFd_;
  g_emergency.outFd = outFd_;
  g_emergency.saved = g_savedTermios;
  g_emergency.haveTermios = false;
  std::size_t length = 0;
  for (auto it = undo_.rbegin(); it != undo_.rend(); ++it) {
    const std::size_t n = std::min(it->output.size(), g_emergency.bytes.size() - length);
    std::memcpy(g_emergency.bytes.data() + length, it->output.data(), n);
    length += n;
    g_emergency.haveTermios = g_emergency.haveTermios || it->termios;
  }
  g_emergency.length = length;
  // Suspended, the terminal is already given back.
  g_emergency.armed = undo_.empty() || g_detached ? 0 : 1;
}

void TtySession::restore() {
  // The answers still on their way are read first: after the restore they would reach the shell
  // as if typed.
  if (probePending_) awaitProbeAnswers();
  // Each step is undone before it leaves the emergency copy, so a signal arriving meanwhile at
  // worst undoes a step twice.
  while (!undo_.empty()) {
    UndoStep& step = undo_.back();
    if (!step.output.empty()) writeAll(outFd_, step.output);
    if (step.action) step.action();
    undo_.pop_back();
    publishEmergencyRestore();
  }
  if (active_) {
    active_ = false;
    g_sessionActive = false;
  }
}

void TtySession::addMode(std::string_view enter, std::string undo) {
  writeAll(outFd_, enter);
  push({std::string(enter), std::move(undo), {}, false});
}

[[gnu::hot]] bool TtySession::takeContinued() {
  if (!g_continued) return false;
  g_continued = 0;
  return true;
}

[[gnu::hot]] void TtySession::endInOrderOnHangUp() { g_orderlyHangUp = 1; }

[[gnu::hot]] bool TtySession::attached() const { return !g_detached; }

bool TtySession::resume() {
  if (undo_.empty()) return false;
  auto foreground = [this] { return ::tcgetpgrp(inFd_) == ::getpgrp(); };
  if (!foreground()) {
    // In the background the shell has the terminal. (Stopped by a signal other than ours, the
    // terminal may still be in our modes; from the background they cannot be changed anyway.)
    {
      SignalBlock block;
      g_detached = 1;
      g_emergency.armed = 0;
    }
    // Stop as a read of the terminal would, so that the shell's fg continues us; a shell's fg
    // of a job that runs sends no SIGCONT. If the stop is ignored, the owner asks again later.
    ::raise(SIGTTIN);
    if (!foreground()) return false;
  }
  // Stopped by our suspend the terminal was restored; stopped by SIGSTOP it was not, but the
  // shell may have reset it meanwhile. Either way every step is made again.
  {
    SignalBlock block;
    g_detached = 0;
  }
  ::tcsetattr(inFd_, TCSANOW, &g_rawTermios);
  std::string enter;
  for (const UndoStep& step : undo_) enter += step.enter;
  writeAll(outFd_, enter);
  publishEmergencyRestore();
  return true;
}

void TtySession::sendProbe(console::Micros timeout, const std::string& queries,
                           std::string_view before) {
  if (!writeAll(outFd_, std::string(before) + std::string(kProbeFirst) + queries +
                            std::string(kProbeLast)))
    return;
  probeDeadline_ = monotonicMicros() + timeout;
  probePending_ = true;
}

[[gnu::hot]] void TtySession::settleProbe() {
  if (!probePending_) return;
  awaitProbeAnswers();
  if (keyboardProtocol_) addMode(kPushKeyboardProtocol, std::string(kPopKeyboardProtocol));
}

void TtySession::awaitProbeAnswers() {
  probePending_ = false;
  std::string held;
  ProbeAnswers answers;
  for (;;) {
    const console::Micros left = probeDeadline_ - monotonicMicros();
    if (left <= 0) break;
    pollfd p{inFd_, POLLIN, 0};
    const int ready = ::poll(&p, 1, static_cast<int>((left + 999) / 1000));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0 || !(p.revents & POLLIN)) break;
    std::array<char, 256> buf;
    const ssize_t n = ::read(inFd_, buf.data(), buf.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    std::string bytes(buf.data(), static_cast<std::size_t>(n));
    const ProbeAnswers got = stripProbeAnswers(bytes, held, true);
    earlyInput_ += bytes;
    queryAnswers_ += got.strings;
    answers.keyboardFlags = answers.keyboardFlags || got.keyboardFlags;
    answers.deviceAttributes = answers.deviceAttributes || got.deviceAttributes;
    if (answers.deviceAttributes) break;
    // A paste under way: the rest stays with the kernel, and a late answer is still filtered.
    if (earlyInput_.size() >= kMaxEarlyInput) break;
  }
  keyboardProtocol_ = answers.keyboardFlags;
  if (!answers.deviceAttributes) {
    // The terminal is slow or silent: its answers may still come, among the keys.
    awaitingLateAnswer_ = true;
    if (held.starts_with("\x1b[?") || matchAnswerString(held).kind == AnswerMatch::Kind::Cut)
      held.swap(lateAnswer_);
  }
  earlyInput_ += held;
}

[[gnu::hot]] std::string TtySession::takeEarlyInput() { return std::exchange(earlyInput_, {}); }

[[gnu::hot]] bool TtySession::filterLateAnswers(std::string& bytes) {
  if (!awaitingLateAnswer_) return false;
  const ProbeAnswers got = stripProbeAnswers(bytes, lateAnswer_, false);
  if (got.deviceAttributes) awaitingLateAnswer_ = false;
  if (got.keyboardFlags && !keyboardProtocol_) {
    keyboardProtocol_ = true;
    addMode(kPushKeyboardProtocol, std::string(kPopKeyboardProtocol));
  }
  queryAnswers_ += got.strings;
  return !got.strings.empty();
}

[[gnu::hot]] bool TtySession::takeResized(bool pipeReadable) {
  // The pipe is read only when something is in it: a poll found it readable, or the handler's
  // flag, set before it writes there, is up.
  if ((pipeReadable || g_resized) && wakeRead_ >= 0) {
    std::array<char, 64> buf;
    while (::read(wakeRead_, buf.data(), buf.size()) > 0) {
    }
  }
  if (!g_resized) return false;
  g_resized = 0;
  return true;
}

TerminalSize TtySession::size() const {
  winsize ws{};
  TerminalSize size;
  if (::ioctl(outFd_, TIOCGWINSZ, &ws) == 0 || ::ioctl(inFd_, TIOCGWINSZ, &ws) == 0) {
    if (ws.ws_col > 0) size.columns = ws.ws_col;
    if (ws.ws_row > 0) size.rows = ws.ws_row;
  }
  return size;
}

}  // namespace platform

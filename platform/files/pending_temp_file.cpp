#include "platform/files/pending_temp_file.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <climits>
#include <cstring>

namespace platform {
namespace {

// The signals whose default action ends the process.
constexpr std::array<int, 19> kEndingSignals{
    SIGHUP,  SIGINT,  SIGQUIT, SIGILL,  SIGTRAP, SIGABRT, SIGBUS,    SIGFPE,  SIGUSR1, SIGSEGV,
    SIGUSR2, SIGPIPE, SIGALRM, SIGTERM, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPOLL, SIGSYS};

std::array<char, PATH_MAX> g_path{};
volatile sig_atomic_t g_pending = 0;

extern "C" void onSignalDuringWrite(int sig) {
  removePendingTempFile();
  dieWithDefaultAction(sig);
}

// Once, at the first temporary file: a handler for each ending signal left at its default. It
// removes a pending file (if any) and then dies as the default action would have.
void installHandlers() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  for (int sig : kEndingSignals) {
    struct sigaction current {};
    if (::sigaction(sig, nullptr, &current) != 0) continue;
    if ((current.sa_flags & SA_SIGINFO) || current.sa_handler != SIG_DFL) continue;
    struct sigaction sa {};
    sigemptyset(&sa.sa_mask);
    sa.sa_handler = onSignalDuringWrite;
    sa.sa_flags = SA_RESTART;
    ::sigaction(sig, &sa, nullptr);
  }
}

}  // namespace

PendingTempFile::PendingTempFile(const std::string& path) {
  installHandlers();
  g_pending = 0;
  const std::size_t n = std::min(path.size(), g_path.size() - 1);
  std::memcpy(g_path.data(), path.data(), n);
  g_path[n] = '\0';
  g_pending = n == path.size() ? 1 : 0;
}

PendingTempFile::~PendingTempFile() { g_pending = 0; }

namespace {
std::atomic<bool> g_rewritingInPlace{false};
}  // namespace

void setRewritingInPlace(bool on) noexcept { g_rewritingInPlace.store(on); }
bool rewritingInPlace() noexcept { return g_rewritingInPlace.load(); }

void removePendingTempFile() noexcept {
  if (!g_pending) return;
  g_pending = 0;
  ::unlink(g_path.data());
}

void dieWithDefaultAction(int sig) noexcept {
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  ::sigaction(sig, &dfl, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, sig);
  ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
  ::raise(sig);
  // A signal whose default action is to be ignored cannot get here; one blocked by the system
  // (a fault while handling a fault) ends the process this way.
  ::_exit(128 + sig);
}

}  // namespace platform

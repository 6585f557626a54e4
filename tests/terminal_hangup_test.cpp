// A terminal platform that ends in order on a hang-up: the request reaches the program as
// TerminalClosed at its next look for keys, so that it can keep its work, even when the hang-up
// comes twice at once (the shell passes it on to its job as the terminal sends its own).
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <vector>

#include "platform/terminal/terminal_platform.h"

namespace {

// Runs in the death test's child: exits with the signal the platform reported, or 99.
[[noreturn]] void hangUpTimes(int sig, int times) {
  int master = -1;
  int slave = -1;
  if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) std::_Exit(98);
  {
    platform::TerminalPlatform terminal(slave, slave, "TEST");
    terminal.endInOrderOnHangUp();
    for (int i = 0; i < times; ++i) ::raise(sig);
    try {
      std::vector<console::KeyEvent> keys;
      terminal.fetchKeys(keys, 0);
    } catch (const platform::TerminalClosed& closed) {
      std::_Exit(closed.signal());
    }
  }
  std::_Exit(99);
}

// The first request is taken, but the program does not end (as if stuck keeping its work): a
// request seconds later ends it at once.
[[noreturn]] void stuckAfterHangUp() {
  int master = -1;
  int slave = -1;
  if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) std::_Exit(98);
  platform::TerminalPlatform terminal(slave, slave, "TEST");
  terminal.endInOrderOnHangUp();
  ::raise(SIGHUP);
  std::this_thread::sleep_for(std::chrono::milliseconds(4500));
  ::raise(SIGHUP);
  std::_Exit(99);
}

TEST(TerminalHangUp, ARequestLongAfterTheFirstEndsAtOnce) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(stuckAfterHangUp(), testing::KilledBySignal(SIGHUP), "");
}

TEST(TerminalHangUp, ReportedForAnOrderlyEndOnceOrTwiceAtOnce) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (int sig : {SIGHUP, SIGTERM}) {
    EXPECT_EXIT(hangUpTimes(sig, 1), testing::ExitedWithCode(sig), "") << sig;
    EXPECT_EXIT(hangUpTimes(sig, 2), testing::ExitedWithCode(sig), "") << sig;
  }
}

}  // namespace

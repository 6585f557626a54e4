// The window ends in order on SIGHUP and SIGTERM, once or twice at once: the request reaches the
// program as TerminalClosed with the signal, even while it sleeps in SDL's event wait.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>
#include <vector>

#include "platform/terminal/tty_session.h"
#include "platform/window/window_platform.h"
#include "tests/support/window_rig.h"

namespace {

// Runs in the death test's child: exits with the signal the platform reported, or 99.
[[noreturn]] void windowHungUp(int sig, int times) {
  testing_support::useOffscreenSdl();
  platform::WindowPlatform::Options options;
  options.endInOrderOnHangUp = true;
  options.windowSize = platform::PixelSize{640, 400};
  try {
    platform::WindowPlatform window(options);
    // Sent from elsewhere while the program waits for a key.
    std::thread sender([sig, times] {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      for (int i = 0; i < times; ++i) ::kill(::getpid(), sig);
    });
    sender.detach();
    std::vector<console::KeyEvent> keys;
    window.fetchKeys(keys, console::kForever);
  } catch (const platform::TerminalClosed& closed) {
    std::_Exit(closed.signal());
  }
  std::_Exit(99);
}

// The first request is taken, but the program does not end (as if stuck keeping its work): a
// request seconds later ends it at once.
[[noreturn]] void windowStuckAfterHangUp() {
  testing_support::useOffscreenSdl();
  platform::WindowPlatform::Options options;
  options.endInOrderOnHangUp = true;
  options.windowSize = platform::PixelSize{640, 400};
  platform::WindowPlatform window(options);
  ::kill(::getpid(), SIGHUP);
  std::this_thread::sleep_for(
      std::chrono::milliseconds(platform::kSameHangUpSeconds * 1000 + 1500));
  ::kill(::getpid(), SIGHUP);
  std::this_thread::sleep_for(std::chrono::seconds(5));
  std::_Exit(99);
}

TEST(WindowHangUp, ARequestLongAfterTheFirstEndsAtOnce) {
  SKIP_WITHOUT_PC_FONT();
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(windowStuckAfterHangUp(), testing::KilledBySignal(SIGHUP), "");
}

TEST(WindowHangUp, EndsInOrderOnceOrTwiceAtOnce) {
  SKIP_WITHOUT_PC_FONT();
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (int sig : {SIGHUP, SIGTERM}) {
    EXPECT_EXIT(windowHungUp(sig, 1), testing::ExitedWithCode(sig), "") << sig;
    EXPECT_EXIT(windowHungUp(sig, 2), testing::ExitedWithCode(sig), "") << sig;
  }
}

}  // namespace

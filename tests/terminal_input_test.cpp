// The terminal platform on a pseudo-terminal: a flood of input (a paste) is read only as fast as
// the program takes the keys, so that memory stays bounded and the kernel holds the rest.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "platform/terminal/terminal_platform.h"

namespace {

TEST(TerminalInput, AFloodIsReadOnlyAsFastAsKeysAreTaken) {
  int master = -1;
  int slave = -1;
  ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  std::atomic<bool> done{false};
  // The terminal's side: takes whatever the program draws, and pastes 256 KB.
  std::thread screen([&] {
    std::array<char, 4096> buf;
    while (!done) {
      pollfd p{master, POLLIN, 0};
      if (::poll(&p, 1, 20) > 0 && ::read(master, buf.data(), buf.size()) <= 0) break;
    }
  });
  constexpr std::size_t kPaste = 256 * 1024;
  std::thread paste;
  {
    platform::TerminalPlatform terminal(slave, slave, "TEST");
    // Pasted once the line discipline is raw: in canonical mode a line this long is cut.
    paste = std::thread([&] {
      const std::string chunk(4096, 'a');
      for (std::size_t sent = 0; sent < kPaste;) {
        const ssize_t n = ::write(master, chunk.data(), std::min(chunk.size(), kPaste - sent));
        if (n <= 0) return;
        sent += static_cast<std::size_t>(n);
      }
    });
    std::vector<console::KeyEvent> keys;
    // A busy program looks for keys at every step and never waits: it is given a bounded
    // number however much is pasted.
    for (int i = 0; i < 300; ++i) {
      terminal.fetchKeys(keys, 0);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_GT(keys.size(), 0u);
    EXPECT_LE(keys.size(), platform::TerminalPlatform::kKeysAhead + 4096);
    // Each time it waits for a key (it has taken them all) reading goes on, as boundedly, until
    // nothing of the paste is left.
    std::size_t total = keys.size();
    while (total < kPaste) {
      keys.clear();
      terminal.fetchKeys(keys, console::kForever);
      for (int i = 0; i < 5; ++i) terminal.fetchKeys(keys, 0);
      ASSERT_LE(keys.size(), platform::TerminalPlatform::kKeysAhead + 4096);
      total += keys.size();
    }
    EXPECT_EQ(total, kPaste);
  }
  done = true;
  paste.join();
  screen.join();
  ::close(master);
  ::close(slave);
}

}  // namespace

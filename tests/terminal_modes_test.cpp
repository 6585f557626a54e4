// The terminal's modes after a session: what the user had before, whether the session ends in
// order or by a signal, on a terminal that saves and restores modes (as xterm does) and on one
// that does not (as tmux). The bytes the session writes are played on a small model of a
// terminal's DEC private modes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal/tty_session.h"

namespace {

constexpr int kKeypad = 66;  // application keypad (ESC = / ESC >), as xterm numbers it
constexpr std::string_view kInSession = "<session made>";

// The DEC private modes that a terminal's bytes set, reset, save and restore.
struct ModeModel {
  bool saves = true;  // XTSAVE and XTRESTORE understood
  std::map<int, bool> on;
  std::map<int, bool> saved;

  void play(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      if (bytes[i] != '\x1b' || i + 1 >= bytes.size()) continue;
      if (bytes[i + 1] == '=' || bytes[i + 1] == '>') {
        on[kKeypad] = bytes[i + 1] == '=';
        continue;
      }
      if (bytes.substr(i + 1, 2) != "[?") continue;
      std::size_t j = i + 3;
      std::vector<int> numbers{0};
      for (; j < bytes.size() && (std::isdigit(static_cast<unsigned char>(bytes[j])) ||
                                  bytes[j] == ';');
           ++j) {
        if (bytes[j] == ';')
          numbers.push_back(0);
        else
          numbers.back() = numbers.back() * 10 + (bytes[j] - '0');
      }
      if (j == bytes.size()) break;
      for (int n : numbers) {
        switch (bytes[j]) {
          case 'h': on[n] = true; break;
          case 'l': on[n] = false; break;
          case 's': if (saves) saved[n] = on[n]; break;
          case 'r': if (saves && saved.contains(n)) on[n] = saved[n]; break;
          default: break;
        }
      }
      i = j;
    }
  }
};

enum class End { InOrder, Signal };

// Runs a session in a child on a new pseudo-terminal, ended as told; everything it wrote.
std::string sessionOutput(End end) {
  int master = -1;
  int slave = -1;
  if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return "no pty";
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(master);
    {
      platform::TtySession::Options options;
      options.probeTimeout = 0;
      platform::TtySession session(slave, slave, options);
      platform::writeAll(slave, kInSession);
      if (end == End::Signal) ::raise(SIGUSR1);
    }
    std::_Exit(0);
  }
  ::close(slave);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (end == End::Signal && !(WIFSIGNALED(status) && WTERMSIG(status) == SIGUSR1))
    return "did not die of its signal";
  std::string out;
  ::fcntl(master, F_SETFL, O_NONBLOCK);
  std::array<char, 4096> buf;
  for (ssize_t n; (n = ::read(master, buf.data(), buf.size())) > 0;)
    out.append(buf.data(), static_cast<std::size_t>(n));
  ::close(master);
  return out;
}

TEST(TerminalModes, TheUsersSettingsComeBack) {
  // Before the session: the terminal's defaults, and the settings a user may choose in xterm
  // (metaSendsEscape, appcursorDefault, autoWrap off).
  const std::map<int, bool> defaults{{1, false}, {7, true}, {kKeypad, false}, {1036, false},
                                     {2004, false}, {1049, false}};
  std::map<int, bool> chosen = defaults;
  chosen[1] = true;
  chosen[7] = false;
  chosen[1036] = true;
  // What the session needs meanwhile.
  const std::map<int, bool> during{{1, true}, {7, false}, {kKeypad, true}, {1036, true},
                                   {2004, true}, {1049, true}};
  struct Case {
    const char* name;
    bool saves;
    const std::map<int, bool>& before;
    const std::map<int, bool>& after;
  };
  const Case cases[] = {
      {"defaults, saving terminal", true, defaults, defaults},
      {"chosen settings, saving terminal", true, chosen, chosen},
      {"defaults, terminal that saves nothing", false, defaults, defaults},
      {"chosen settings, terminal that saves nothing: the defaults", false, chosen, defaults},
  };
  for (const End end : {End::InOrder, End::Signal}) {
    const std::string out = sessionOutput(end);
    const std::size_t split = out.find(kInSession);
    ASSERT_NE(split, std::string::npos) << out;
    for (const Case& c : cases) {
      const std::string name =
          std::string(c.name) + (end == End::Signal ? ", ended by a signal" : ", ended in order");
      ModeModel term{c.saves, c.before, {}};
      term.play(std::string_view(out).substr(0, split));
      for (const auto& [mode, on] : during) EXPECT_EQ(term.on[mode], on) << name << ": " << mode;
      term.play(std::string_view(out).substr(split));
      for (const auto& [mode, on] : c.after) EXPECT_EQ(term.on[mode], on) << name << ": " << mode;
    }
  }
}

}  // namespace

#include "platform/terminal/terminal_caps.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/terminal/palette.h"
#include "platform/terminal/terminal_platform.h"
#include "platform/terminal/tty_session.h"

namespace platform {
namespace {

constexpr TerminalCaps kTrueColour{true, false, false};
constexpr TerminalCaps kSixteen{false, false, false};
constexpr TerminalCaps kPalette{false, false, true};
constexpr TerminalCaps kLinux{false, true, true};

// Answers as the terminals send them.
constexpr const char* kXtermAnswers =  // xterm 379: DECRQSS reads back, OSC 4 answers
    "\x1bP1$r0;38:2::1:2:3m\x1b\\\x1b]4;1;rgb:cdcd/0000/0000\x1b\\";
constexpr const char* kKittyAnswers = "\x1bP1+r524742=382F382F38\x1b\\\x1bP1+r5463\x1b\\";
constexpr const char* kPaletteOnly =  // no direct colour: 256 colours read back, OSC 4 with BEL
    "\x1bP0+r524742\x1b\\\x1bP1$r0;38;5;16m\x1b\\\x1b]4;1;rgb:8080/0000/0000\a";

TEST(TerminalCaps, ColourAndConsoleFromEnvironment) {
  struct Case {
    const char* term;
    const char* colorTerm;
    TerminalCaps expected;
  };
  const Case cases[] = {
      {"xterm-256color", "", kSixteen},
      {"xterm-256color", "truecolor", kTrueColour},
      {"tmux-256color", "24bit", kTrueColour},
      {"xterm-kitty", "", kTrueColour},
      {"xterm-direct", "", kTrueColour},
      {"screen-256color", "", kSixteen},
      {"linux", "", kLinux},
      {"linux", "truecolor", kLinux},
      {"", "", kSixteen},
  };
  for (const Case& c : cases)
    EXPECT_EQ(decideTerminalCaps(c.term, c.colorTerm), c.expected)
        << "TERM=" << c.term << " COLORTERM=" << c.colorTerm;
}

// What the terminal answers to the colour queries decides, unless the environment has.
TEST(TerminalCaps, ColourFromTheTerminalsAnswers) {
  struct Case {
    const char* name;
    TerminalCaps fromEnvironment;
    std::string answers;
    TerminalCaps expected;
  };
  const Case cases[] = {
      {"xterm reads the colour back", kSixteen, kXtermAnswers, kTrueColour},
      {"kitty has RGB and Tc", kSixteen, kKittyAnswers, kTrueColour},
      {"only Tc", kSixteen, "\x1bP1+r5463\x1b\\", kTrueColour},
      {"palette only", kSixteen, kPaletteOnly, kPalette},
      {"read back in other numbers", kSixteen, "\x1bP1$r0;38;2;9;9;9m\x1b\\", kSixteen},
      {"Tc's longer cousin", kSixteen, "\x1bP1+r546378\x1b\\", kSixteen},
      {"nothing but device attributes (tmux)", kSixteen, "", kSixteen},
      {"environment said 24-bit", kTrueColour, kPaletteOnly, kTrueColour},
      {"Linux console", kLinux, kXtermAnswers, kLinux},
  };
  for (const Case& c : cases)
    EXPECT_EQ(withColourAnswers(c.fromEnvironment, c.answers), c.expected) << c.name;
  EXPECT_FALSE(needsColourQueries(kTrueColour));
  EXPECT_FALSE(needsColourQueries(kLinux));
  EXPECT_TRUE(needsColourQueries(kSixteen));
}

TEST(TerminalCaps, AnswerStringsAreRecognisedByTheirIntroducers) {
  using Kind = AnswerMatch::Kind;
  struct Case {
    std::string bytes;
    Kind kind;
    std::size_t length;
  };
  const Case cases[] = {
      {"\x1bP1$rm\x1b\\typed", Kind::Whole, 8},
      {"\x1b]4;1;rgb:0/0/0\a", Kind::Whole, 16},
      {"\x1bP", Kind::Prefix, 0},
      {"\x1b]4", Kind::Prefix, 0},
      {"\x1bP1+r52", Kind::Cut, 0},
      {"\x1bP1$r0m\x1b", Kind::Cut, 0},
      {"\x1bPx", Kind::None, 0},          // Alt+P, then x
      {"\x1b]10;rgb:0/0/0\a", Kind::None, 0},  // not an answer to our queries
      {"\x1bP1$r0m\x1bOP", Kind::None, 0},    // ESC inside: keys after all
      {"\x1bP1$r" + std::string(600, '0'), Kind::None, 0},
  };
  for (const Case& c : cases) {
    const AnswerMatch m = matchAnswerString(c.bytes);
    EXPECT_EQ(m.kind, c.kind) << c.bytes.substr(1);
    EXPECT_EQ(m.length, c.length) << c.bytes.substr(1);
  }
}

TEST(Palette, PcColoursIntoTheTerminalsPalette) {
  EXPECT_EQ(pcPaletteChange(kSixteen).set, "");
  EXPECT_EQ(pcPaletteChange(kTrueColour).set, "");
  const PaletteChange osc = pcPaletteChange(kPalette);
  EXPECT_TRUE(osc.set.starts_with("\x1b]4;0;rgb:00/00/00;4;rgb:00/00/aa;")) << osc.set;
  EXPECT_NE(osc.set.find(";3;rgb:aa/55/00;"), std::string::npos) << "brown in ANSI's slot 3";
  EXPECT_TRUE(osc.set.ends_with(";15;rgb:ff/ff/ff\x1b\\")) << osc.set;
  EXPECT_EQ(osc.undo, "\x1b]104\x1b\\");
  const PaletteChange linux = pcPaletteChange(kLinux);
  EXPECT_EQ(linux.set.substr(0, 20), "\x1b]P0000000\x1b]P40000aa");
  EXPECT_NE(linux.set.find("\x1b]P3aa5500"), std::string::npos);
  EXPECT_NE(linux.set.find("\x1b]Pe55ffff"), std::string::npos) << "light cyan in slot 14";
  EXPECT_EQ(linux.set.size(), 16u * 10);
  EXPECT_EQ(linux.undo, "\x1b]R");
}

// The answers to the keyboard protocol probe are taken out of the input, whole or split over
// reads, and everything typed around them is left as it came.
TEST(TerminalCapsProbe, AnswersAreTakenOutOfTheInput) {
  struct Case {
    const char* name;
    std::vector<std::string> reads;
    bool holdPrefixes;
    std::string left;  // what remains, all reads together
    bool flags;
    bool attributes;
    std::string strings = "";  // the colour answers found
  };
  const Case cases[] = {
      {"keys only", {"ab\x1b[A\x1bx"}, true, "ab\x1b[A\x1bx", false, false},
      {"both answers", {"\x1b[?1u\x1b[?62;22c"}, true, "", true, true},
      {"typed around them", {"x\x1b[?0u", "y\x1b[?6c", "z"}, true, "xyz", true, true},
      {"answer split", {"\x1b[?6", "2;", "22c"}, false, "", false, true},
      {"split after ESC [", {"a\x1b[", "?0u"}, true, "a", true, false},
      {"other CSI ? kept", {"\x1b[?1;2$y"}, true, "\x1b[?1;2$y", false, false},
      {"lone Esc passes when not held", {"a\x1b"}, false, "a\x1b", false, false},
      {"colour answers", {std::string(kXtermAnswers) + "\x1b[?64;1c"}, true, "", false, true,
       kXtermAnswers},
      {"colour answer split", {"k\x1bP", "1$r0;38:2::1:2:3m\x1b", "\\j"}, true, "kj", false,
       false, "\x1bP1$r0;38:2::1:2:3m\x1b\\"},
      {"Alt+P and Alt+] typed", {"\x1bPx\x1b]a"}, true, "\x1bPx\x1b]a", false, false},
  };
  for (const Case& c : cases) {
    std::string held;
    std::string left;
    ProbeAnswers seen;
    for (std::string bytes : c.reads) {
      const ProbeAnswers got = stripProbeAnswers(bytes, held, c.holdPrefixes);
      left += bytes;
      seen.strings += got.strings;
      seen.keyboardFlags = seen.keyboardFlags || got.keyboardFlags;
      seen.deviceAttributes = seen.deviceAttributes || got.deviceAttributes;
    }
    EXPECT_EQ(left, c.left) << c.name;
    EXPECT_EQ(held, "") << c.name;
    EXPECT_EQ(seen.keyboardFlags, c.flags) << c.name;
    EXPECT_EQ(seen.deviceAttributes, c.attributes) << c.name;
    EXPECT_EQ(seen.strings, c.strings) << c.name;
  }
}

// A terminal on the other side of a pseudo-terminal: it answers the start-up queries as told
// once it has been asked for its device attributes (after delay, a slow one), and keeps all it
// was sent.
class FakeTerminal {
 public:
  FakeTerminal(std::string answers, bool answersAttributes,
               std::chrono::milliseconds delay = std::chrono::milliseconds(0))
      : answers_(std::move(answers)), answersAttributes_(answersAttributes), delay_(delay) {
    winsize size{};
    size.ws_col = 80;
    size.ws_row = 25;
    if (::openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) throw std::runtime_error("pty");
    reader_ = std::thread([this] { serve(); });
  }
  ~FakeTerminal() {
    stop_ = true;
    reader_.join();
    ::close(master_);
    ::close(slave_);
  }
  int fd() const { return slave_; }
  std::string received() {
    std::lock_guard lock(mutex_);
    return received_;
  }
  // Waits a little for bytes to arrive and says whether they have.
  bool receivedSoon(const std::string& what) {
    for (int i = 0; i < 100; ++i) {
      if (received().find(what) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }

 private:
  void serve() {
    bool asked = false;
    bool answered = false;
    std::chrono::steady_clock::time_point askedAt;
    while (!stop_) {
      if (asked && !answered && std::chrono::steady_clock::now() - askedAt >= delay_) {
        answered = true;
        const std::string reply = answers_ + (answersAttributes_ ? "\x1b[?64;1;22c" : "");
        if (!reply.empty())
          [[maybe_unused]] const ssize_t w = ::write(master_, reply.data(), reply.size());
      }
      pollfd p{master_, POLLIN, 0};
      if (::poll(&p, 1, 5) <= 0 || !(p.revents & POLLIN)) continue;
      char buf[4096];
      const ssize_t n = ::read(master_, buf, sizeof buf);
      if (n <= 0) continue;
      std::lock_guard lock(mutex_);
      received_.append(buf, static_cast<std::size_t>(n));
      if (!asked && received_.find("\x1b[c") != std::string::npos) {
        asked = true;
        askedAt = std::chrono::steady_clock::now();
      }
    }
  }

  std::string answers_;
  bool answersAttributes_;
  std::chrono::milliseconds delay_;
  int master_ = -1;
  int slave_ = -1;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::string received_;
  std::thread reader_;
};

// TERM=xterm without COLORTERM, as Debian's xterm starts a shell.
class TerminalStartUp : public ::testing::Test {
 protected:
  void SetUp() override {
    for (auto& [name, value] : saved_) {
      const char* v = std::getenv(name);
      value = v ? std::optional<std::string>(v) : std::nullopt;
    }
    ::setenv("TERM", "xterm", 1);
    ::unsetenv("COLORTERM");
  }
  void TearDown() override {
    for (const auto& [name, value] : saved_) {
      if (value) {
        ::setenv(name, value->c_str(), 1);
      } else {
        ::unsetenv(name);
      }
    }
  }
  std::array<std::pair<const char*, std::optional<std::string>>, 2> saved_{
      {{"TERM", std::nullopt}, {"COLORTERM", std::nullopt}}};
  static std::array<std::uint8_t, console::kPageBytes> brownPage() {
    std::array<std::uint8_t, console::kPageBytes> cells{};
    for (std::size_t i = 0; i < cells.size(); i += 2) {
      cells[i] = 'x';
      cells[i + 1] = 0x06;  // brown on black
    }
    return cells;
  }
};

TEST_F(TerminalStartUp, DirectColourWhereTheTerminalReadsItBack) {
  FakeTerminal term(kXtermAnswers, true);
  {
    TerminalPlatform platform(term.fd(), term.fd());
    EXPECT_EQ(platform.caps(), kTrueColour);
    const auto cells = brownPage();
    platform.present(console::Frame{std::span<const std::uint8_t, console::kPageBytes>(cells)});
    EXPECT_TRUE(term.receivedSoon("38;2;170;85;0")) << "brown as it is";
  }
  EXPECT_EQ(term.received().find("\x1b]4;0;"), std::string::npos) << "the palette is left alone";
}

TEST_F(TerminalStartUp, PcPaletteWhereTheTerminalTakesOneAndItsOwnPutBack) {
  FakeTerminal term(kPaletteOnly, true);
  {
    TerminalPlatform platform(term.fd(), term.fd());
    EXPECT_EQ(platform.caps(), kPalette);
    EXPECT_TRUE(term.receivedSoon(pcPaletteChange(kPalette).set));
    const auto cells = brownPage();
    platform.present(console::Frame{std::span<const std::uint8_t, console::kPageBytes>(cells)});
    EXPECT_TRUE(term.receivedSoon("\x1b[33")) << "brown drawn in the slot that now holds it";
    EXPECT_EQ(term.received().find("\x1b]104"), std::string::npos);
  }
  EXPECT_TRUE(term.receivedSoon("\x1b]104\x1b\\")) << "the terminal's palette put back";
}

// Start-up does not wait for the terminal's answers: the program makes its first frame
// meanwhile, and the frame waits for them (so it is drawn as the terminal shows colours). A
// program that ends before it shows anything still reads them, so that they do not reach the
// shell as typed input.
TEST_F(TerminalStartUp, TheFirstFrameWaitsForTheAnswersAndTheStartDoesNot) {
  using Clock = std::chrono::steady_clock;
  {
    FakeTerminal term(kXtermAnswers, true, std::chrono::milliseconds(150));
    const auto start = Clock::now();
    TerminalPlatform platform(term.fd(), term.fd());
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(100)) << "waited at start-up";
    const auto cells = brownPage();
    platform.present(console::Frame{std::span<const std::uint8_t, console::kPageBytes>(cells)});
    EXPECT_TRUE(term.receivedSoon("38;2;170;85;0")) << "the first frame in the terminal's colours";
    EXPECT_EQ(term.received().find("\x1b[33"), std::string::npos) << "no frame before the answers";
  }
  FakeTerminal term(kXtermAnswers, true, std::chrono::milliseconds(50));
  { TerminalPlatform platform(term.fd(), term.fd()); }
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  termios raw{};  // whatever waits shows, as the shell's line editor would read it
  ::tcgetattr(term.fd(), &raw);
  ::cfmakeraw(&raw);
  ::tcsetattr(term.fd(), TCSANOW, &raw);
  pollfd p{term.fd(), POLLIN, 0};
  EXPECT_EQ(::poll(&p, 1, 0), 0) << "the answers were left for the shell";
}

// A terminal that answers only after start-up stopped waiting (a slow link) still gets the
// PC's colours, drawn again once its answers come in among the keys, and its keyboard protocol.
// The answers are not taken for keys.
TEST_F(TerminalStartUp, AnswersThatComeLateStillDecideTheColours) {
  struct Case {
    const char* name;
    std::string answers;
    TerminalCaps caps;
    std::string sent;  // what shows brown as the PC's, once the answers are in
  };
  const Case cases[] = {{"direct colour", kXtermAnswers, kTrueColour, "38;2;170;85;0"},
                        {"palette", kPaletteOnly, kPalette, pcPaletteChange(kPalette).set},
                        {"keyboard protocol taken up", std::string("\x1b[?0u") + kXtermAnswers,
                         kTrueColour, "\x1b[>25u"}};
  for (const Case& c : cases) {
    FakeTerminal term(c.answers, true, std::chrono::milliseconds(700));
    TerminalPlatform platform(term.fd(), term.fd());
    EXPECT_EQ(platform.caps(), kSixteen) << c.name << ": not answered in time";
    const auto cells = brownPage();
    platform.present(console::Frame{std::span<const std::uint8_t, console::kPageBytes>(cells)});
    std::vector<console::KeyEvent> keys;
    for (int i = 0; i < 100 && platform.caps() != c.caps; ++i)
      platform.fetchKeys(keys, platform.now() + 50'000);
    EXPECT_EQ(platform.caps(), c.caps) << c.name;
    EXPECT_TRUE(keys.empty()) << c.name << ": answers taken for keys";
    EXPECT_TRUE(term.receivedSoon(c.sent)) << c.name;
  }
}

// Where nothing but the device attributes answers (tmux), start-up does not wait out the probe's
// 300 ms; where nothing answers at all, it waits a bounded moment. The bounds are loose on
// purpose: the tests share a loaded machine, and only a wait for the timeout is a fault.
TEST_F(TerminalStartUp, SilentTerminalsDoNotHoldUpTheStart) {
  struct Case {
    const char* name;
    bool answersAttributes;
    int maxMs;
  };
  for (const Case c : {Case{"device attributes only", true, 290}, Case{"no answer", false, 3000}}) {
    FakeTerminal term("", c.answersAttributes);
    const auto start = std::chrono::steady_clock::now();
    {
      TerminalPlatform platform(term.fd(), term.fd());
      EXPECT_EQ(platform.caps(), kSixteen) << c.name;
    }
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - start)
                        .count();
    EXPECT_LT(ms, c.maxMs) << c.name;
    EXPECT_TRUE(term.receivedSoon(std::string(colourQueries()) + "\x1b[c")) << c.name;
  }
}

}  // namespace
}  // namespace platform

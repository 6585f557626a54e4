#include "platform/terminal/terminal_caps.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/terminal/tty_session.h"

namespace platform {
namespace {

constexpr TerminalCaps kTrueColour{true, false};
constexpr TerminalCaps kSixteen{false, false};
constexpr TerminalCaps kLinux{false, true};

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
  };
  const Case cases[] = {
      {"keys only", {"ab\x1b[A\x1bx"}, true, "ab\x1b[A\x1bx", false, false},
      {"both answers", {"\x1b[?1u\x1b[?62;22c"}, true, "", true, true},
      {"typed around them", {"x\x1b[?0u", "y\x1b[?6c", "z"}, true, "xyz", true, true},
      {"answer split", {"\x1b[?6", "2;", "22c"}, false, "", false, true},
      {"split after ESC [", {"a\x1b[", "?0u"}, true, "a", true, false},
      {"other CSI ? kept", {"\x1b[?1;2$y"}, true, "\x1b[?1;2$y", false, false},
      {"lone Esc passes when not held", {"a\x1b"}, false, "a\x1b", false, false},
  };
  for (const Case& c : cases) {
    std::string held;
    std::string left;
    ProbeAnswers seen;
    for (std::string bytes : c.reads) {
      const ProbeAnswers got = stripProbeAnswers(bytes, held, c.holdPrefixes);
      left += bytes;
      seen.keyboardFlags = seen.keyboardFlags || got.keyboardFlags;
      seen.deviceAttributes = seen.deviceAttributes || got.deviceAttributes;
    }
    EXPECT_EQ(left, c.left) << c.name;
    EXPECT_EQ(held, "") << c.name;
    EXPECT_EQ(seen.keyboardFlags, c.flags) << c.name;
    EXPECT_EQ(seen.deviceAttributes, c.attributes) << c.name;
  }
}

}  // namespace
}  // namespace platform

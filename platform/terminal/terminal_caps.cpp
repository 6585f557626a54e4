#include "platform/terminal/terminal_caps.h"

#include <array>
#include <cctype>
#include <cstdlib>
#include <string>

namespace platform {
namespace {

// The introducers of the answers to colourQueries.
constexpr std::array<std::string_view, 5> kAnswerIntroducers{"\x1bP1$r", "\x1bP0$r", "\x1bP1+r",
                                                             "\x1bP0+r", "\x1b]4;"};
// No answer to our queries comes near this; a longer one is taken for typed keys.
constexpr std::size_t kMaxAnswer = 512;

// The 24-bit colour the DECRQSS query reads back, in the forms terminals report it.
constexpr std::string_view kProbeColour = "\x1b[38;2;1;2;3m";
constexpr std::array<std::string_view, 3> kProbeColourEchoes{"38:2::1:2:3", "38:2:1:2:3",
                                                             "38;2;1;2;3"};

bool startsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(s[i])) !=
        std::toupper(static_cast<unsigned char>(prefix[i])))
      return false;
  return true;
}

// The answer strings one after another, without their introducers' ESC.
template <typename F>
void forEachAnswer(std::string_view answers, F&& f) {
  while (!answers.empty()) {
    const AnswerMatch m = matchAnswerString(answers);
    if (m.kind != AnswerMatch::Kind::Whole) return;
    f(answers.substr(0, m.length));
    answers.remove_prefix(m.length);
  }
}

bool saysDirectColour(std::string_view answer) {
  // XTGETTCAP: ESC P 1 + r, the name in hex, maybe =value. "RGB" is 524742, "Tc" 5463.
  for (std::string_view name : {"524742", "5463"}) {
    const std::string prefix = "\x1bP1+r" + std::string(name);
    if (startsWithNoCase(answer, prefix)) {
      const char next = answer[prefix.size()];
      if (next == '=' || next == '\x1b' || next == '\a') return true;
    }
  }
  // DECRQSS: ESC P 1 $ r, the SGR in force, m. Our colour read back whole means direct colour;
  // a terminal that took it for its nearest 256-colour entry reports 38;5 instead.
  if (answer.starts_with("\x1bP1$r"))
    for (std::string_view echo : kProbeColourEchoes)
      if (answer.find(echo) != std::string_view::npos) return true;
  return false;
}

}  // namespace

TerminalCaps decideTerminalCaps(std::string_view term, std::string_view colorTerm) {
  TerminalCaps caps;
  // The console's 24-bit colour is approximated (brown comes out red), so it gets the
  // 16-colour forms with its palette set to the PC's.
  if (term == "linux" || term.starts_with("linux-")) {
    caps.linuxConsole = true;
    caps.pcPalette = true;
    return caps;
  }
  caps.trueColour = colorTerm == "truecolor" || colorTerm == "24bit" || term == "xterm-kitty" ||
                    term.ends_with("-direct");
  return caps;
}

TerminalCaps terminalCapsFromEnvironment() {
  const char* term = std::getenv("TERM");
  const char* colorTerm = std::getenv("COLORTERM");
  return decideTerminalCaps(term ? term : "", colorTerm ? colorTerm : "");
}

std::string_view colourQueries() {
  static const std::string queries = std::string("\x1bP+q524742\x1b\\") + "\x1bP+q5463\x1b\\" +
                                     std::string(kProbeColour) + "\x1bP$qm\x1b\\" + "\x1b[0m" +
                                     "\x1b]4;1;?\x1b\\";
  return queries;
}

bool needsColourQueries(const TerminalCaps& caps) { return !caps.trueColour && !caps.linuxConsole; }

TerminalCaps withColourAnswers(TerminalCaps caps, std::string_view answers) {
  if (!needsColourQueries(caps)) return caps;
  bool direct = false;
  bool palette = false;
  forEachAnswer(answers, [&](std::string_view answer) {
    direct = direct || saysDirectColour(answer);
    palette = palette || answer.starts_with("\x1b]4;");
  });
  caps.trueColour = direct;
  caps.pcPalette = !direct && palette;
  return caps;
}

AnswerMatch matchAnswerString(std::string_view bytes) {
  using Kind = AnswerMatch::Kind;
  std::string_view introducer;
  for (std::string_view candidate : kAnswerIntroducers) {
    if (bytes.starts_with(candidate)) {
      introducer = candidate;
      break;
    }
    if (bytes.size() < candidate.size() && candidate.starts_with(bytes) && !bytes.empty())
      return {Kind::Prefix, 0};
  }
  if (introducer.empty()) return {};
  for (std::size_t i = introducer.size(); i < bytes.size() && i < kMaxAnswer; ++i) {
    if (bytes[i] == '\a') return {Kind::Whole, i + 1};
    if (bytes[i] != '\x1b') continue;
    if (i + 1 == bytes.size()) return {Kind::Cut, 0};
    if (bytes[i + 1] == '\\') return {Kind::Whole, i + 2};
    return {};  // ESC and anything else: not an answer after all
  }
  return bytes.size() < kMaxAnswer ? AnswerMatch{Kind::Cut, 0} : AnswerMatch{};
}

}  // namespace platform

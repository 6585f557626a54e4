// What the terminal we run in can show: 24-bit colour, a palette we may set to the PC's colours,
// or only its own 16 colours; and whether it is the Linux console, which has its own sequences
// for the cursor's shape, the bell's pitch and length, and its palette. The environment
// decides where it speaks (COLORTERM, a TERM that says so, TERM=linux); otherwise the terminal
// is asked at start-up, and what it answers decides.
#pragma once

#include <cstddef>
#include <string_view>

namespace platform {

struct TerminalCaps {
  bool trueColour = false;    // SGR 38;2;r;g;b / 48;2;r;g;b draw the exact PC colours
  bool linuxConsole = false;  // ESC[?Nc cursor shapes, ESC[10;Hz] ESC[11;ms] bell
  // The PC's colours are set into the terminal's 16-colour palette for the session (OSC 4, or
  // the Linux console's ESC ] P), so the 16-colour forms show them exactly.
  bool pcPalette = false;
  friend bool operator==(const TerminalCaps&, const TerminalCaps&) = default;
};

// An unset variable is passed as an empty string.
TerminalCaps decideTerminalCaps(std::string_view term, std::string_view colorTerm);
// The same, from this process's environment.
TerminalCaps terminalCapsFromEnvironment();

// The colour queries, sent at start-up before the device attributes request whose answer ends
// the wait: XTGETTCAP for "RGB" and "Tc", a 24-bit colour set and read back with DECRQSS, and
// palette slot 1 asked for with OSC 4. Terminals that know none of them ignore them.
std::string_view colourQueries();
// Whether the caps leave anything to ask the terminal.
bool needsColourQueries(const TerminalCaps& caps);
// The caps once the terminal has answered: answers holds the DCS and OSC strings it sent, whole
// and one after another. Direct colour wins over a settable palette.
TerminalCaps withColourAnswers(TerminalCaps caps, std::string_view answers);

// How the bytes at the start of some input stand to an answer string to the colour queries
// (DCS "1$r", "0$r", "1+r", "0+r" or OSC "4;", ended by ST or BEL).
struct AnswerMatch {
  enum class Kind : unsigned char {
    None,    // not an answer
    Prefix,  // the bytes end inside an answer's introducer: it may be one, or a key
    Cut,     // an answer's introducer, not yet ended
    Whole,   // an answer of length bytes
  };
  Kind kind = Kind::None;
  std::size_t length = 0;
};
AnswerMatch matchAnswerString(std::string_view bytes);

}  // namespace platform

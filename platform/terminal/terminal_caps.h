// What the terminal we run in can show, decided from its TERM and COLORTERM: 24-bit colour or
// the 16 ANSI colours, and whether it is the Linux console, which has its own sequences for the
// cursor's shape and the bell's pitch and length.
#pragma once

#include <string_view>

namespace platform {

struct TerminalCaps {
  bool trueColour = false;    // SGR 38;2;r;g;b / 48;2;r;g;b draw the exact PC colours
  bool linuxConsole = false;  // ESC[?Nc cursor shapes, ESC[10;Hz] ESC[11;ms] bell
  friend bool operator==(const TerminalCaps&, const TerminalCaps&) = default;
};

// An unset variable is passed as an empty string.
TerminalCaps decideTerminalCaps(std::string_view term, std::string_view colorTerm);
// The same, from this process's environment.
TerminalCaps terminalCapsFromEnvironment();

}  // namespace platform

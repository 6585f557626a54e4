#include "platform/terminal/terminal_caps.h"

#include <cstdlib>

namespace platform {

TerminalCaps decideTerminalCaps(std::string_view term, std::string_view colorTerm) {
  TerminalCaps caps;
  // The console's 16 colours are exactly the PC's, while its 24-bit colour is approximated
  // (brown comes out red), so it always gets the 16-colour forms.
  if (term == "linux" || term.starts_with("linux-")) {
    caps.linuxConsole = true;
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

}  // namespace platform

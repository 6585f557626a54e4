// VIDPAD on a real terminal, working in the current folder.
#include <csignal>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "console/key_source.h"
#include "console/program_end.h"
#include "console/text_console.h"
#include "designer/designer.h"
#include "designer/recovery.h"
#include "platform/terminal/terminal_platform.h"

namespace {

struct Outcome {
  int exitCode = 0;
  int endSignal = 0;              // SIGHUP or SIGTERM that ended the program, to die of
  std::vector<std::string> kept;  // recovery files written on the way out
};

Outcome runOnTerminal() {
  platform::TerminalPlatform terminal;
  // A hang-up or SIGTERM arrives as TerminalClosed at the next fetch, so the work can be kept.
  terminal.endInOrderOnHangUp();
  console::KeySource keys(terminal);
  console::TextConsole con(terminal, keys);
  designer::Designer d(con);
  try {
    designer::runDesigner(d);
  } catch (const console::ProgramEnd& end) {
    return {end.exitCode, 0, {}};
  } catch (const platform::TerminalClosed& closed) {
    return {1, closed.signal(), designer::writeRecoveryFiles(d)};
  }
}

}  // namespace

int main() {
  // The terminal is restored when runOnTerminal's platform goes out of scope, before any message.
  Outcome outcome;
  try {
    outcome = runOnTerminal();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vidpad: %s\n", e.what());
    return 1;
  }
  if (!outcome.kept.empty()) {
    std::string names;
    for (const std::string& name : outcome.kept) names += " " + name;
    std::fprintf(stderr, "vidpad: unsaved work kept in%s\n", names.c_str());
  }
  if (outcome.endSignal != 0) {
    // End as the signal would have ended us, now that the work is kept.
    std::signal(outcome.endSignal, SIG_DFL);
    std::raise(outcome.endSignal);
  }
  return outcome.exitCode;
}

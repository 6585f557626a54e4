// VIDPAD on a real terminal, working in the current folder.
#include <cstdio>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "console/key_source.h"
#include "console/program_end.h"
#include "console/text_console.h"
#include "designer/designer.h"
#include "platform/script/play_runner.h"
#include "platform/terminal/terminal_platform.h"

namespace {

int runOnTerminal() {
  platform::TerminalPlatform terminal;
  console::KeySource keys(terminal);
  console::TextConsole con(terminal, keys);
  designer::Designer d(con);
  try {
    designer::runDesigner(d);
  } catch (const console::ProgramEnd& end) {
    return end.exitCode;
  }
}

}  // namespace

int main(int argc, char** argv) {
  // vidpad --play SCRIPT [--dump DIR] [--tones]: the designer from a key script, headless.
  const std::vector<std::string> args(argv + 1, argv + argc);
  for (const std::string& arg : args)
    if (arg == "--play") return platform::script::runPlayCommand(args, std::cin, std::cout, std::cerr);
  // The terminal is restored when runOnTerminal's platform goes out of scope, before any message.
  try {
    return runOnTerminal();
  } catch (const platform::TerminalClosed&) {
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vidpad: %s\n", e.what());
    return 1;
  }
}

// bldtool's commands over screen image files:
//   show FILE.BLD [--border N]             the screen in the terminal, in its colours
//   export FILE.BLD OUT.{png,ans,txt,html,bin} [options]
//   import IN.{ans,bin,txt} OUT.BLD [--page N]
//   new NAME.BLD... [--colours FG,BG] [--force]   blank screens
// Output files are written through the project's file store: a failed write leaves an old file
// whole, and names follow the PC's short-name rules.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace bldtool {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;  // a file could not be read or written
constexpr int kExitUsage = 2;   // the command line is wrong

// Runs one command; args are the words after the program's name. Output goes to out, messages
// to err.
int runBldtool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The usage text.
std::string usageText();

}  // namespace bldtool

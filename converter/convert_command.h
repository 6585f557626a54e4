// PAGEDATA run from its command line: reads the screen, writes the program in the form asked
// for, and says what went wrong on standard error. It does not prompt and shows no screen.
#pragma once

#include <string>
#include <vector>

namespace console {
class FileStore;
}

namespace converter {

constexpr int kExitWritten = 0;
constexpr int kExitFileFailed = 1;
constexpr int kExitUsage = 2;

struct CommandOutcome {
  int exitCode = kExitWritten;
  std::string standardOutput;  // the usage text, or the program with -o -
  std::string standardError;   // lines, each "pagedata: ...", control bytes in names as \xNN
};

// args are the arguments after the program's name; files are looked up in the current folder.
CommandOutcome runCommandLine(const std::vector<std::string>& args, console::FileStore& files);

// The file a screen name stands for: the name itself when it has an extension, else NAME.BLD;
// and the program's default name beside it, with the extension .BAS.
std::string screenFileName(const std::string& name);
std::string programFileName(const std::string& name);

}  // namespace converter

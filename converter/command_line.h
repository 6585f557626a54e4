// PAGEDATA's command line: `pagedata [options] NAME`. Parsing only; nothing is read or written.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "converter/program_options.h"

namespace converter {

struct CommandLine {
  bool help = false;
  bool version = false;
  ProgramOptions program;
  std::string name;    // the screen image file as given, with or without its extension
  std::string output;  // -o: a file name, "-" for standard output, empty for the default
};

struct ParsedCommandLine {
  CommandLine command;
  std::string error;  // empty when the command line is good
};

// The arguments after the program's name. A name is taken as it stands: "--" ends the options,
// so that a file whose name starts with '-' can be named.
ParsedCommandLine parseCommandLine(const std::vector<std::string>& args);

// The manual page that --help prints.
extern const std::string_view kUsage;

}  // namespace converter

// bldtool: screen image files shown in the terminal, exported to pictures and other formats, and
// imported from ANSI art, BIN and text.
#include <iostream>
#include <string>
#include <vector>

#include "tools/bldtool/bldtool_command.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return bldtool::runBldtool(args, std::cout, std::cerr);
}

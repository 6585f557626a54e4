// bldtool: screen image files shown in the terminal, exported to pictures and other formats, and
// imported from ANSI art, BIN and text.
#include <iostream>
#include <string>
#include <vector>

#include "apps/program_guard.h"
#include "tools/bldtool/bldtool_command.h"

int main(int argc, char** argv) {
  return apps::guardedMain(
      "bldtool",
      [&] {
        return bldtool::runBldtool(std::vector<std::string>(argv + 1, argv + argc), std::cout,
                                   std::cerr);
      },
      [] { return static_cast<bool>(std::cout.flush()); });
}

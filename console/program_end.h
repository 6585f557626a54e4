// The control-flow throw that ends a program from anywhere in it (quit, break). It unwinds to the
// program's entry, so every destructor on the way, the platform's included, runs.
#pragma once

namespace console {

struct ProgramEnd {
  int exitCode = 0;
};

}  // namespace console

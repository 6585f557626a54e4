// The compact form: the screen as quoted strings in DATA lines, decoded by a few fixed lines.
// The characters of all cells come first, then their attributes, each as a stream of 1920
// values written to every second byte. A value is one printable character where it has one,
// else an escape of two; a stretch equal to the value two bytes back, or to the one a row up,
// is one copy of two characters. Runs of blanks, repeated colours and boxes shrink to a few
// characters, and the whole stays plain ASCII that any editor keeps.
#pragma once

#include <string>
#include <vector>

#include "converter/basic_program.h"
#include "converter/program_options.h"

namespace converter {

// The token alphabet, printable ASCII without the double quote, which ends a string:
//   32-122 but 34   the value itself
//   '{' X, '|' X    an escape: X - 35 (+92 after '|') indexes the values that are not themselves
//   '}' X           X - 33 values (2 to 93), each equal to the one two bytes back
//   '~' X           X - 33 values, each equal to the one 160 bytes back (a row up)
constexpr char kEscapeLow = '{', kEscapeHigh = '|', kCopyLeft = '}', kCopyAbove = '~';
constexpr int kMinCopy = 2, kMaxCopy = 93;

// The tokens of a screen: the shortest sequence for each stream of values.
std::vector<std::string> compactTokens(ScreenSpan screen);

std::string compactProgram(ScreenSpan screen, const ProgramOptions& options);

}  // namespace converter

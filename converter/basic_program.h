// The BASIC program PAGEDATA writes for a screen in its first form: eight fixed lines that poke
// 3840 values into the colour text memory and wait for a key, then the values in DATA lines 90
// to 560, 80 to a line. Plain text: lines end in CR LF, DATA lines in CR CR LF, and the file ends
// in byte 26. Other line numbers, another page and no wait change only the fixed lines.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "converter/program_lines.h"
#include "converter/program_options.h"

namespace converter {

constexpr std::size_t kScreenBytes = 3840;  // rows 1 to 24: character and attribute of each cell
constexpr std::size_t kFirstRecord = 8;     // the image starts behind the seven-byte header
constexpr std::size_t kValuesPerLine = 80;  // half a screen row

using ScreenBytes = std::array<std::uint8_t, kScreenBytes>;
using ScreenSpan = std::span<const std::uint8_t, kScreenBytes>;

// Records 8 to 3847 of a screen image file (counting the first byte as 1); a record past the
// end of the file reads as 0. The header is not looked at.
ScreenBytes screenFromFile(std::span<const std::uint8_t> file);
// What is odd about a file that is converted all the same: not a screen image (its first byte
// is not 253), or too short for the 3840 image bytes, which are then taken as 0. Empty when
// nothing is.
std::string imageFileWarning(std::span<const std::uint8_t> file);

// Adds one DATA line, "90 DATA 32,7,...,7" CR CR LF. A line that would be longer than BASIC
// takes is written as two, line n with the first 40 values and the one halfway to the next
// number with the rest.
void addDataLine(ProgramLines& lines, std::span<const std::uint8_t> values);

// The whole program text, end byte included.
std::string dataProgram(ScreenSpan screen, const ProgramOptions& options);
inline std::string basicProgram(ScreenSpan screen) { return dataProgram(screen, {}); }

}  // namespace converter

// The BASIC program PAGEDATA writes for a screen: eight fixed lines that poke 3840 values into
// the colour text memory and wait for a key, then the values in DATA lines 90 to 560, 80 to a
// line. Plain text: lines end in CR LF, DATA lines in CR CR LF, and the file ends in byte 26.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace converter {

constexpr std::size_t kScreenBytes = 3840;  // rows 1 to 24: character and attribute of each cell
constexpr std::size_t kFirstRecord = 8;     // the image starts behind the seven-byte header
constexpr std::size_t kValuesPerLine = 80;  // half a screen row
constexpr int kFirstDataLine = 90;
constexpr int kDataLineStep = 10;
// BASIC refuses a longer program line on load ("Line buffer overflow").
constexpr std::size_t kMaxProgramLine = 255;

using ScreenBytes = std::array<std::uint8_t, kScreenBytes>;

// Records 8 to 3847 of a screen image file (counting the first byte as 1); a record past the
// end of the file reads as 0. The header is not looked at.
ScreenBytes screenFromFile(std::span<const std::uint8_t> file);

// One DATA line's text with its ending: "90 DATA 32,7,...,7" CR CR LF. A line that would be longer
// than BASIC takes is written as two, line n with the first 40 values and n + 5 with the rest.
std::string dataLines(int lineNumber, std::span<const std::uint8_t> values);

// The whole program text, end byte included.
std::string basicProgram(std::span<const std::uint8_t, kScreenBytes> screen);

}  // namespace converter

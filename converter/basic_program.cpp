#include "converter/basic_program.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace converter {
namespace {

constexpr std::array<std::string_view, 8> kFixedLines{
    "10 CLS",
    "20 KEY OFF",
    "30 DEF SEG=&HB800",
    "40 FOR L=0 TO 3839 : READ A : POKE L,A : NEXT",
    "50 DEF SEG",
    "60 LOCATE 25,1 : PRINT \"PRESS ANY KEY TO CONTINUE\";",
    "70 K$=INPUT$(1)",
    "80 STOP",
};

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kDataLineEnd = "\r\r\n";
constexpr char kEndOfFile = 26;

std::string dataText(int lineNumber, std::span<const std::uint8_t> values) {
  std::string text = std::to_string(lineNumber) + " DATA ";
  for (std::size_t k = 0; k < values.size(); ++k) {
    if (k > 0) text += ',';
    text += std::to_string(values[k]);
  }
  return text;
}

}  // namespace

ScreenBytes screenFromFile(std::span<const std::uint8_t> file) {
  ScreenBytes screen{};
  const std::size_t first = kFirstRecord - 1;
  if (file.size() > first) {
    auto image = file.subspan(first, std::min(kScreenBytes, file.size() - first));
    std::copy(image.begin(), image.end(), screen.begin());
  }
  return screen;
}

std::string dataLines(int lineNumber, std::span<const std::uint8_t> values) {
  std::string text = dataText(lineNumber, values);
  if (text.size() <= kMaxProgramLine) return text.append(kDataLineEnd);
  const std::size_t half = values.size() / 2;
  return dataText(lineNumber, values.first(half)).append(kDataLineEnd) +
         dataText(lineNumber + kDataLineStep / 2, values.subspan(half)).append(kDataLineEnd);
}

std::string basicProgram(std::span<const std::uint8_t, kScreenBytes> screen) {
  std::string program;
  program.reserve(16 * 1024);
  for (std::string_view line : kFixedLines) program.append(line).append(kLineEnd);
  int lineNumber = kFirstDataLine;
  for (std::size_t at = 0; at < kScreenBytes; at += kValuesPerLine) {
    program += dataLines(lineNumber, screen.subspan(at, kValuesPerLine));
    lineNumber += kDataLineStep;
  }
  program += kEndOfFile;
  return program;
}

}  // namespace converter

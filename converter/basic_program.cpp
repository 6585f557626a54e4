/*
 * Turns a screen image file into 3840 screen bytes and those into a BASIC program of DATA lines.
 * Both file functions take short or odd input: one fills the gap with zeros, the other words the
 * warning. The program text is gathered in one ProgramLines object, whose add order is the line
 * order, and finish() comes last.
 */
#include "converter/basic_program.h"

#include <algorithm>
#include <string_view>

namespace converter {
namespace {

constexpr std::string_view kDataLineEnd = "\r\r\n";

std::string dataText(std::span<const std::uint8_t> values) {
  std::string text = "DATA ";
  for (std::size_t k = 0; k < values.size(); ++k) {
    if (k > 0) text += ',';
    text += std::to_string(values[k]);
  }
  return text;
}

}  // namespace

// Index 7 is the first image byte. A file of seven bytes or fewer gives an all-zero screen, and
// bytes past 3847 are ignored.
ScreenBytes screenFromFile(std::span<const std::uint8_t> file) {
  ScreenBytes screen{};
  const std::size_t first = kFirstRecord - 1;
  if (file.size() > first) {
    auto image = file.subspan(first, std::min(kScreenBytes, file.size() - first));
    std::copy(image.begin(), image.end(), screen.begin());
  }
  return screen;
}

std::string imageFileWarning(std::span<const std::uint8_t> file) {
  constexpr std::uint8_t kImageKind = 253;
  std::string warning;
  if (file.empty()) {
    warning = "not a screen image: the file is empty";
  } else if (file[0] != kImageKind) {
    warning = "not a screen image: first byte " + std::to_string(file[0]);
  }
  const std::size_t first = kFirstRecord - 1;
  // The size test comes first because file.size() - first is unsigned and would wrap to a huge
  // number for a file under seven bytes.
  const std::size_t image = file.size() > first ? std::min(kScreenBytes, file.size() - first) : 0;
  if (image < kScreenBytes) {
    if (!warning.empty()) warning += "; ";
    warning += "short: " + std::to_string(image) + " of " + std::to_string(kScreenBytes) +
               " image bytes, the rest taken as 0";
  }
  return warning;
}

void addDataLine(ProgramLines& lines, std::span<const std::uint8_t> values) {
  std::string text = dataText(values);
  if (text.size() <= lines.room()) {
    lines.add(text, kDataLineEnd);
    return;
  }
  // 80 three-digit values make 5 + 240 + 79 = 324 characters, while 40 of them make 164. With an
  // odd count the second line gets the extra value.
  const std::size_t half = values.size() / 2;
  lines.add(dataText(values.first(half)), kDataLineEnd);
  lines.addBetween(dataText(values.subspan(half)), kDataLineEnd);
}

std::string dataProgram(ScreenSpan screen, const ProgramOptions& options) {
  ProgramLines lines(options.start, options.step);
  for (const std::string& statement : openingStatements(options)) lines.add(statement);
  lines.add("DEF SEG=" + pageSegment(options.page));
  // 3839 is kScreenBytes - 1 written out, so the two must change together.
  lines.add("FOR L=0 TO 3839 : READ A : POKE L,A : NEXT");
  lines.add("DEF SEG");
  for (const std::string& statement : closingStatements(options)) lines.add(statement);
  // 3840 / 80 gives 48 full lines, so subspan never reaches past the screen.
  for (std::size_t at = 0; at < kScreenBytes; at += kValuesPerLine)
    addDataLine(lines, screen.subspan(at, kValuesPerLine));
  return lines.finish();
}

}  // namespace converter

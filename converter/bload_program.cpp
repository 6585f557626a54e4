#include "converter/bload_program.h"

#include "converter/basic_program.h"
#include "converter/program_lines.h"

namespace converter {

std::optional<console::ErrorCode> bloadRefusal(std::span<const std::uint8_t> file) {
  constexpr std::uint8_t kKindByte = 253;
  constexpr std::size_t kHeader = kFirstRecord - 1;
  if (file.size() < kHeader || file[0] != kKindByte) return console::ErrorCode::BadFileMode;
  const std::size_t length = file[5] | static_cast<std::size_t>(file[6]) << 8;
  if (length != kScreenBytes) return console::ErrorCode::BadFileMode;
  if (file.size() < kHeader + kScreenBytes) return console::ErrorCode::InputPastEnd;
  return std::nullopt;
}

std::string bloadProgram(const std::string& fileName, const ProgramOptions& options) {
  ProgramLines lines(options.start, options.step);
  for (const std::string& statement : openingStatements(options)) lines.add(statement);
  // The load goes to the page's offset in the text memory's own segment: with DEF SEG at the
  // page's segment instead, the interpreter was seen to load into the first page.
  lines.add("DEF SEG=" + pageSegment(0));
  lines.add("BLOAD \"" + fileName + "\"," + std::to_string(options.page * 4096));
  lines.add("DEF SEG");
  for (const std::string& statement : closingStatements(options)) lines.add(statement);
  return lines.finish();
}

}  // namespace converter

#include "converter/program_lines.h"

#include <cstdio>
#include <stdexcept>

namespace converter {
namespace {

std::size_t digits(int number) { return std::to_string(number).size(); }

}  // namespace

std::size_t ProgramLines::roomAt(int number) const { return kMaxProgramLine - digits(number) - 1; }

std::size_t ProgramLines::room() const { return roomAt(next_); }

void ProgramLines::append(int number, std::string_view body, std::string_view ending) {
  if (body.size() > roomAt(number))
    // The forms split their lines to fit; a line that does not is a fault of the form.
    throw std::logic_error("program line " + std::to_string(number) + " is too long");
  text_ += std::to_string(number);
  text_ += ' ';
  text_ += body;
  text_ += ending;
  if (first_ < 0) first_ = number;
  if (number > highest_) highest_ = number;
}

int ProgramLines::add(std::string_view body, std::string_view ending) {
  const int number = next_;
  append(number, body, ending);
  last_ = number;
  next_ += step_;
  return number;
}

int ProgramLines::addBetween(std::string_view body, std::string_view ending) {
  if (step_ < 2)
    throw ProgramRefused("line " + std::to_string(last_) +
                         " is too long for one line and needs a number between it and the next;" +
                         " give a --step of 2 or more");
  const int number = last_ + step_ / 2;
  append(number, body, ending);
  return number;
}

std::string ProgramLines::finish() {
  if (highest_ > kMaxLineNumber)
    throw ProgramRefused("the program's lines would run from " + std::to_string(first_) + " to " +
                         std::to_string(highest_) + ", past " + std::to_string(kMaxLineNumber) +
                         ", the highest line number; give a lower --start or a smaller --step");
  std::string text = std::move(text_);
  text += '\x1a';
  return text;
}

std::string pageSegment(int page) {
  char text[8];
  std::snprintf(text, sizeof text, "&H%X", 0xB800 + page * 0x100);
  return text;
}

std::vector<std::string> openingStatements(const ProgramOptions& options) {
  std::vector<std::string> statements;
  // The border is the display's, not the screen file's: set first, when asked for.
  if (options.border >= 0) statements.push_back(borderStatement(options.border));
  const std::string page = std::to_string(options.page);
  if (options.page == 0) {
    statements.insert(statements.end(), {"CLS", "KEY OFF"});
  } else if (options.wait) {
    // The prompt and the wait belong on the page that is drawn, so the program shows it; without
    // them the program only fills the page, for the caller to show when it likes.
    statements.insert(statements.end(), {"SCREEN ,," + page + "," + page, "CLS", "KEY OFF"});
  }
  return statements;
}

std::string borderStatement(int border) { return "COLOR ,," + std::to_string(border); }

std::vector<std::string> closingStatements(const ProgramOptions& options) {
  if (!options.wait) return {};
  return {"LOCATE 25,1 : PRINT \"PRESS ANY KEY TO CONTINUE\";", "K$=INPUT$(1)", "STOP"};
}

void addStatements(ProgramLines& lines, const std::vector<std::string>& statements,
                   std::string_view separator) {
  std::string line;
  for (const std::string& statement : statements) {
    if (!line.empty() && line.size() + separator.size() + statement.size() > lines.room()) {
      lines.add(line);
      line.clear();
    }
    if (!line.empty()) line += separator;
    line += statement;
  }
  if (!line.empty()) lines.add(line);
}

}  // namespace converter

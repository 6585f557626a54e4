// A BASIC program being written as plain text: numbered lines ended by CR LF, an end byte 26
// after the last. Every line is checked against the interpreter's limits, so a form cannot write
// a program that the interpreter refuses to load.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "converter/program_options.h"

namespace converter {

// The interpreter refuses a longer program line on load ("Line buffer overflow").
constexpr std::size_t kMaxProgramLine = 255;

class ProgramLines {
 public:
  ProgramLines(int start, int step) : next_(start), step_(step) {}

  // The number the next line gets.
  int nextNumber() const { return next_; }
  // Characters a body of the next line may have: the limit less its number and a blank.
  std::size_t room() const;
  std::size_t roomAt(int number) const;

  // Adds "number body" with the next number; returns that number.
  int add(std::string_view body, std::string_view ending = kLineEnd);
  // Adds a line halfway between the last one and the next number, which stays the next: room
  // for a line that had to be split. Refused when the step leaves no number between.
  int addBetween(std::string_view body, std::string_view ending = kLineEnd);

  // The lines so far.
  const std::string& text() const { return text_; }
  // The program text with its end byte. Refused when a line number passed kMaxLineNumber.
  std::string finish();

  static constexpr std::string_view kLineEnd = "\r\n";

 private:
  void append(int number, std::string_view body, std::string_view ending);

  std::string text_;
  int first_ = -1;
  int last_ = -1;     // the last number added by add()
  int highest_ = -1;  // the highest number used
  int next_;
  int step_;
};

// The address of a text page for DEF SEG ("&HB800" for page 0, "&HB900" for page 1, ...).
std::string pageSegment(int page);

// The statements every form shares: before the screen is drawn (the border colour when one is
// asked for; clear the page, hide the key line; for another page, show it first, or with no wait
// leave the shown page alone) and after it (the prompt on row 25, the wait, STOP; nothing with no
// wait).
std::vector<std::string> openingStatements(const ProgramOptions& options);
// The statement that sets the border colour: "COLOR ,,1".
std::string borderStatement(int border);
std::vector<std::string> closingStatements(const ProgramOptions& options);

// Statements as lines of the program, joined by the separator, as many to a line as fit.
void addStatements(ProgramLines& lines, const std::vector<std::string>& statements,
                   std::string_view separator = " : ");

}  // namespace converter

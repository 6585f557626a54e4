#include "converter/pagedata.h"

#include <array>
#include <cstdint>
#include <span>

#include "console/basic_error.h"
#include "console/line_input.h"
#include "console/text_console.h"
#include "converter/basic_program.h"

namespace converter {
namespace {

constexpr int kYellow = 14, kLightRed = 12, kWhite = 15, kBlue = 1;

struct ExplanationLine {
  std::string_view text;
  int colour;
};

// Rows 1 to 14, each ended by a line end.
constexpr std::array<ExplanationLine, 14> kExplanation{{
    {"PAGEDATA FILE CONVERTER:", kYellow},
    {"", kWhite},
    {"THIS PROGRAM WILL CONVERT `BLD' FILES CREATED WITH THE VIDPAD PROGRAM TO", kWhite},
    {"A BASIC PROGRAM WHICH WILL DISPLAY THE FILE.", kWhite},
    {"", kWhite},
    {"THE CONTENTS OF THE FILE IS CONVERTED TO DATA STATEMENTS.", kWhite},
    {"", kWhite},
    {"THE RESULTING BASIC PROGRAM IS STORED IN ASCII FORMAT.", kWhite},
    {"", kWhite},
    {"YOU MAY THEN MODIFY THE BASIC PROGRAM OR MERGE IT INTO YOUR OWN PROGRAMS.", kWhite},
    {"", kWhite},
    {"THIS PROGRAM ASSUMES THAT THE FILENAME EXTENSION IS .BLD", kLightRed},
    {"", kWhite},
    {"", kWhite},
}};

void showExplanation(console::TextConsole& con) {
  con.setColours(kWhite, kBlue);
  con.clearPage();
  for (const auto& line : kExplanation) {
    con.setColours(line.colour, kBlue);
    con.printText(line.text);
    con.newLine();
  }
  con.setColours(kWhite, kBlue);
}

// Ends the run with the report on a row of its own; *failure also gets what the system said.
int refuse(console::TextConsole& con, const std::string& report, const std::string& reason,
           std::string* failure) {
  if (con.outputCol() != 1) con.newLine();
  con.printText(report);
  con.present();
  if (failure) *failure = reason.empty() ? report : report + " (" + reason + ")";
  return 1;
}

// Ends the run with the error's message and the file it concerns.
int fail(console::TextConsole& con, const console::BasicError& error, const std::string& name,
         std::string* failure) {
  return refuse(con, std::string(console::errorMessage(error.code())) + ": " + name,
                error.reason(), failure);
}

std::span<const std::uint8_t> bytesOf(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace

std::string sameFileRefusal(const std::string& input, const std::string& output) {
  return "the program " + output + " would replace the screen it is made from, " + input +
         " (the same file): nothing written";
}

void showCount(console::TextConsole& con, int record) {
  con.placeCursor(kCountRow, 1);
  con.printNumber(record);
  con.newLine();
}

int runPagedata(console::TextConsole& con, std::string* failure, std::string* warning) {
  showExplanation(con);
  const std::string base = console::inputLine(con, kPrompt, false);
  const std::string inputName = base + ".BLD";
  const std::string outputName = base + ".BAS";

  console::FileStore& files = con.platform().files();
  std::vector<std::uint8_t> file;
  try {
    file = files.readFile(inputName, kFirstRecord - 1 + kScreenBytes);
  } catch (const console::BasicError& error) {
    return fail(con, error, inputName, failure);
  }
  if (files.sameFile(inputName, outputName))
    return refuse(con, sameFileRefusal(inputName, outputName), {}, failure);
  if (warning) *warning = imageFileWarning(file);
  const ScreenBytes screen = screenFromFile(file);
  const std::string program = basicProgram(screen);
  for (std::size_t k = 0; k < kScreenBytes; ++k) showCount(con, static_cast<int>(kFirstRecord + k));

  // The program goes to a new file that replaces any old one whole, so a failure leaves no part.
  try {
    files.replaceFile(outputName, bytesOf(program));
  } catch (const console::BasicError& error) {
    return fail(con, error, outputName, failure);
  }
  // The count leaves the output at the start of row 24; STOP goes there and the page stays as
  // it is rather than scrolling its first row away.
  if (con.outputCol() != 1) con.newLine();
  con.printText("STOP");
  con.present();
  return 0;
}

}  // namespace converter

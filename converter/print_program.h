// The print form: a listing a person can read and edit. The page is cleared in its most common
// colour of blanks, then each stretch of a row that differs is drawn with LOCATE, COLOR and
// PRINT. What PRINT cannot put there is poked after: the codes the interpreter acts on when it
// prints them (the bell, tab, line feed, home, form feed, carriage return and the four cursor
// moves) and the last cell of row 24, which would scroll the page. The program ends in the
// interpreter's first colours, 7 on 0, and, having filled another page with no wait, writes to
// page 0 again.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "converter/basic_program.h"
#include "converter/program_options.h"

namespace converter {

struct CellPlace {
  int row;  // 1-24
  int col;  // 1-80
  bool operator==(const CellPlace&) const = default;
};

struct PrintProgram {
  std::string text;
  std::vector<CellPlace> poked;  // row by row
};

// False for the codes the interpreter acts on when printed instead of showing their glyph.
bool printsAsGlyph(std::uint8_t code);

PrintProgram printProgram(ScreenSpan screen, const ProgramOptions& options);

// Cells as "(3,5) (3,9-12) (24,80)": columns next to each other in one row go together.
std::string describeCells(const std::vector<CellPlace>& cells);

}  // namespace converter

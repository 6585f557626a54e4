/*
 * Reads cells back from the console's text memory and turns rows into text or into runs of
 * attributes. The row functions go through charAt and attrAt, which add a cell's offset to its
 * page's start, 4096 bytes per page, with the attribute one byte after the code.
 */
#include "tests/support/console_fixture.h"

namespace testing_support {

int ConsoleRig::charAt(int page, int row, int col) const {
  return con.textMemory()[static_cast<std::size_t>(page * 4096 + console::cellOffset(row, col))];
}

int ConsoleRig::attrAt(int page, int row, int col) const {
  return con
      .textMemory()[static_cast<std::size_t>(page * 4096 + console::cellOffset(row, col) + 1)];
}

std::string ConsoleRig::rowText(int page, int row) const {
  std::string out = cells(page, row);
  // On a blank row the search gives npos, and npos + 1 is 0, so the whole string is erased.
  out.erase(out.find_last_not_of(' ') + 1);
  return out;
}

std::string ConsoleRig::cells(int page, int row, int from, int to) const {
  std::string out;
  for (int col = from; col <= to; ++col) {
    int c = charAt(page, row, col);
    out.push_back(c == 0 ? ' ' : c < 32 ? '.' : static_cast<char>(c));
  }
  return out;
}

std::string ConsoleRig::attrRuns(int page, int row, int from, int to) const {
  std::string out;
  int col = from;
  while (col <= to) {
    int attr = attrAt(page, row, col);
    int run = 0;
    while (col <= to && attrAt(page, row, col) == attr) ++col, ++run;
    if (!out.empty()) out += ' ';
    out += std::to_string(attr) + 'x' + std::to_string(run);
  }
  return out;
}

}  // namespace testing_support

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
  std::string out;
  for (int col = 1; col <= 80; ++col) {
    int c = charAt(page, row, col);
    out.push_back(c == 0 ? ' ' : c < 32 ? '.' : static_cast<char>(c));
  }
  out.erase(out.find_last_not_of(' ') + 1);
  return out;
}

}  // namespace testing_support

#include "designer/page_edits.h"

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cstdint>
#include <string>

namespace {

using designer::PageCells;

// Rows 1 to 24 of a page. Row r holds its letter ('A' + r - 1) in column 1 and the last digit of
// the column number in columns 2 to 80; columns 1-40 are yellow on blue (30), 41-80 bright
// white on red (79). Any byte past row 24 is a fault.
class TestPage final : public PageCells {
 public:
  TestPage() {
    for (int r = 1; r <= 24; ++r)
      for (int c = 1; c <= 80; ++c) {
        set(r, c, c == 1 ? 'A' + r - 1 : '0' + c % 10, c <= 40 ? 30 : 79);
      }
  }
  int peek(int offset) override { return bytes_.at(index(offset)); }
  void poke(int offset, int value) override {
    bytes_.at(index(offset)) = static_cast<std::uint8_t>(value);
  }

  void set(int row, int col, int ch, int attr) {
    poke(console::cellOffset(row, col), ch);
    poke(console::cellOffset(row, col) + 1, attr);
  }
  int charAt(int row, int col) { return peek(console::cellOffset(row, col)); }
  int attrAt(int row, int col) { return peek(console::cellOffset(row, col) + 1); }
  std::string cells(int row, int from, int to) {
    std::string out;
    for (int c = from; c <= to; ++c) out += static_cast<char>(charAt(row, c));
    return out;
  }
  std::string column(int col) {
    std::string out;
    for (int r = 1; r <= 24; ++r) out += static_cast<char>(charAt(r, col));
    return out;
  }
  // As the console fixture writes them: "30x39 79x41".
  std::string attrRuns(int row) {
    std::string out;
    for (int c = 1; c <= 80;) {
      const int attr = attrAt(row, c);
      int run = 0;
      for (; c <= 80 && attrAt(row, c) == attr; ++c) ++run;
      out += (out.empty() ? "" : " ") + std::to_string(attr) + 'x' + std::to_string(run);
    }
    return out;
  }

 private:
  static std::size_t index(int offset) {
    EXPECT_TRUE(offset >= 0 && offset < 3840) << "byte " << offset << " is not in rows 1-24";
    return static_cast<std::size_t>(offset);
  }
  std::array<std::uint8_t, 3840> bytes_{};
};

constexpr int kBlank = 31;  // bright white on blue
constexpr const char* kLetters = "ABCDEFGHIJKLMNOPQRSTUVWX";

struct EditCase {
  const char* name;
  void (*edit)(PageCells&);
  int row;              // the row shown below
  const char* head;     // its columns 1-12
  const char* tail;     // its columns 77-80
  const char* attrs;    // its attribute runs
  const char* column1;  // column 1, rows 1-24
};

void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

std::string caseName(const ::testing::TestParamInfo<EditCase>& param) {
  std::string name;
  for (const char* p = param.param.name; *p; ++p)
    name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return name;
}

class PageEdits : public ::testing::TestWithParam<EditCase> {};

TEST_P(PageEdits, GoldenRows) {
  const EditCase& c = GetParam();
  TestPage page;
  c.edit(page);
  EXPECT_EQ(page.cells(c.row, 1, 12), c.head);
  EXPECT_EQ(page.cells(c.row, 77, 80), c.tail);
  EXPECT_EQ(page.attrRuns(c.row), c.attrs);
  EXPECT_EQ(page.column(1), c.column1);
}

using namespace designer;

INSTANTIATE_TEST_SUITE_P(
    PageEdits, PageEdits,
    ::testing::Values(
        // The untouched page, to read the others against.
        EditCase{"nothing", [](PageCells&) {}, 5, "E23456789012", "7890", "30x40 79x40",
                 kLetters},
        // Del: the tail moves left with its colours; column 80 keeps its attribute.
        EditCase{"Del mid-row", [](PageCells& p) { deleteCharacter(p, 5, 3); }, 5,
                 "E24567890123", "890 ", "30x39 79x41", kLetters},
        EditCase{"Del at column 1", [](PageCells& p) { deleteCharacter(p, 5, 1); }, 5,
                 "234567890123", "890 ", "30x39 79x41", "ABCD2FGHIJKLMNOPQRSTUVWX"},
        EditCase{"Del at column 80", [](PageCells& p) { deleteCharacter(p, 5, 80); }, 5,
                 "E23456789012", "789 ", "30x40 79x40", kLetters},
        // Ins: a blank at the cursor; what was in column 80 is lost.
        EditCase{"Ins mid-row", [](PageCells& p) { insertBlank(p, 5, 3, kBlank); }, 5,
                 "E2 345678901", "6789", "30x2 31x1 30x38 79x39", kLetters},
        EditCase{"Ins at column 1", [](PageCells& p) { insertBlank(p, 5, 1, kBlank); }, 5,
                 " E2345678901", "6789", "31x1 30x40 79x39", "ABCD FGHIJKLMNOPQRSTUVWX"},
        EditCase{"Ins at column 80", [](PageCells& p) { insertBlank(p, 5, 80, kBlank); }, 5,
                 "E23456789012", "789 ", "30x40 79x39 31x1", kLetters},
        EditCase{"Ins at (24,80)", [](PageCells& p) { insertBlank(p, 24, 80, kBlank); }, 24,
                 "X23456789012", "789 ", "30x40 79x39 31x1", kLetters},
        // Alt-D: the rows below move up; row 24 ends blank.
        EditCase{"Alt-D on row 1", [](PageCells& p) { deleteRow(p, 1, kBlank); }, 24,
                 "            ", "    ", "31x80", "BCDEFGHIJKLMNOPQRSTUVWX "},
        EditCase{"Alt-D on row 10", [](PageCells& p) { deleteRow(p, 10, kBlank); }, 10,
                 "K23456789012", "7890", "30x40 79x40", "ABCDEFGHIKLMNOPQRSTUVWX "},
        EditCase{"Alt-D on row 24", [](PageCells& p) { deleteRow(p, 24, kBlank); }, 24,
                 "            ", "    ", "31x80", "ABCDEFGHIJKLMNOPQRSTUVW "},
        // Alt-I: the rows from the cursor move down; old row 24 is lost.
        EditCase{"Alt-I on row 1", [](PageCells& p) { insertRow(p, 1, kBlank); }, 1,
                 "            ", "    ", "31x80", " ABCDEFGHIJKLMNOPQRSTUVW"},
        EditCase{"Alt-I on row 23", [](PageCells& p) { insertRow(p, 23, kBlank); }, 24,
                 "W23456789012", "7890", "30x40 79x40", "ABCDEFGHIJKLMNOPQRSTUV W"},
        EditCase{"Alt-I on row 24", [](PageCells& p) { insertRow(p, 24, kBlank); }, 24,
                 "X23456789012", "7890", "30x40 79x40", kLetters},
        // Fills of Alt-E, Alt-H and Alt-V.
        EditCase{"row from column 10", [](PageCells& p) { fillRowToEnd(p, 5, 10, '=', 46); }, 5,
                 "E23456789===", "====", "30x9 46x71", kLetters},
        EditCase{"row from column 80", [](PageCells& p) { fillRowToEnd(p, 5, 80, '=', 46); }, 5,
                 "E23456789012", "789=", "30x40 79x39 46x1", kLetters},
        EditCase{"column from row 20", [](PageCells& p) { fillColumnToEnd(p, 1, 20, '#', 46); },
                 20, "#23456789012", "7890", "46x1 30x39 79x40", "ABCDEFGHIJKLMNOPQRS#####"},
        EditCase{"column below row 24", [](PageCells& p) { fillColumnToEnd(p, 1, 25, '#', 46); },
                 24, "X23456789012", "7890", "30x40 79x40", kLetters}),
    caseName);

TEST(PageEdits, ControlCodesAreStoredAsTheyAre) {
  TestPage page;
  fillRowToEnd(page, 8, 70, 7, 7);
  fillColumnToEnd(page, 3, 20, 13, 112);
  EXPECT_EQ(page.cells(8, 69, 80), std::string("9") + std::string(11, '\a'));
  EXPECT_EQ(page.attrRuns(8), "30x40 79x29 7x11");
  for (int r = 20; r <= 24; ++r) EXPECT_EQ(page.charAt(r, 3), 13) << "row " << r;
}

TEST(PageEdits, CursorStepsOnAndBackAcrossRowEnds) {
  struct Case {
    Cursor at, next, previous;
  };
  const Case cases[] = {
      {{1, 1}, {1, 2}, {1, 1}},        // the first cell: back stays
      {{1, 80}, {2, 1}, {1, 79}},
      {{5, 1}, {5, 2}, {4, 80}},       // back to the row above's end
      {{5, 40}, {5, 41}, {5, 39}},
      {{7, 80}, {8, 1}, {7, 79}},      // on to the next row's start
      {{24, 1}, {24, 2}, {23, 80}},
      {{24, 80}, {24, 80}, {24, 79}},  // the last cell: on stays
  };
  for (const Case& c : cases) {
    EXPECT_EQ(nextCell(c.at), c.next) << c.at.row << "," << c.at.col;
    EXPECT_EQ(previousCell(c.at), c.previous) << c.at.row << "," << c.at.col;
  }
}

}  // namespace

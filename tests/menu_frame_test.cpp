#include <gtest/gtest.h>

#include "designer/menus/menu_frame.h"
#include "tests/support/designer_fixture.h"

namespace {

struct ValueCase {
  std::string_view answer;
  double value;
};

class MenuChoiceValue : public ::testing::TestWithParam<ValueCase> {};

TEST_P(MenuChoiceValue, ReadsTheNumberAsBasicDoes) {
  EXPECT_DOUBLE_EQ(designer::menuChoiceValue(GetParam().answer), GetParam().value)
      << '"' << GetParam().answer << '"';
}

INSTANTIATE_TEST_SUITE_P(
    MenuFrame, MenuChoiceValue,
    ::testing::Values(
        // Function keys' soft-key texts, and digits typed.
        ValueCase{" 1", 1}, ValueCase{" 9", 9}, ValueCase{" 0", 0}, ValueCase{"12", 12},
        ValueCase{"02", 2}, ValueCase{"3\r", 3}, ValueCase{"3", 3},
        // Blanks, tabs and line feeds are skipped anywhere, even inside the digits.
        ValueCase{"\t2", 2}, ValueCase{"\n7", 7}, ValueCase{"1 2", 12}, ValueCase{"1\t\n2", 12},
        ValueCase{"  ", 0}, ValueCase{"", 0},
        // Signs.
        ValueCase{"-1", -1}, ValueCase{"+5", 5}, ValueCase{"- 4", -4}, ValueCase{"--", 0},
        ValueCase{"+-1", 0}, ValueCase{"-", 0},
        // One decimal point, before or among the digits.
        ValueCase{".5", 0.5}, ValueCase{"5.", 5}, ValueCase{"-.5", -0.5},
        ValueCase{"1.5.2", 1.5}, ValueCase{".", 0}, ValueCase{"..", 0},
        // Exponents, in either letter and case; no digit before one reads nothing.
        ValueCase{"1E", 1}, ValueCase{"1e2", 100}, ValueCase{"2D1", 20}, ValueCase{"5E-1", 0.5},
        ValueCase{"1E+", 1}, ValueCase{"E1", 0}, ValueCase{"D", 0}, ValueCase{".E1", 0},
        // Type suffixes close the number.
        ValueCase{"1%", 1}, ValueCase{"2#", 2}, ValueCase{"3!", 3}, ValueCase{"%1", 0},
        ValueCase{"4!7", 4},
        // Hexadecimal and octal; a character not of the base ends the number.
        ValueCase{"&7", 7}, ValueCase{"&17", 15}, ValueCase{"&O7", 7}, ValueCase{"&o12", 10},
        ValueCase{"&H", 0}, ValueCase{"&HF", 15}, ValueCase{"&hff", 255}, ValueCase{"&8", 0},
        ValueCase{"&", 0}, ValueCase{"&O", 0}, ValueCase{"&H1G", 1}, ValueCase{" &7", 7},
        ValueCase{"7&", 7},
        // Anything that does not begin a number.
        ValueCase{"\r\r", 0}, ValueCase{"\x1b\x1b", 0}, ValueCase{"A1", 0},
        ValueCase{std::string_view("\0" "3", 2), 0}, ValueCase{"3\x01", 3}));

TEST(MenuFrame, ReadCellUnderCursorSplitsTheAttribute) {
  testing_support::DesignerRig rig;
  designer::Designer& d = rig.d;
  struct Case {
    int attr, fg, bg;
  };
  for (const Case& c : {Case{31, 15, 1}, Case{158, 30, 1}, Case{112, 0, 7}, Case{255, 31, 7}}) {
    rig.con.pokeText(console::cellOffset(3, 4), 'x');
    rig.con.pokeText(console::cellOffset(3, 4) + 1, c.attr);
    d.s.row() = 3;
    d.s.col() = 4;
    designer::readCellUnderCursor(d);
    EXPECT_EQ(d.s.cellChar, 'x');
    EXPECT_EQ(d.s.cellAttr, c.attr);
    EXPECT_EQ(d.s.cellFg, c.fg) << c.attr;
    EXPECT_EQ(d.s.cellBg, c.bg) << c.attr;
  }
}

}  // namespace

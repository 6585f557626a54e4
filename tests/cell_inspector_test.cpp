#include "designer/cell_inspector.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct InspectorCase {
  int page;
  designer::Cursor at;
  int ch, attr;
  std::string line;
};

TEST(CellInspector, Lines) {
  const InspectorCase cases[] = {
      {0, {1, 1}, ' ', 0x1F, "AT 1,1  CHR 32 &H20    ATTR 31 BRIGHT WHITE ON BLUE  &HB800:0"},
      // Slot B's page starts 4096 bytes in; the attribute of a cell follows its character.
      {4096, {2, 3}, 'A', 0x4E, "AT 2,3  CHR 65 &H41 A  ATTR 78 YELLOW ON RED  &HB800:4260"},
      {8192, {12, 40}, 201, 0x8E,
       "AT 12,40  CHR 201 &HC9 \xC9  ATTR 142 YELLOW ON BLACK BLINK  &HB800:10030"},
      // The longest: the widest numbers and names, blinking.
      {12288, {24, 80}, 255, 0xDD,
       "AT 24,80  CHR 255 &HFF \xFF  ATTR 221 LIGHT MAGENTA ON MAGENTA BLINK  &HB800:16126"},
      {12288, {24, 79}, 0, 0x78,
       std::string("AT 24,79  CHR 0 &H00 \0  ATTR 120 DARK GREY ON WHITE  &HB800:16124", 65)},
  };
  for (const InspectorCase& c : cases) {
    const std::string line = designer::inspectorLine(c.page, c.at, c.ch, c.attr);
    EXPECT_EQ(line, c.line);
    EXPECT_LE(line.size(), 79u) << c.line;
  }
}

}  // namespace

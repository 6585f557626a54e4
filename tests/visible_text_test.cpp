/*
 * Checks that visibleText keeps printable text, doubles backslashes and writes control and high
 * bytes as \x with two upper-case hex digits.
 */
#include "console/visible_text.h"

#include <gtest/gtest.h>

namespace {

TEST(VisibleText, ControlAndHighBytesAreShownAsCodes) {
  struct Case {
    std::string typed, shown;
  };
  // Doubling the backslash keeps a typed "\x01" distinct from byte 0x01.
  const Case cases[] = {
      {"BOX", "BOX"},
      {"A\x01"
       "B",
       "A\\x01B"},
      {"\x0F"
       "X",
       "\\x0FX"},
      {"X\x9B"
       "2J",
       "X\\x9B2J"},  // would begin an escape sequence
      {"\x1B[2J", "\\x1B[2J"},
      {"\x07\x7F\xFF", "\\x07\\x7F\\xFF"},
      {"A\\B", "A\\\\B"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(console::visibleText(c.typed), c.shown) << c.shown;
}

}  // namespace

/*
 * Checks the glyph picker's three pure parts: the key handler, the choice of the table's side and
 * the status line. Keys are turned into the strings a poll returns and fed one after another into
 * a PickerState, which carries the code and the digits typed so far from key to key. The side and
 * the status line are plain functions of their arguments, so they are checked by tables and by a
 * run over all 256 codes.
 */
#include "designer/glyph_picker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless/headless_platform.h"

namespace {

using designer::PickerAction;
using designer::PickerState;

// A key as the poll gives it, by its name in the keyboard table.
std::string polled(const char* name) {
  // An extended key becomes two bytes, NUL and its scan code, and any other key its one character.
  // The braces matter: they build the string from a list of bytes, so the leading NUL is kept.
  const console::KeyEvent key = platform::namedKey(name);
  if (key.isExtended()) return std::string{'\0', static_cast<char>(key.scanCode)};
  return std::string(1, static_cast<char>(key.charCode));
}

struct PickerKeyCase {
  const char* name;
  int code;
  const char* digits;
  std::vector<const char*> keys;
  int endCode;
  PickerAction lastAction;
};
// GoogleTest prints a failing parameter through this function; without it the report would show
// the struct's raw bytes.
void PrintTo(const PickerKeyCase& c, std::ostream* os) { *os << c.name; }

class PickerKeys : public testing::TestWithParam<PickerKeyCase> {};

TEST_P(PickerKeys, MoveJumpTypeOrLeave) {
  const PickerKeyCase& c = GetParam();
  PickerState state{c.code, c.digits, 42};
  PickerAction action = PickerAction::None;
  // Only the last key's action is kept, so a case checks what the whole run of keys leads to.
  for (const char* key : c.keys) action = designer::pickerKey(state, polled(key));
  EXPECT_EQ(state.code, c.endCode);
  EXPECT_EQ(action, c.lastAction);
}

// Codes wrap at 256: PgDn from 250 gives 266 - 256 = 10, and Up from 3 gives 3 - 16 + 256 = 243.
// After 3 and 0, a 7 would make 307, past 255, so it starts a new number instead.
INSTANTIATE_TEST_SUITE_P(
    Keys, PickerKeys,
    testing::Values(
        PickerKeyCase{"right", 1, "", {"Right"}, 2, PickerAction::None},
        PickerKeyCase{"left from 0 goes round to 255", 0, "", {"Left"}, 255, PickerAction::None},
        PickerKeyCase{"right from 255 goes round to 0", 255, "", {"Right"}, 0, PickerAction::None},
        PickerKeyCase{"down a row", 1, "", {"Down"}, 17, PickerAction::None},
        PickerKeyCase{"up from the top row to the bottom one", 3, "", {"Up"}, 243,
                      PickerAction::None},
        PickerKeyCase{"page down a row of 16", 250, "", {"PgDn"}, 10, PickerAction::None},
        PickerKeyCase{"page up a row of 16", 20, "", {"PgUp"}, 4, PickerAction::None},
        PickerKeyCase{"Home and End do nothing", 17, "", {"Home", "End"}, 17, PickerAction::None},
        PickerKeyCase{"keypad digits with Num Lock on are digits", 17, "", {"KP4"}, 4,
                      PickerAction::None},
        PickerKeyCase{"digits jump as they are typed", 1, "", {"2", "0", "1"}, 201,
                      PickerAction::None},
        PickerKeyCase{"a fourth digit starts anew", 1, "", {"1", "2", "3", "4"}, 4,
                      PickerAction::None},
        PickerKeyCase{"a digit past 255 starts anew", 1, "", {"3", "0", "7"}, 7,
                      PickerAction::None},
        PickerKeyCase{"any other key ends the number", 1, "", {"1", "Right", "5"}, 5,
                      PickerAction::None},
        PickerKeyCase{"Enter types the code", 1, "", {"2", "Enter"}, 2, PickerAction::Type},
        PickerKeyCase{"Esc leaves", 9, "", {"Esc"}, 9, PickerAction::Leave},
        PickerKeyCase{"Alt-G leaves", 9, "", {"M-g"}, 9, PickerAction::Leave},
        PickerKeyCase{"function keys do nothing", 9, "", {"F1", "F10", "S-F3"}, 9,
                      PickerAction::None},
        PickerKeyCase{"letters and other Alt keys do nothing", 9, "", {"a", "M-z", "Del"}, 9,
                      PickerAction::None}));

// The table stands in the half the designer's cursor is not in, and changes sides only when the
// cursor comes under it.
TEST(GlyphPicker, TableSide) {
  // With currentLeft 0 the cursor's half decides: columns 1 to 40 give 42, the rest 3. After that
  // the table moves only when covered: at 42 by columns 42 to 78, at 3 by column 39 but not by 2
  // or 40.
  struct Case {
    int currentLeft, col, left;
  } cases[] = {
      {0, 1, 42}, {0, 40, 42}, {0, 41, 3}, {0, 80, 3},
      {42, 41, 42},  // left of the table still
      {42, 42, 3}, {42, 78, 3}, {42, 79, 42}, {3, 39, 42}, {3, 40, 3}, {3, 2, 3},
  };
  for (const Case& c : cases)
    EXPECT_EQ(designer::pickerTableLeft(c.currentLeft, {10, c.col}), c.left)
        << c.currentLeft << " " << c.col;
}

TEST(GlyphPicker, StatusLineFitsRow25ForEveryCode) {
  // At most 79 characters, so the last of the 80 columns stays free.
  for (int code = 0; code < 256; ++code)
    EXPECT_LE(designer::pickerStatus(code).size(), 79u) << code;
  EXPECT_EQ(designer::pickerStatus(201),
            "CODE 201 &HC9 \xC9 U+2554  ENTER=TYPE  ARROWS PGUP PGDN=MOVE  0-255=GO  ESC=DONE");
  // The expected text holds a NUL, so its length of 22 has to be given; without it the string
  // would end before the glyph.
  EXPECT_EQ(designer::pickerStatus(0).substr(0, 22), std::string("CODE   0 &H00 \0 U+0020", 22));
}

}  // namespace

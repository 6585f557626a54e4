#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/designer_fixture.h"

using platform::HeadlessPlatform;
using testing_support::DesignerRig;

namespace {

constexpr const char* kLetters = "ABCDEFGHIJKLMNOPQRSTUVWX";

// The designer editing slot A, whose page holds a drawing once editing has started: row r has
// its letter ('A' + r - 1) in column 1 and the last digit of the column number in columns 2 to
// 80, columns 1-40 in yellow on blue (30) and 41-80 in bright white on red (79).
struct EditingKeys {
  EditingKeys() {
    rig.startEditing();
    rig.platform.call([this] {
      for (int r = 1; r <= 24; ++r)
        for (int c = 1; c <= 80; ++c)
          store(r, c, c == 1 ? 'A' + r - 1 : '0' + c % 10, c <= 40 ? 30 : 79);
    });
  }
  void store(int row, int col, int ch, int attr) {
    rig.con.storeByte(console::cellOffset(row, col), static_cast<std::uint8_t>(ch));
    rig.con.storeByte(console::cellOffset(row, col) + 1, static_cast<std::uint8_t>(attr));
  }
  // Before the next key: the cursor of slot A, a cell, the drawing colours.
  EditingKeys& at(int row, int col) {
    rig.platform.call([this, row, col] {
      rig.d.s.row() = row;
      rig.d.s.col() = col;
    });
    return *this;
  }
  EditingKeys& cell(int row, int col, int ch, int attr) {
    rig.platform.call([this, row, col, ch, attr] { store(row, col, ch, attr); });
    return *this;
  }
  EditingKeys& drawingColours(int fg, int bg) {
    rig.platform.call([this, fg, bg] {
      rig.d.s.drawFg = fg;
      rig.d.s.drawBg = bg;
    });
    return *this;
  }
  EditingKeys& press(const char* key) {
    rig.platform.press(key);
    return *this;
  }

  std::string column(int col) const {
    std::string out;
    for (int r = 1; r <= 24; ++r) out += static_cast<char>(rig.charAt(0, r, col));
    return out;
  }
  std::pair<int, int> cursor() { return {rig.d.s.row(), rig.d.s.col()}; }
  std::vector<std::uint8_t> page() const {
    const auto& memory = rig.con.textMemory();
    return {memory.begin(), memory.begin() + 4000};
  }

  DesignerRig rig;
};

// ---------------------------------------------------------------------------------------------
// Cursor moves, from a cursor placed with the cursor keys.

struct MoveCase {
  const char* name;
  int row, col;
  const char* key;
  int endRow, endCol;
};

void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.name; }

class EditingKeyMoves : public ::testing::TestWithParam<MoveCase> {};

TEST_P(EditingKeyMoves, CursorEndsAt) {
  const MoveCase& c = GetParam();
  EditingKeys k;
  for (int r = 1; r < c.row; ++r) k.press("Down");
  for (int col = 1; col < c.col; ++col) k.press("Right");
  std::vector<std::uint8_t> before;
  k.rig.platform.call([&] { before = k.page(); });
  k.press(c.key);
  k.rig.run();
  EXPECT_EQ(k.cursor(), std::make_pair(c.endRow, c.endCol));
  const auto& frame = k.rig.platform.lastFrame();
  EXPECT_EQ(std::make_pair(frame.cursorRow, frame.cursorCol), std::make_pair(c.endRow, c.endCol));
  EXPECT_TRUE(frame.cursorShown);
  EXPECT_TRUE(k.page() == before) << "a cursor move changed the page";
  EXPECT_TRUE(k.rig.platform.tones().empty());
}

INSTANTIATE_TEST_SUITE_P(
    EditingKeys, EditingKeyMoves,
    ::testing::Values(
        // Diagonals: both ways where they can, along the edge they meet, not at all in the corner.
        MoveCase{"Home", 10, 10, "Home", 9, 9}, MoveCase{"End", 10, 10, "End", 11, 9},
        MoveCase{"PgUp", 10, 10, "PgUp", 9, 11}, MoveCase{"PgDn", 10, 10, "PgDn", 11, 11},
        MoveCase{"Home on row 1", 1, 5, "Home", 1, 4},
        MoveCase{"Home in column 1", 7, 1, "Home", 6, 1},
        MoveCase{"Home at (1,1)", 1, 1, "Home", 1, 1},
        MoveCase{"End on row 24", 24, 30, "End", 24, 29},
        MoveCase{"End in column 1", 7, 1, "End", 8, 1},
        MoveCase{"End at (24,1)", 24, 1, "End", 24, 1},
        MoveCase{"PgUp on row 1", 1, 5, "PgUp", 1, 6},
        MoveCase{"PgUp in column 80", 7, 80, "PgUp", 6, 80},
        MoveCase{"PgUp at (1,80)", 1, 80, "PgUp", 1, 80},
        MoveCase{"PgDn on row 24", 24, 5, "PgDn", 24, 6},
        MoveCase{"PgDn in column 80", 10, 80, "PgDn", 11, 80},
        MoveCase{"PgDn at (24,80)", 24, 80, "PgDn", 24, 80},
        // Corners and the centre.
        MoveCase{"Ctrl-Home", 10, 10, "C-Home", 1, 1},
        MoveCase{"Ctrl-End", 10, 10, "C-End", 24, 1},
        MoveCase{"Ctrl-PgUp", 10, 10, "C-PgUp", 1, 80},
        MoveCase{"Ctrl-PgDn", 10, 10, "C-PgDn", 24, 80},
        MoveCase{"Alt-C", 3, 70, "M-c", 12, 40},
        // Shift-Tab: eight columns back from wherever the cursor stands.
        MoveCase{"Shift-Tab from 9", 4, 9, "S-Tab", 4, 1},
        MoveCase{"Shift-Tab from 10", 4, 10, "S-Tab", 4, 2},
        MoveCase{"Shift-Tab from 5", 4, 5, "S-Tab", 4, 1},
        MoveCase{"Shift-Tab from 80", 4, 80, "S-Tab", 4, 72}),
    [](const ::testing::TestParamInfo<MoveCase>& param) {
      std::string name;
      for (const char* p = param.param.name; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
      return name;
    });

// ---------------------------------------------------------------------------------------------
// The keys that rework the page, at the edges of the drawing. The drawing colours are light
// green on green (42), so blanks in white on the drawing background are 47.

struct PageKeyCase {
  const char* name;
  int row, col;            // the cursor when the key arrives
  int cellChar, cellAttr;  // put under the cursor first, unless 0
  const char* key;
  int showRow;             // a row after the key: its columns 1-12 and 77-80, its attributes
  const char* head;
  const char* tail;
  const char* attrs;
  int showCol;             // a column after the key, rows 1-24
  const char* column;
  int endRow, endCol;
};

void PrintTo(const PageKeyCase& c, std::ostream* os) { *os << c.name; }

class EditingKeyEdges : public ::testing::TestWithParam<PageKeyCase> {};

TEST_P(EditingKeyEdges, GoldenRows) {
  const PageKeyCase& c = GetParam();
  EditingKeys k;
  k.drawingColours(10, 2).at(c.row, c.col);
  if (c.cellChar != 0) k.cell(c.row, c.col, c.cellChar, c.cellAttr);
  k.press(c.key);
  k.rig.run();
  EXPECT_EQ(k.rig.cells(0, c.showRow, 1, 12), c.head);
  EXPECT_EQ(k.rig.cells(0, c.showRow, 77, 80), c.tail);
  EXPECT_EQ(k.rig.attrRuns(0, c.showRow), c.attrs);
  EXPECT_EQ(k.column(c.showCol), c.column);
  EXPECT_EQ(k.cursor(), std::make_pair(c.endRow, c.endCol));
  // Nothing scrolled into or touched row 25.
  EXPECT_EQ(k.rig.rowText(0, 25), testing_support::kStatusA);
  EXPECT_EQ(k.rig.attrRuns(0, 25), "4x15 12x7 14x49 15x9");
  EXPECT_TRUE(k.rig.platform.tones().empty());
}

INSTANTIATE_TEST_SUITE_P(
    EditingKeys, EditingKeyEdges,
    ::testing::Values(
        PageKeyCase{"Del at column 80", 5, 80, 0, 0, "Del",
                    5, "E23456789012", "789 ", "30x40 79x40", 1, kLetters, 5, 80},
        PageKeyCase{"Ins at column 80", 5, 80, 0, 0, "Ins",
                    5, "E23456789012", "789 ", "30x40 79x39 47x1", 1, kLetters, 5, 80},
        PageKeyCase{"Ins at (24,80)", 24, 80, 0, 0, "Ins",
                    24, "X23456789012", "789 ", "30x40 79x39 47x1", 1, kLetters, 24, 80},
        PageKeyCase{"Ins mid-row", 24, 3, 0, 0, "Ins",
                    24, "X2 345678901", "6789", "30x2 47x1 30x38 79x39", 1, kLetters, 24, 3},
        PageKeyCase{"Alt-D on row 1", 1, 7, 0, 0, "M-d",
                    24, "            ", "    ", "47x80", 1, "BCDEFGHIJKLMNOPQRSTUVWX ", 1, 7},
        PageKeyCase{"Alt-D on row 24", 24, 80, 0, 0, "M-d",
                    24, "            ", "    ", "47x80", 1, "ABCDEFGHIJKLMNOPQRSTUVW ", 24, 80},
        PageKeyCase{"Alt-I on row 23", 23, 1, 0, 0, "M-i",
                    23, "            ", "    ", "47x80", 1, "ABCDEFGHIJKLMNOPQRSTUV W", 23, 1},
        PageKeyCase{"Alt-I on row 24", 24, 40, 0, 0, "M-i",
                    24, "X23456789012", "7890", "30x40 79x40", 1, kLetters, 24, 40},
        // Alt-E blanks in the drawing colours themselves.
        PageKeyCase{"Alt-E at (5,1)", 5, 1, 0, 0, "M-e",
                    5, "            ", "    ", "42x80", 1, "ABCD FGHIJKLMNOPQRSTUVWX", 5, 1},
        PageKeyCase{"Alt-E at (24,80)", 24, 80, 0, 0, "M-e",
                    24, "X23456789012", "789 ", "30x40 79x39 42x1", 1, kLetters, 24, 80},
        // Alt-H and Alt-V copy the cell under the cursor.
        PageKeyCase{"Alt-H at (24,10)", 24, 10, '=', 30, "M-h",
                    24, "X23456789===", "====", "30x80", 1, kLetters, 24, 10},
        PageKeyCase{"Alt-H at (3,10)", 3, 10, '=', 30, "M-h",
                    3, "C23456789===", "====", "30x80", 1, kLetters, 4, 10},
        PageKeyCase{"Alt-H at column 80", 6, 80, '=', 46, "M-h",
                    6, "F23456789012", "789=", "30x40 79x39 46x1", 1, kLetters, 7, 80},
        PageKeyCase{"Alt-V at (5,80)", 5, 80, '#', 46, "M-v",
                    24, "X23456789012", "789#", "30x40 79x39 46x1", 80,
                    "0000####################", 6, 1},
        PageKeyCase{"Alt-V at (23,80)", 23, 80, '#', 46, "M-v",
                    24, "X23456789012", "789#", "30x40 79x39 46x1", 80,
                    "0000000000000000000000##", 24, 1},
        PageKeyCase{"Alt-V at (24,7)", 24, 7, '#', 46, "M-v",
                    23, "W23456789012", "7890", "30x40 79x40", 7, "77777777777777777777777#",
                    24, 8},
        PageKeyCase{"Alt-V at (24,80)", 24, 80, '#', 46, "M-v",
                    24, "X23456789012", "789#", "30x40 79x39 46x1", 80,
                    "00000000000000000000000#", 24, 80}),
    [](const ::testing::TestParamInfo<PageKeyCase>& param) {
      std::string name;
      for (const char* p = param.param.name; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
      return name;
    });

// A character copied by a line key is stored as it is: the bell code does not ring, a carriage
// return or line feed does not move anything, and (24,80) takes it without scrolling.
TEST(EditingKeys, LinesStoreControlCodesUnchanged) {
  EditingKeys k;
  k.at(8, 70).cell(8, 70, 7, 7).press("M-h");
  k.at(22, 80).cell(22, 80, 13, 112).press("M-v");
  k.at(20, 3).cell(20, 3, 10, 31).press("M-v");
  k.rig.run();
  EXPECT_EQ(k.rig.cells(0, 8, 69, 80), "9...........");
  EXPECT_EQ(k.rig.charAt(0, 8, 80), 7);
  EXPECT_EQ(k.rig.attrRuns(0, 8, 70, 80), "7x11");
  for (int r = 22; r <= 24; ++r) {
    EXPECT_EQ(k.rig.charAt(0, r, 80), 13) << r;
    EXPECT_EQ(k.rig.attrAt(0, r, 80), 112) << r;
  }
  for (int r = 20; r <= 24; ++r) EXPECT_EQ(k.rig.charAt(0, r, 3), 10) << r;
  EXPECT_EQ(k.column(1), kLetters);
  EXPECT_TRUE(k.rig.platform.tones().empty());
  EXPECT_EQ(k.cursor(), std::make_pair(20, 4));
}

// Alt-=: the drawing colours become the cell's, blink included, and two tones sound one after
// the other; what is typed next takes the picked colours.
TEST(EditingKeys, AltEqualsPicksUpTheColoursWithTwoTones) {
  struct Case {
    int attr, fg, bg;
  };
  for (const Case& c : {Case{156, 28, 1}, Case{17, 1, 1}, Case{0x70, 0, 7}}) {
    EditingKeys k;
    k.at(6, 6).cell(6, 6, 'q', c.attr).press("M-=");
    k.rig.platform.type("z");
    k.rig.run();
    EXPECT_EQ(k.rig.d.s.drawFg, c.fg) << c.attr;
    EXPECT_EQ(k.rig.d.s.drawBg, c.bg) << c.attr;
    EXPECT_EQ(k.rig.cells(0, 6, 5, 7), "5z7") << c.attr;
    EXPECT_EQ(k.rig.attrAt(0, 6, 6), c.attr);
    const auto& tones = k.rig.platform.tones();
    ASSERT_EQ(tones.size(), 2u);
    constexpr console::Micros kTick = 54945;  // 1/18.2 s
    EXPECT_EQ(tones[0].frequencyHz, 1046);
    EXPECT_EQ(tones[0].duration, kTick);
    EXPECT_EQ(tones[1].frequencyHz, 523);
    EXPECT_EQ(tones[1].duration, kTick);
    EXPECT_EQ(tones[1].start, tones[0].start + kTick);
  }
}

// Two-byte keys that are none of the eighteen do nothing, without a sound. Ctrl-Left here is the
// code as it arrives from a press made while the traps were off (with them on it is the Left key).
TEST(EditingKeys, OtherTwoByteKeysAreIgnored) {
  EditingKeys k;
  std::vector<std::uint8_t> before;
  k.at(9, 9).rig.platform.call([&] { before = k.page(); });
  k.press("M-x").press("F11").press("S-F12").press("M-1");
  k.rig.platform.key(console::extendedKey(console::scan::CtrlLeft));
  k.rig.run();
  EXPECT_TRUE(k.page() == before);
  EXPECT_EQ(k.cursor(), std::make_pair(9, 9));
  EXPECT_TRUE(k.rig.platform.tones().empty());
}

// Keys pressed while a page key works are typed afterwards (no flush), and the traps are on
// again: Down after Del moves the cursor instead of being ignored as a two-byte key.
TEST(EditingKeys, PageKeysKeepTheTypeAheadAndRearmTheTraps) {
  EditingKeys k;
  k.at(5, 3).press("Del");
  k.rig.platform.type("xy", HeadlessPlatform::When::Now);
  k.press("M-i").press("Down").press("Right");
  k.rig.run();
  EXPECT_EQ(k.rig.cells(0, 5, 1, 12), "            ");  // Alt-I on row 5 blanked it
  EXPECT_EQ(k.rig.cells(0, 6, 1, 12), "E2xy67890123");
  EXPECT_EQ(k.cursor(), std::make_pair(6, 6));
}

// Any mix of editing keys, cursor keys and typing, some arriving while a key is at work: the
// cursor stays in the drawing, row 25 is never written, and only Alt-= sounds.
TEST(EditingKeys, RandomKeysKeepTheInvariants) {
  static const char* const kNames[] = {
      "Del",   "Ins",    "M-d",    "M-i",   "Home", "End",  "PgUp",      "PgDn", "C-Home",
      "C-End", "C-PgUp", "C-PgDn", "S-Tab", "M-c",  "M-e",  "M-h",       "M-v",  "M-=",
      "Up",    "Down",   "Left",   "Right", "Enter", "Tab", "Backspace", "Esc",  "M-x"};
  std::uint32_t seed = 2024;
  auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 8; };
  for (int run = 0; run < 20; ++run) {
    EditingKeys k;
    int pickUps = 0;
    for (int i = 0; i < 300; ++i) {
      using When = HeadlessPlatform::When;
      const When when = next() % 4 == 0 ? When::Now : When::OnWait;
      if (next() % 3 == 0) {
        const auto code = static_cast<std::uint8_t>(32 + next() % 224);
        k.rig.platform.key(console::ordinaryKey(code), when);
        continue;
      }
      const char* name = kNames[next() % std::size(kNames)];
      if (std::string_view(name) == "M-=") ++pickUps;
      k.rig.platform.press(name, when);
    }
    k.rig.run();
    ASSERT_GE(k.rig.d.s.row(), 1);
    ASSERT_LE(k.rig.d.s.row(), 24);
    ASSERT_GE(k.rig.d.s.col(), 1);
    ASSERT_LE(k.rig.d.s.col(), 80);
    ASSERT_EQ(k.rig.rowText(0, 25), testing_support::kStatusA) << "run " << run;
    ASSERT_EQ(k.rig.attrRuns(0, 25), "4x15 12x7 14x49 15x9") << "run " << run;
    ASSERT_LE(k.rig.platform.tones().size(), 2u * static_cast<std::size_t>(pickUps));
    for (const auto& tone : k.rig.platform.tones())
      ASSERT_TRUE(tone.frequencyHz == 1046 || tone.frequencyHz == 523);
  }
}

}  // namespace

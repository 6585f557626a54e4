/*
 * Plays scripted key presses into a running designer and checks what they leave behind: characters
 * and attributes in slot A's page, the cursor, the tones and the exit code. Key calls only queue
 * input, and rig.run() plays it, so a test queues everything first, runs once and then asserts.
 * The cursor starts at (1,1), and positions are reached by counting cursor key presses from there.
 * The fixture tests share a started rig per test, while the table of moves and the random run
 * build their own.
 */
#include <gtest/gtest.h>

#include "tests/support/designer_fixture.h"

using platform::HeadlessPlatform;
using testing_support::DesignerRig;

namespace {

// The designer started on empty slots, with the cursor placed by cursor keys.
class EditLoopTest : public ::testing::Test {
 protected:
  void SetUp() override { rig.startEditing(); }
  // Moves the cursor of slot A to (row, col) from (1,1) with the cursor keys.
  void moveTo(int row, int col) {
    // Queues row - 1 Downs and col - 1 Rights, so moveTo(24, 5) gives 23 and 4. The count holds
    // only from (1,1): call it before other keys, and once per test.
    for (int r = 1; r < row; ++r) rig.platform.press("Down");
    for (int c = 1; c < col; ++c) rig.platform.press("Right");
  }
  std::pair<int, int> cursor() { return {rig.d.s.row(), rig.d.s.col()}; }
  DesignerRig rig;
};

TEST_F(EditLoopTest, TypingInTheDrawingColours) {
  rig.platform.type("Hi");
  rig.run();
  EXPECT_EQ(rig.rowText(0, 1), "Hi");
  EXPECT_EQ(rig.attrAt(0, 1, 1), 0x1F);  // bright white on blue
  EXPECT_EQ(cursor(), std::make_pair(1, 3));
  EXPECT_EQ(rig.platform.lastFrame().cursorCol, 3);
  EXPECT_TRUE(rig.platform.lastFrame().cursorShown);
}

struct MoveCase {
  // Shown only in the failure message. The suite is given no name generator, so gtest numbers the
  // cases and names may hold spaces and brackets.
  const char* name;
  int row, col;
  const char* key;
  int endRow, endCol;
};

// Does not derive from EditLoopTest, so the test body has to start its own rig.
class EditLoopMoves : public ::testing::TestWithParam<MoveCase> {};

TEST_P(EditLoopMoves, CursorEndsAt) {
  const MoveCase& c = GetParam();
  DesignerRig rig;
  rig.startEditing();
  for (int r = 1; r < c.row; ++r) rig.platform.press("Down");
  for (int col = 1; col < c.col; ++col) rig.platform.press("Right");
  rig.platform.press(c.key);
  rig.run();
  EXPECT_EQ(std::make_pair(rig.d.s.row(), rig.d.s.col()), std::make_pair(c.endRow, c.endCol))
      << c.name;
}

// Tab is held at the row's end: from 75 it would reach 83, so it stops at 80. Left, Right and
// Backspace instead cross to the neighbouring row, except at (1,1) and (24,80), where there is
// none.
INSTANTIATE_TEST_SUITE_P(
    EditLoop, EditLoopMoves,
    ::testing::Values(MoveCase{"Enter moves to the next row", 5, 30, "Enter", 6, 1},
                      MoveCase{"Enter on row 24 does nothing", 24, 30, "Enter", 24, 30},
                      MoveCase{"Tab moves eight columns", 3, 3, "Tab", 3, 11},
                      MoveCase{"Tab from 75 stops at 80", 3, 75, "Tab", 3, 80},
                      MoveCase{"Tab at 80 stays", 3, 80, "Tab", 3, 80},
                      MoveCase{"Backspace at (5,1) goes to (4,80)", 5, 1, "Backspace", 4, 80},
                      MoveCase{"Backspace at (1,1) stays", 1, 1, "Backspace", 1, 1},
                      MoveCase{"Up on row 1", 1, 9, "Up", 1, 9},
                      MoveCase{"Down on row 24", 24, 9, "Down", 24, 9},
                      MoveCase{"Left at (1,1)", 1, 1, "Left", 1, 1},
                      MoveCase{"Left at (7,1) wraps up", 7, 1, "Left", 6, 80},
                      MoveCase{"Right at (24,80)", 24, 80, "Right", 24, 80},
                      MoveCase{"Right at (7,80) wraps down", 7, 80, "Right", 8, 1},
                      MoveCase{"keypad 8 with Num Lock is Up", 7, 7, "KP8", 6, 7},
                      MoveCase{"Esc goes to column 1", 10, 40, "Esc", 10, 1}));

TEST_F(EditLoopTest, BackspaceBlanksInBrightWhiteOnTheDrawingBackground) {
  // After "ab" the cursor stands at (1,3). Backspace steps to column 2 and blanks the b there, so
  // column 3 must keep its starting attribute.
  rig.platform.type("ab").press("Backspace");
  rig.run();
  EXPECT_EQ(rig.rowText(0, 1), "a");
  EXPECT_EQ(rig.attrAt(0, 1, 2), 0x1F);
  EXPECT_EQ(rig.attrAt(0, 1, 3), 0x0F);  // untouched
}

TEST_F(EditLoopTest, EscOnRow24BlanksTheWholeRowWithoutScrolling) {
  // Written after SetUp but before run(), which is when the slot's file gets loaded. The header's
  // last two bytes, 0 and 15, are the length, low byte first: 15 * 256 = 3840, or 1920 cells of a
  // character and an attribute.
  rig.dir.write("SCRNA.BLD", [] {
    std::vector<std::uint8_t> f{253, 0, 184, 0, 0, 0, 15};
    for (int i = 0; i < 1920; ++i) f.insert(f.end(), {'x', 0x47});
    return f;
  }());
  moveTo(24, 5);
  rig.platform.press("Esc");
  rig.run();
  EXPECT_EQ(rig.rowText(0, 24), "");
  for (int col = 1; col <= 80; ++col) ASSERT_EQ(rig.attrAt(0, 24, col), 0x1F) << col;
  // A scroll would have moved the blanked row up into row 23, so the x's there must survive.
  EXPECT_EQ(rig.rowText(0, 23), std::string(80, 'x'));
  EXPECT_EQ(cursor(), std::make_pair(24, 1));
}

TEST_F(EditLoopTest, EscOnRow10GivesEightyBlanks) {
  moveTo(10, 33);
  rig.platform.press("Esc");
  rig.run();
  for (int col = 1; col <= 80; ++col) ASSERT_EQ(rig.attrAt(0, 10, col), 0x1F) << col;
  // Eighty blanks fill row 10 exactly; one more would have changed this cell.
  EXPECT_EQ(rig.attrAt(0, 11, 1), 0x0F);
}

TEST_F(EditLoopTest, TypingAtTheRowEndsAndTheLastCell) {
  moveTo(10, 80);
  rig.platform.type("z");  // the cursor goes on to (11,1)
  for (int r = 11; r < 24; ++r) rig.platform.press("Down");
  for (int c = 1; c < 80; ++c) rig.platform.press("Right");
  // From (11,1), 13 Downs and 79 Rights reach (24,80). The cursor cannot advance from there, so q
  // overwrites p.
  rig.platform.type("pq");
  rig.run();
  EXPECT_EQ(rig.charAt(0, 10, 80), 'z');
  EXPECT_EQ(rig.charAt(0, 11, 1), 32);
  EXPECT_EQ(rig.charAt(0, 24, 80), 'q');
  EXPECT_EQ(rig.attrAt(0, 24, 80), 0x1F);
  EXPECT_EQ(rig.rowText(0, 23), "");  // nothing scrolled
  EXPECT_EQ(cursor(), std::make_pair(24, 80));
}

TEST_F(EditLoopTest, ControlCodesActThroughTextOutputButTheCursorAdvances) {
  moveTo(3, 5);
  rig.platform.type("\x01\x07");
  rig.run();
  EXPECT_EQ(rig.charAt(0, 3, 5), 1);   // a glyph code stored as it is
  EXPECT_EQ(rig.charAt(0, 3, 6), 32);  // the bell sounded instead of writing
  EXPECT_EQ(rig.platform.tones().size(), 1u);
  EXPECT_EQ(cursor(), std::make_pair(3, 7));
}

TEST_F(EditLoopTest, SpareKeysBeepTwiceAndKeysTypedMeanwhileAreLost) {
  // "lost" arrives while F7 is still beeping and is thrown away with the flush; "b" comes only
  // once the designer waits again, so it is kept.
  rig.platform.type("a").press("F7").type("lost", HeadlessPlatform::When::Now).type("b");
  rig.run();
  ASSERT_EQ(rig.platform.tones().size(), 2u);
  EXPECT_EQ(rig.rowText(0, 1), "ab");
  EXPECT_EQ(rig.rowText(0, 25).substr(0, 16), "CURRENT SCREEN=A");
}

TEST_F(EditLoopTest, MenusNotYetAvailableBeepTwice) {
  for (const char* key : {"F1", "F2", "F4", "F6", "F7", "F8", "F9"}) rig.platform.press(key);
  rig.run();
  EXPECT_EQ(rig.platform.tones().size(), 14u);
  EXPECT_FALSE(rig.exitCode);
}

TEST_F(EditLoopTest, F10QuitsClearingInWhiteOnBlue) {
  // F10 ends the loop, so "never" must stay unread and row 1 blank.
  rig.platform.type("abc").press("F10").type("never");
  rig.run();
  ASSERT_EQ(rig.exitCode, 0);
  EXPECT_EQ(rig.rowText(0, 1), "");
  EXPECT_EQ(rig.attrAt(0, 1, 1), 0x1F);
  EXPECT_EQ(rig.attrAt(0, 25, 80), 0x1F);
  EXPECT_EQ(rig.charAt(0, 25, 80), 0);
  // Cells are pairs of character and attribute, so index 1 is the attribute of (1,1) in the frame
  // last drawn.
  EXPECT_EQ(rig.platform.lastFrame().cells[1], 0x1F);
}

TEST_F(EditLoopTest, CursorKeysDuringABusyHandlerAreKept) {
  // Presses that arrive while F6 beeps are queued traps, not typed keys: they run after it.
  rig.platform.press("F6")
      .press("Down", HeadlessPlatform::When::Now)
      .press("Right", HeadlessPlatform::When::Now);
  rig.run();
  // Losing either press would leave the row or the column at 1.
  EXPECT_EQ(cursor(), std::make_pair(2, 2));
}

TEST_F(EditLoopTest, FloodOfKeysIsHandledInOrder) {
  std::string text;
  // 1920 is 24 * 80, so the text fills the drawing exactly and its last letter lands on (24,80).
  // Row 24 starts at index 23 * 80 = 1840, and row 1 still holding the first 80 letters shows that
  // nothing scrolled.
  for (int i = 0; i < 1920; ++i) text.push_back(static_cast<char>('A' + i % 26));
  rig.platform.pause(1000).type(text);  // all arrive at once while the loop polls
  rig.run();
  EXPECT_EQ(rig.rowText(0, 1), text.substr(0, 80));
  EXPECT_EQ(rig.rowText(0, 24), text.substr(1840, 80));
  EXPECT_EQ(cursor(), std::make_pair(24, 80));
}

}  // namespace

namespace {

// Any key sequence at all: the designer never crashes and its cursors stay in the drawing area.
TEST(EditLoopRobustness, RandomKeysKeepTheInvariants) {
  // F10 is not in the list: it would quit and leave the rest of a run's keys unread.
  static const char* const kNames[] = {
      "Up",     "Down", "Left", "Right", "KP8",  "Home", "End",       "PgUp",
      "PgDn",   "Ins",  "Del",  "Enter", "Tab",  "Esc",  "Backspace", "S-Tab",
      "C-Home", "M-=",  "F6",   "F9",    "S-F3", "C-F7", "Break"};
  // The fixed seed makes a failure repeatable, and since it carries on from run to run, the runs
  // get different keys.
  std::uint32_t seed = 12345;
  // The shift drops the low bits, which repeat quickly in such a generator: the lowest one simply
  // alternates, which would make next() % 2 predictable.
  auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 8; };
  for (int run = 0; run < 20; ++run) {
    DesignerRig rig;
    rig.startEditing();
    for (int i = 0; i < 400; ++i) {
      auto when = next() % 3 == 0 ? HeadlessPlatform::When::Now : HeadlessPlatform::When::OnWait;
      // About half the keys are character codes from 1 to 255, control codes included and 0 left
      // out; the others are named keys.
      if (next() % 2)
        rig.platform.key(console::ordinaryKey(static_cast<std::uint8_t>(1 + next() % 255)), when);
      else
        rig.platform.press(kNames[next() % std::size(kNames)], when);
    }
    rig.run();
    const auto& s = rig.d.s;
    // Every slot has its own cursor entry, so all four are checked, not just the one being edited.
    for (std::size_t slot = 0; slot < 4; ++slot) {
      ASSERT_GE(s.cursorRow[slot], 1);
      ASSERT_LE(s.cursorRow[slot], 24);
      ASSERT_GE(s.cursorCol[slot], 1);
      ASSERT_LE(s.cursorCol[slot], 80);
    }
  }
}

}  // namespace

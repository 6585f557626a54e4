// The screen, colour and align menus, run whole from key scripts.
#include <gtest/gtest.h>

#include "designer/menus/align_menu.h"
#include "designer/menus/colour_menu.h"
#include "tests/support/designer_fixture.h"

using testing_support::DesignerRig;

namespace {

// Queues key presses on a headless designer, runs it until the script is used up, then reads back
// text, attributes, cursor, border and beeps. The rig-driven tests first queue start-up with
// `startEditing`, then the keys under test, and look at results after `run`, since queued keys
// have no effect before it. The colour and row arithmetic is also called directly, without a rig,
// through tables of expected values. Beep counts tell the outcomes apart: two for an answer that
// is not on offer, three for colours that would hide the text, one for a centring that has a
// single blank to share.
const std::string kStatusPrefix = "CURRENT SCREEN=";
// Bar attributes are on black: 140 is colour 28 (blinking light red), 143 colour 31.

class MenuTest : public ::testing::Test {
 protected:
  void SetUp() override { rig.startEditing(); }
  // Counts from row 1, column 1, so it works just as the first movement of a script: moveTo(7, 12)
  // queues 6 Downs and 11 Rights. The cursor itself moves later, during `run`.
  void moveTo(int row, int col) {
    for (int r = 1; r < row; ++r) rig.platform.press("Down");
    for (int c = 1; c < col; ++c) rig.platform.press("Right");
  }
  std::size_t beeps() const { return rig.platform.tones().size(); }
  int slot() const { return rig.d.s.currentSlot; }
  // The bar is 79 columns wide. It is read from the slot current after the run, so the same helper
  // serves tests that switch slots.
  std::string bar() const { return rig.cells(slot(), 25, 1, 79); }
  // Runs are written as attribute x length, left to right. An attribute is background * 16 +
  // colour, plus 128 for blinking: colour 28 on black is 128 + 12 = 140.
  std::string barColours() const { return rig.attrRuns(slot(), 25, 1, 79); }
  std::string statusSlot() const { return rig.cells(slot(), 25, 16, 22); }
  DesignerRig rig;
};

// --- The frame, through the screen menu ---------------------------------------------------

TEST_F(MenuTest, ScreenBarAsDrawn) {
  rig.platform.press("F1");
  // No key is left after F1, so the run ends with the menu still waiting and its bar on the
  // screen.
  rig.run();  // waits at the bar
  EXPECT_EQ(bar(),
            "F1CLEAR SCREEN    F2NEXT SCREEN    F3PREV SCREEN    F4BORDER COLOR    F10 ABORT");
  EXPECT_EQ(barColours(), "140x2 14x16 140x2 14x15 140x2 14x15 140x2 14x16 143x3 15x6");
  EXPECT_EQ(rig.attrAt(0, 25, 80), 15);  // column 80 is the status line's, untouched
  EXPECT_FALSE(rig.platform.lastFrame().cursorShown);
}

TEST_F(MenuTest, AbortAtTheBarBringsTheStatusLineBack) {
  // The "x" landing in row 1 proves that control went back to the edit loop; a menu still waiting
  // would have taken it as an answer.
  rig.platform.press("F1").press("F10").type("x");
  rig.run();
  EXPECT_EQ(rig.cells(0, 25, 1, 16), kStatusPrefix + "A");
  EXPECT_EQ(rig.rowText(0, 1), "x");
  EXPECT_EQ(beeps(), 0u);
}

// One answer to the screen menu's bar and what must follow from it. Two beeps stand for one
// refusal.
struct AnswerCase {
  const char* name;
  const char* keys;  // after F1, as a key script
  int slot;          // the slot editing goes on with
  std::size_t beeps;
  const char* typed;  // row 1 of that slot after "x" is typed
};

// GoogleTest finds this overload by argument type and prints the case by name instead of dumping
// its bytes. It must stay in the namespace of `AnswerCase` to be found.
void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.name; }

class ScreenMenuAnswers : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(ScreenMenuAnswers, TheProtocolDecides) {
  const AnswerCase& c = GetParam();
  DesignerRig rig;
  rig.startEditing();
  // In a key script a bare word is a key and quoted text is typed, hence the raw string that keeps
  // the quotes. The three pieces queue up as one script.
  rig.script("F1").script(c.keys).script(R"("x")");
  rig.run();
  EXPECT_EQ(rig.d.s.currentSlot, c.slot) << c.name;
  EXPECT_EQ(rig.platform.tones().size(), c.beeps) << c.name;
  EXPECT_EQ(rig.rowText(c.slot, 1), c.typed) << c.name;
}

// A function key types a blank and its digit, so keys and typed numbers meet in the same answer.
// "F5 F2" reads 5, which the bar lacks, beeps twice, then reads 2 and goes to slot 1. "3" then Up
// reads 3 and goes back from slot 0 round to slot 3.
INSTANTIATE_TEST_SUITE_P(
    MenuFrame, ScreenMenuAnswers,
    ::testing::Values(
        AnswerCase{"F2 is next", "F2", 1, 0, "x"},
        AnswerCase{"F5 is refused, then F2 taken", "F5 F2", 1, 2, "x"},
        AnswerCase{"12 is refused", R"("12" F10)", 0, 2, "x"},
        AnswerCase{"0 then 2 is 2", R"("02")", 1, 0, "x"},
        AnswerCase{"Enter Enter aborts", "Enter Enter", 0, 0, "x"},
        AnswerCase{"a cursor key first aborts", R"(Down "2")", 0, 0, "x"},
        AnswerCase{"a digit, then a cursor key", R"("3" Up)", 3, 0, "x"},
        AnswerCase{"minus 1 is refused", R"("-1" F10)", 0, 2, "x"},
        AnswerCase{"a fraction is refused", R"(".5" F10)", 0, 2, "x"},
        AnswerCase{"octal 3", R"("&3")", 3, 0, "x"},
        // The answer takes "0" and the blank of F2's " 2": abort. The 2 left over is not typed.
        AnswerCase{"a digit, then a function key", R"("0" F2)", 0, 0, "x"},
        AnswerCase{"a letter first aborts", R"("q2")", 0, 0, "x"}));

// --- Screen menu ---------------------------------------------------------------------------

TEST_F(MenuTest, SlotsGoRoundWithTheirOwnCursors) {
  // The "a" goes to (7,12) and leaves the cursor at column 13. After the trip to slot D the "b"
  // must land there, which gives 11 blanks and "ab" with the cursor at column 14.
  moveTo(7, 12);
  rig.platform.type("a");
  rig.platform.press("F1").press("F3");  // previous from A: D
  rig.platform.type("d").press("Down");
  rig.platform.press("F1").press("F2");  // next from D: A
  rig.platform.type("b");
  rig.run();
  EXPECT_EQ(slot(), 0);
  EXPECT_EQ(rig.rowText(0, 7), std::string(11, ' ') + "ab");
  EXPECT_EQ(rig.rowText(3, 1), "d");
  // On slot D the "d" moves the cursor to (1,2) and Down to (2,2); this is kept while slot A is
  // being edited.
  EXPECT_EQ(rig.d.s.cursorRow[3], 2);
  EXPECT_EQ(rig.d.s.cursorCol[3], 2);
  EXPECT_EQ(rig.con.visiblePage(), 0);
  EXPECT_EQ(rig.platform.lastFrame().cursorRow, 7);
  EXPECT_EQ(rig.platform.lastFrame().cursorCol, 14);
}

TEST_F(MenuTest, NextSlotIsShownAndNamed) {
  rig.platform.press("F1").press("F2");
  rig.run();
  EXPECT_EQ(rig.con.visiblePage(), 1);
  // Both pages have to follow the slot: a change of the visible page alone would show slot B while
  // output still went to slot A.
  EXPECT_EQ(rig.con.activePage(), 1);
  EXPECT_EQ(rig.cells(1, 25, 1, 22), kStatusPrefix + "B      ");
}

TEST_F(MenuTest, ClearBlanksTheSlotInWhiteOnTheDrawingBackground) {
  // The cursor stands at (2,6) when the menu opens, so finding it at (1,1) afterwards is the work
  // of the clearing.
  rig.platform.type("hello").press("Down").press("F1").press("F1");
  rig.run();
  for (int row = 1; row <= 24; ++row) {
    ASSERT_EQ(rig.rowText(0, row), "") << row;
    // White 15 on blue 1 is 1 * 16 + 15 = 31, over the full 80 columns. Row 25 is left out because
    // it holds the status line.
    ASSERT_EQ(rig.attrRuns(0, row), "31x80") << row;
  }
  EXPECT_EQ(rig.d.s.row(), 1);
  EXPECT_EQ(rig.d.s.col(), 1);
  EXPECT_EQ(rig.cells(0, 25, 1, 16), kStatusPrefix + "A");
}

TEST_F(MenuTest, ClearOnTheNotesSlotSavesTheNotesAndClosesThePad) {
  rig.dir.write("SCRNOTES.BLD", testing_support::markedScreenFile("NOTES", "END", 0x70));
  std::string messageAtSave;
  rig.platform.fileStore().faultHook = [&](platform::FileStep step, const std::string& name) {
    // The notes file is opened twice, first to load it as the pad opens and then to save it. The
    // pad's offset is not yet 0 at the load, so this condition picks out the save, and the check
    // for an empty string keeps the first message.
    if (step == platform::FileStep::Open && name == "SCRNOTES.BLD" && messageAtSave.empty() &&
        rig.d.s.notesPageOffset == 0)
      messageAtSave = rig.rowText(0, 25);
    // Zero reports no fault, so the file step goes ahead as usual.
    return 0;
  };
  // Typing "drawing" moves the cursor to column 8, and opening the pad leaves it there. The "!"
  // therefore falls beyond the word NOTES.
  rig.platform.type("drawing").press("F3").press("F3");  // the pad opens over slot A
  rig.platform.type("!").press("F1").press("F1");
  rig.run();
  EXPECT_EQ(messageAtSave, "SAVING NOTES...");
  const auto notes = rig.dir.read("SCRNOTES.BLD");
  // The notes as they stood, with the "!" typed on them at the slot's cursor (1,8).
  EXPECT_EQ(notes[7], 'N');
  // The cells start after 7 header bytes, two bytes each with the character first. Column 8 is the
  // eighth cell, so its character is at 7 + 2 * 7 = 21.
  EXPECT_EQ(notes[7 + 2 * 7], '!');
  EXPECT_EQ(rig.d.s.notesPageOffset, designer::kNotesClosed);
  EXPECT_EQ(rig.rowText(0, 1), "");  // the drawing under the pad is not brought back
  EXPECT_EQ(rig.attrRuns(0, 1), "31x80");
  EXPECT_EQ(rig.cells(0, 25, 1, 22), kStatusPrefix + "A      ");
}

TEST_F(MenuTest, ClearOnAnotherSlotLeavesThePadAlone) {
  rig.dir.write("SCRNOTES.BLD", testing_support::markedScreenFile("NOTES", "END", 0x70));
  rig.platform.press("F3").press("F3");                  // the pad over slot A
  rig.platform.press("F1").press("F2").type("b");        // slot B
  rig.platform.press("F1").press("F1");                  // cleared
  rig.run();
  const auto notesBefore = testing_support::markedScreenFile("NOTES", "END", 0x70);
  // Had clearing slot B saved or closed the pad, the file or the offset checked next could differ.
  // The whole file is compared, so a change in one attribute would show too.
  EXPECT_EQ(rig.dir.read("SCRNOTES.BLD"), notesBefore);
  EXPECT_EQ(rig.d.s.notesPageOffset, 0);
  EXPECT_EQ(rig.rowText(0, 1), "NOTES");
  EXPECT_EQ(rig.rowText(1, 1), "");
  EXPECT_EQ(rig.cells(1, 25, 1, 22), kStatusPrefix + "B      ");
}

TEST_F(MenuTest, BorderBarAsDrawn) {
  rig.platform.press("F1").press("F4");
  rig.run();
  EXPECT_EQ(bar(),
            "SELECT BORDER COLOR: F1  F2  F3  F4  F5  F6  F7  F8  F9=BLACK         F10 ABORT");
  // A key's name is drawn in the bright form of the colour it picks: F1 is shown in 12 and sets 4.
  // The run of 12 at the end is 9 blanks and the three characters of "F10".
  EXPECT_EQ(barColours(),
            "14x20 12x3 10x4 9x4 11x4 13x4 14x4 15x4 8x4 15x10 143x12 15x6");
}

TEST(ScreenMenuBorder, AnswersGiveTheirColour) {
  struct Case {
    const char* key;
    int border;
    std::size_t beeps;
  };
  for (const Case& c : {Case{"F8", 8, 0}, Case{"F9", 0, 0}, Case{"F1", 4, 0}, Case{"F7", 7, 0},
                        Case{"F10", 6, 0}}) {
    DesignerRig rig;
    rig.startEditing();
    // Starting from brown makes the F10 case meaningful: its expected 6 is the earlier border
    // kept, not a colour chosen by the key.
    rig.platform.press("F1").press("F4").press("F6");  // brown first
    rig.platform.press("F1").press("F4").press(c.key);
    rig.run();
    // The remainder compares the colour number alone, 0 to 15.
    EXPECT_EQ(rig.platform.lastFrame().borderColour % 16, c.border) << c.key;
    EXPECT_EQ(rig.platform.tones().size(), c.beeps) << c.key;
  }
}

TEST_F(MenuTest, BorderSurvivesSlotsMenusAndClearing) {
  rig.platform.press("F1").press("F4").press("F8");
  // Goes to slot B, clears it, then opens and aborts the colour menu: three places where a redraw
  // could lose the border.
  rig.platform.press("F1").press("F2").press("F1").press("F1").press("F2").press("F10");
  rig.run();
  EXPECT_EQ(slot(), 1);
  EXPECT_EQ(rig.con.borderColour(), 8);
  EXPECT_EQ(rig.platform.lastFrame().borderColour % 16, 8);
}

TEST_F(MenuTest, BorderBarRefusesTenAndNineIsBlack) {
  rig.platform.press("F1").press("F4").press("F8");
  // Typed 10 is not the F10 key, which types a 0 and aborts. Here 10 is refused with two beeps and
  // the bar goes on waiting, so F9 still counts.
  rig.platform.press("F1").press("F4").type("10").press("F9");
  rig.run();
  EXPECT_EQ(beeps(), 2u);
  EXPECT_EQ(rig.con.borderColour(), 0);
}

// --- Colour menu -------------------------------------------------------------------------

TEST_F(MenuTest, ColourBarsAsDrawn) {
  rig.platform.press("F2");
  rig.run();
  EXPECT_EQ(bar(),
            "F1HI-INT   F2LO-INT   F3HI-BLINK   F4LO-BLINK   F5CHAR-BCKGND-COLOR   F10 ABORT");
  EXPECT_EQ(barColours(), "140x2 15x9 140x2 8x9 140x2 15x11 140x2 8x11 140x2 7x20 143x3 15x6");

  // The first rig has used up its script at the first bar, so each further bar gets a session of
  // its own.
  DesignerRig second;
  second.startEditing();
  second.platform.press("F2").press("F3");
  second.run();
  EXPECT_EQ(second.cells(0, 25, 1, 79),
            "SELECT CHARACTER COLOR:  F1  F2  F3  F4  F5  F6  F7  F8  F9=BLACK     F10 ABORT");
  EXPECT_EQ(second.attrRuns(0, 25, 1, 79),
            "14x24 12x3 10x4 9x4 11x4 13x4 14x4 15x4 8x4 15x10 143x8 15x6");

  DesignerRig background;
  background.startEditing();
  background.platform.press("F2").press("F5");
  background.run();
  EXPECT_EQ(background.cells(0, 25, 1, 79),
            "SELECT BACKGROUND COLOR: F1  F2  F3  F4  F5  F6  F7      F9=BLACK     F10 ABORT");
  // F8 is not offered as a background, since backgrounds stop at 7. Its gap has the same colour as
  // its neighbours, so they merge into one run: 4 for F7, 4 blank, 10 for F9=BLACK, 18 in total.
  EXPECT_EQ(background.attrRuns(0, 25, 1, 79),
            "14x24 12x3 10x4 9x4 11x4 13x4 14x4 15x18 143x8 15x6");
}

// The expected colours are those in the designer's state when the script ends, which may be while
// a bar is still waiting. Drawing starts with 15 on 1.
struct ColourCase {
  const char* name;
  std::vector<const char*> keys;  // every key pressed, from the edit loop on
  int fg, bg;
  std::size_t beeps;
};

void PrintTo(const ColourCase& c, std::ostream* os) { *os << c.name; }

class ColourMenuAnswers : public ::testing::TestWithParam<ColourCase> {};

TEST_P(ColourMenuAnswers, GiveTheColours) {
  const ColourCase& c = GetParam();
  DesignerRig rig;
  rig.startEditing();
  for (const char* key : c.keys) rig.platform.press(key);
  rig.run();
  EXPECT_EQ(rig.d.s.drawFg, c.fg) << c.name;
  EXPECT_EQ(rig.d.s.drawBg, c.bg) << c.name;
  EXPECT_EQ(rig.platform.tones().size(), c.beeps) << c.name;
}

// A pick is stored before it is judged, and F10 puts the old colours back. So a script that ends
// on a refused pick, such as blinking black on black, still expects 16 on 0, while the case that
// adds F10 expects background 1 again. The three beeps mark such a pick; an answer not on the bar
// gives two.
INSTANTIATE_TEST_SUITE_P(
    ColourMenu, ColourMenuAnswers,
    ::testing::Values(
        ColourCase{"bright green", {"F2", "F1", "F2"}, 10, 1, 0},
        ColourCase{"dim blue on blue refused, then red", {"F2", "F2", "F3", "F1"}, 4, 1, 3},
        ColourCase{"grey background not offered", {"F2", "F5", "F8", "F10"}, 15, 1, 2},
        ColourCase{"black on black refused, F10 restores",
                   {"F2", "F1", "F9", "F2", "F5", "F9", "F10"}, 0, 1, 3},
        ColourCase{"blinking black on black refused",
                   {"F2", "F5", "F9", "F2", "F4", "F9"}, 16, 0, 3},
        ColourCase{"blinking grey on any background", {"F2", "F3", "F8"}, 24, 1, 0},
        ColourCase{"black on blue", {"F2", "F1", "F9"}, 0, 1, 0},
        ColourCase{"green background under blinking green refused",
                   {"F2", "F4", "F2", "F2", "F5", "F2"}, 18, 2, 3},
        ColourCase{"F10 at the first bar", {"F2", "F10"}, 15, 1, 0},
        ColourCase{"kind 6 refused, the bar waits", {"F2", "F6", "F2", "F6"}, 6, 1, 2},
        ColourCase{"colour 10 refused", {"F2", "F1", "F10", "F2", "F3", "F10"}, 15, 1, 0},
        ColourCase{"bright blinking red", {"F2", "F3", "F1"}, 28, 1, 0},
        ColourCase{"dim blinking white", {"F2", "F4", "F7"}, 23, 1, 0},
        ColourCase{"red background", {"F2", "F5", "F1"}, 15, 4, 0}));

TEST_F(MenuTest, TypingTakesTheNewColours) {
  rig.platform.press("F2").press("F1").press("F2").type("g");
  rig.run();
  // Colour 10 on background 1 is 1 * 16 + 10 = 0x1A.
  EXPECT_EQ(rig.attrAt(0, 1, 1), 0x1A);  // light green on blue
}

TEST(ColourAnswers, EveryKindAndAnswer) {
  // Indexed by the answer itself, so entry 0 just fills the place before answer 1. Answer 9 stands
  // for black.
  const std::array<int, 10> choice{0, 4, 2, 1, 3, 5, 6, 7, 8, 0};
  using designer::ColourKind;
  // Rows follow the kinds 1 to 4, columns the answers 1 to 9. Answer 1 chooses 4: bright adds 8
  // for 12, blinking adds 16 for 20, both give 28. Grey 8 and black 0 have no brighter form here,
  // so answers 8 and 9 differ by the blinking 16 alone.
  const int expected[4][9] = {{12, 10, 9, 11, 13, 14, 15, 8, 0},
                              {4, 2, 1, 3, 5, 6, 7, 8, 0},
                              {28, 26, 25, 27, 29, 30, 31, 24, 16},
                              {20, 18, 17, 19, 21, 22, 23, 24, 16}};
  for (int kind = 1; kind <= 4; ++kind)
    for (int answer = 1; answer <= 9; ++answer)
      EXPECT_EQ(designer::applyColourAnswer({15, 1}, static_cast<ColourKind>(kind), answer, choice),
                (designer::DrawColours{expected[kind - 1][answer - 1], 1}))
          << kind << " " << answer;
  // Backgrounds take the chosen colour as it is, with nothing added. Answer 8 is left out because
  // the bar does not offer it; 9 is checked below.
  const int backgrounds[] = {4, 2, 1, 3, 5, 6, 7};
  for (int answer = 1; answer <= 7; ++answer)
    EXPECT_EQ(designer::applyColourAnswer({15, 1}, ColourKind::Background, answer, choice).bg,
              backgrounds[answer - 1]);
  EXPECT_EQ(designer::applyColourAnswer({15, 1}, ColourKind::Background, 9, choice).bg, 0);
  EXPECT_TRUE(designer::makesCharactersInvisible({3, 3}));
  // Blinking does not make text visible: 19 - 16 = 3, the same as the background. The bright bit
  // does, as 11 = 8 + 3 is another colour.
  EXPECT_TRUE(designer::makesCharactersInvisible({19, 3}));
  EXPECT_FALSE(designer::makesCharactersInvisible({27, 3}));  // bright blinking cyan shows
  EXPECT_FALSE(designer::makesCharactersInvisible({11, 3}));
}

// --- Align menu ----------------------------------------------------------------------------

designer::RowCells rowOf(const std::string& text, std::uint8_t attr = 7) {
  designer::RowCells row;
  row.chars.fill(' ');
  row.attrs.fill(attr);
  // Copies by index up to column 80, so a code 0 inside the text does not end it. The cast keeps
  // code 255 from turning negative where char is signed.
  for (std::size_t i = 0; i < text.size() && i < 80; ++i)
    row.chars[i] = static_cast<std::uint8_t>(text[i]);
  return row;
}

std::string textOf(const designer::RowCells& row) {
  return std::string(row.chars.begin(), row.chars.end());
}

struct AlignCase {
  const char* name;
  std::string row;
  designer::Alignment how;
  designer::AlignResult::Outcome outcome;
  // Counted from 1; the cases that do not move carry 0, which is not compared.
  int textStart;  // column the text starts at afterwards, when moved
};

void PrintTo(const AlignCase& c, std::ostream* os) { *os << c.name; }

class AlignRows : public ::testing::TestWithParam<AlignCase> {};

// Builds the expected row on its own: the text without its outer blanks, put at the given column
// and padded to 80. Blanks between words must travel with it.
TEST_P(AlignRows, MoveTheTextAsOneBlock) {
  const AlignCase& c = GetParam();
  const designer::RowCells before = rowOf(c.row);
  // The fill 0x40 differs from the 7 that `rowOf` gives, so vacated cells can be told from text
  // cells that kept their colour.
  const auto result = designer::alignRow(before, c.how, 0x40);
  ASSERT_EQ(result.outcome, c.outcome) << c.name;
  if (c.outcome != designer::AlignResult::Outcome::Moved) return;
  // A moved row holds some text, so the search finds a position. Blank rows expect Unchanged and
  // have already returned; for them `substr` would throw.
  std::string text = c.row.substr(c.row.find_first_not_of(' '));
  text.erase(text.find_last_not_of(' ') + 1);
  std::string expected = std::string(static_cast<std::size_t>(c.textStart - 1), ' ') + text;
  expected.resize(80, ' ');
  EXPECT_EQ(textOf(result.row), expected) << c.name;
  for (int k = 0; k < 80; ++k) {
    // k counts from 0 and `textStart` from 1, hence the - 1.
    bool inText = k >= c.textStart - 1 && k < c.textStart - 1 + static_cast<int>(text.size());
    ASSERT_EQ(result.row.attrs[static_cast<std::size_t>(k)], inText ? 7 : 0x40)
        << c.name << " column " << k + 1;
  }
}

using Outcome = designer::AlignResult::Outcome;
using designer::Alignment;
// Five letters leave 75 blanks. Half of that, rounded down, is 37, so centring starts the word at
// column 38; to the right it starts at 80 - 5 + 1 = 76.
const std::string kWord = "   HELLO";
// With one blank in front this fills the row and leaves a single blank, which cannot be split
// between two sides.
const std::string kFull = std::string(79, 'x');

// Centring counts the outer blanks and rounds down: 4 before and 3 after make 7, so 3 stay in
// front and the text moves from column 5 to 4. Where the row already stands right, or has no outer
// blanks, Unchanged is expected.
INSTANTIATE_TEST_SUITE_P(
    AlignMenu, AlignRows,
    ::testing::Values(
        AlignCase{"left", kWord, Alignment::Left, Outcome::Moved, 1},
        AlignCase{"centre: H = 37", kWord, Alignment::Centre, Outcome::Moved, 38},
        AlignCase{"right", kWord, Alignment::Right, Outcome::Moved, 76},
        AlignCase{"centre, one spare blank", " " + kFull, Alignment::Centre,
                  Outcome::OneSpareBlank, 0},
        AlignCase{"centre, text from 1 to 78", std::string(78, 'y'), Alignment::Centre,
                  Outcome::Moved, 2},
        AlignCase{"centre, 4 leading and 3 trailing", "    " + std::string(73, 'z'),
                  Alignment::Centre, Outcome::Moved, 4},
        AlignCase{"left, already there", "AB CD", Alignment::Left, Outcome::Unchanged, 0},
        AlignCase{"right, already there", std::string(70, ' ') + "0123456789",
                  Alignment::Right, Outcome::Unchanged, 0},
        AlignCase{"centre, already centred", std::string(10, ' ') + std::string(60, 'c'),
                  Alignment::Centre, Outcome::Unchanged, 0},
        AlignCase{"all blanks, left", "", Alignment::Left, Outcome::Unchanged, 0},
        AlignCase{"all blanks, centre", "", Alignment::Centre, Outcome::Unchanged, 0},
        AlignCase{"all blanks, right", "", Alignment::Right, Outcome::Unchanged, 0},
        AlignCase{"only blank inside, left", std::string(40, 'a') + " " + std::string(39, 'b'),
                  Alignment::Left, Outcome::Unchanged, 0},
        AlignCase{"only blank inside, centre", std::string(40, 'a') + " " + std::string(39, 'b'),
                  Alignment::Centre, Outcome::Unchanged, 0},
        AlignCase{"only blank inside, right", std::string(40, 'a') + " " + std::string(39, 'b'),
                  Alignment::Right, Outcome::Unchanged, 0},
        AlignCase{"blanks inside move with the text", "  A  B  ", Alignment::Right,
                  Outcome::Moved, 77},
        AlignCase{"codes 0 and 255 are text", std::string("  \0\xff", 4), Alignment::Left,
                  Outcome::Moved, 1}));

// Each letter has its own attribute, so the test shows that colours move cell by cell with their
// characters. The blanks take the first blank's attribute, which the caller passes in.
TEST(AlignRows, FirstBlankAndAColourfulWord) {
  designer::RowCells row = rowOf(" RGB");
  row.attrs[0] = 0x4F;  // the first blank has a red background
  row.attrs[1] = 0x0C;
  row.attrs[2] = 0x0A;
  row.attrs[3] = 0x09;
  // The result is a column counted from 1, while `attrs` counts from 0. A row without blanks gives
  // a result that tests false.
  EXPECT_EQ(designer::firstBlank(row), 1);
  const auto result = designer::alignRow(row, Alignment::Right, row.attrs[0]);
  ASSERT_EQ(result.outcome, Outcome::Moved);
  EXPECT_EQ(result.row.attrs[77], 0x0C);
  EXPECT_EQ(result.row.attrs[78], 0x0A);
  EXPECT_EQ(result.row.attrs[79], 0x09);
  for (int k = 0; k < 77; ++k) ASSERT_EQ(result.row.attrs[static_cast<std::size_t>(k)], 0x4F);
  EXPECT_FALSE(designer::firstBlank(rowOf(std::string(80, 'q'))));
}

TEST_F(MenuTest, AlignBarAndCentringATypedWord) {
  moveTo(5, 3);
  rig.platform.type("WORD").press("Left").press("F4");
  rig.run();
  EXPECT_EQ(bar(),
            "F1LEFT JUSTIFY      F2CENTER      F3RIGHT JUSTIFY                     F10 ABORT");
  EXPECT_EQ(barColours(), "140x2 14x18 140x2 14x12 140x2 14x34 143x3 15x6");

  DesignerRig centred;
  centred.startEditing();
  for (int r = 1; r < 5; ++r) centred.platform.press("Down");
  centred.platform.type("  WORD").press("F4").press("F2");
  centred.run();
  // Four letters leave 76 blanks, 38 on each side, so the word starts at column 39.
  EXPECT_EQ(centred.rowText(0, 5), std::string(38, ' ') + "WORD");
  // The word keeps its colour; the blanks around it take the first blank's (white on blue).
  EXPECT_EQ(centred.attrRuns(0, 5), "31x80");
  EXPECT_EQ(centred.attrRuns(0, 4), "15x80");
  // The cursor stays where typing left it, two blanks and four letters on from column 1; it does
  // not follow the word.
  EXPECT_EQ(centred.d.s.col(), 7);
  EXPECT_EQ(centred.rowText(0, 25).substr(0, 16), kStatusPrefix + "A");
}

TEST_F(MenuTest, AlignRefusesARowWithoutBlanks) {
  // The 80 letters fill row 1 and carry the cursor to row 2, so Up is needed to align the full
  // row. With no blank in it there is no colour to fill with, and the menu is refused before its
  // bar is drawn.
  rig.platform.type(std::string(80, 'n')).press("Up").press("F4").type("!");
  rig.run();
  EXPECT_EQ(beeps(), 2u);
  EXPECT_EQ(rig.cells(0, 25, 1, 16), kStatusPrefix + "A");  // no bar
  EXPECT_EQ(rig.rowText(0, 1), "!" + std::string(79, 'n'));  // typed on as before
}

TEST_F(MenuTest, AlignRow24RightWithoutScrolling) {
  moveTo(24, 1);
  // The literal is split because A and B are hex digits and would otherwise be read as part of the
  // \x01 escape.
  rig.platform.type("\x01" "AB").press("F4").press("F3");
  rig.run();
  // The text now ends in the last cell of row 24, where ordinary printing could scroll the page;
  // the empty row 23 checked below shows that it did not. `cells` shows code 1 as a dot, so the
  // code itself is read separately.
  EXPECT_EQ(rig.cells(0, 24, 77, 80), " .AB");
  EXPECT_EQ(rig.charAt(0, 24, 78), 1);  // a glyph, stored as it was
  EXPECT_EQ(rig.rowText(0, 23), "");
  // The first blank is column 4, which was not typed on and still has 15, so the vacated cells
  // take 15 and not the drawing colour 31.
  EXPECT_EQ(rig.attrRuns(0, 24), "15x77 31x3");
  EXPECT_EQ(rig.d.s.row(), 24);
  EXPECT_EQ(rig.d.s.col(), 4);
}

TEST_F(MenuTest, AlignOneSpareBlankBeepsOnce) {
  moveTo(3, 2);
  // The letters fill columns 2 to 80. The blank at column 1 is enough for the menu to open, so the
  // refusal comes from centring, with one beep and the row left alone.
  rig.platform.type(std::string(79, 'k')).press("Up").press("F4").press("F2");
  rig.run();
  EXPECT_EQ(beeps(), 1u);
  EXPECT_EQ(rig.rowText(0, 3), " " + std::string(79, 'k'));
}

}  // namespace

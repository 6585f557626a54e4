// Undo and redo in the whole designer: every kind of change to a drawing undone and redone,
// page and cursor byte for byte; histories kept per slot and for the notes pad; the refusals.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "console/screen_image_file.h"
#include "tests/support/designer_fixture.h"

using testing_support::DesignerRig;

namespace {

// Slot A's drawing: row r holds "LINE r" from column 3 in its own colours, and blanks in yellow
// on blue elsewhere, so that each editing key and the align menu have something to move.
std::vector<std::uint8_t> drawingFile() {
  std::array<std::uint8_t, console::kTextMemoryBytes> memory{};
  for (int r = 1; r <= 24; ++r) {
    const std::string text = "LINE " + std::to_string(r);
    for (int c = 1; c <= 80; ++c) {
      const auto at = static_cast<std::size_t>(console::cellOffset(r, c));
      const bool inText = c >= 3 && c < 3 + static_cast<int>(text.size());
      memory[at] = static_cast<std::uint8_t>(inText ? text[static_cast<std::size_t>(c - 3)] : ' ');
      memory[at + 1] = static_cast<std::uint8_t>(inText ? 0x40 + r : 0x1E);
    }
  }
  return console::encodeImage(memory, 0, console::kImageBytes);
}

// What undo must give back: rows 1 to 24 of a page and the slot's cursor.
struct Snapshot {
  std::vector<std::uint8_t> cells;
  int row = 0, col = 0;
  friend bool operator==(const Snapshot&, const Snapshot&) = default;
};

struct UndoRig {
  DesignerRig rig;
  UndoRig() {
    rig.dir.write("SCRNA.BLD", drawingFile());
    rig.dir.write("SCRNOTES.BLD", testing_support::markedScreenFile("NOTES", "END OF NOTES"));
    rig.startEditing();
  }
  Snapshot now(int page) const {
    const auto& memory = rig.con.textMemory();
    const auto from = memory.begin() + page * console::kPageStride;
    const auto slot = static_cast<std::size_t>(rig.d.s.currentSlot);
    return {{from, from + console::kImageBytes}, rig.d.s.cursorRow[slot], rig.d.s.cursorCol[slot]};
  }
  // Keys: a name from the keyboard table, or text in quotes typed as characters.
  UndoRig& keys(const std::vector<const char*>& names) {
    for (std::string name : names) {
      if (name.size() >= 2 && name.front() == '"') {
        rig.platform.type(name.substr(1, name.size() - 2));
      } else {
        rig.platform.press(name);
      }
    }
    return *this;
  }
  // Once the keys before it are handled: the current page and cursor go to `into`.
  UndoRig& take(Snapshot& into) {
    rig.platform.call([this, &into] { into = now(rig.d.s.page() / console::kPageStride); });
    return *this;
  }
  UndoRig& moveTo(int row, int col) {
    keys({"C-Home"});
    for (int r = 1; r < row; ++r) keys({"Down"});
    for (int c = 1; c < col; ++c) keys({"Right"});
    return *this;
  }
  std::size_t tones() const { return rig.platform.tones().size(); }
};

// ---------------------------------------------------------------------------------------------
// Each kind of change, then Alt-Z, then Alt-Y.

struct ChangeCase {
  const char* name;
  int row, col;                     // where the cursor is put first
  std::vector<const char*> before;  // keys that make the page the change starts from
  std::vector<const char*> change;  // one undo step
};
void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }

class UndoEachChange : public testing::TestWithParam<ChangeCase> {};

TEST_P(UndoEachChange, UndoGivesBackThePageAndCursorAndRedoTheChange) {
  const ChangeCase& c = GetParam();
  UndoRig u;
  Snapshot before, after, undone, redone;
  u.moveTo(c.row, c.col).keys(c.before).take(before).keys(c.change).take(after);
  u.keys({"M-z"}).take(undone).keys({"M-y"}).take(redone);
  u.rig.run();
  ASSERT_NE(before.cells, after.cells) << "the change changed nothing";
  EXPECT_TRUE(undone == before) << "cursor " << undone.row << "," << undone.col << " for "
                                << before.row << "," << before.col;
  EXPECT_TRUE(redone == after) << "cursor " << redone.row << "," << redone.col << " for "
                               << after.row << "," << after.col;
  EXPECT_EQ(u.tones(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, UndoEachChange,
    testing::Values(
        ChangeCase{"a run of typing", 2, 10, {}, {"\"typed\""}},
        ChangeCase{"typing into (24,80)", 24, 78, {}, {"\"xyz\""}},
        ChangeCase{"Backspace", 3, 5, {}, {"Backspace"}},
        ChangeCase{"Esc", 4, 20, {}, {"Esc"}},
        ChangeCase{"Ctrl+L", 5, 5, {}, {"C-l"}},
        ChangeCase{"Ctrl+A, after typing", 5, 5, {"\"ab\""}, {"C-a"}},
        ChangeCase{"Del", 6, 3, {}, {"Del"}},
        ChangeCase{"Ins", 7, 4, {}, {"Ins"}},
        ChangeCase{"Alt+D", 8, 1, {}, {"M-d"}},
        ChangeCase{"Alt+I", 9, 1, {}, {"M-i"}},
        ChangeCase{"Alt+E", 10, 4, {}, {"M-e"}},
        ChangeCase{"Alt+H", 11, 3, {}, {"M-h"}},
        ChangeCase{"Alt+V", 12, 4, {}, {"M-v"}},
        ChangeCase{"align: centre", 13, 1, {}, {"F4", "F2"}},
        ChangeCase{"align: right", 14, 1, {}, {"F4", "F3"}},
        ChangeCase{"clear the slot", 15, 9, {}, {"F1", "F1"}},
        ChangeCase{"load the slot over typing", 16, 9, {"\"zz\""}, {"F3", "F2"}},
        ChangeCase{"a glyph from the picker", 17, 9, {}, {"M-g", "Enter", "Esc"}}));

// A run of typing is one step up to the next other key; the key after it begins another.
TEST(Undo, TypingRunsEndAtAnyOtherKey) {
  UndoRig u;
  Snapshot start, afterFirst, undoneOnce;
  u.take(start).keys({"\"ab\""}).take(afterFirst).keys({"Right", "\"cd\"", "M-z"}).take(undoneOnce);
  u.keys({"M-z"});
  Snapshot undoneTwice;
  u.take(undoneTwice);
  u.rig.run();
  EXPECT_EQ(undoneOnce.cells, afterFirst.cells);
  EXPECT_EQ(undoneOnce.col, 4);  // after the Right that came before "cd"
  EXPECT_TRUE(undoneTwice == start);
}

TEST(Undo, NothingToUndoOrRedoGivesTwoBeepsAndChangesNothing) {
  UndoRig u;
  Snapshot start, after;
  u.take(start).keys({"M-z", "M-y"}).take(after);
  u.rig.run();
  EXPECT_TRUE(after == start);
  EXPECT_EQ(u.tones(), 4u);
}

TEST(Undo, ANewChangeAfterUndoDropsWhatCouldBeRedone) {
  UndoRig u;
  Snapshot afterB;
  u.keys({"\"a\"", "M-z", "\"b\""}).take(afterB).keys({"M-y"});
  Snapshot end;
  u.take(end);
  u.rig.run();
  EXPECT_TRUE(end == afterB);
  EXPECT_EQ(u.tones(), 2u);
  EXPECT_EQ(u.rig.rowText(0, 1), "b LINE 1");
}

TEST(Undo, EachSlotKeepsItsOwnHistoryAcrossSlotSwitches) {
  UndoRig u;
  u.keys({"\"in A\"", "F1", "F2", "\"in B\"", "F1", "F3", "M-z", "F1", "F2"});
  Snapshot bBefore;
  u.take(bBefore).keys({"M-z"});
  u.rig.run();
  EXPECT_EQ(u.rig.rowText(0, 1), "  LINE 1");  // slot A's typing undone from slot A
  EXPECT_EQ(bBefore.cells[0], 'i');            // slot B's still there until its own undo
  EXPECT_EQ(u.rig.rowText(1, 1), "");
  EXPECT_EQ(u.tones(), 0u);
}

// Opening and closing the pad are no steps; while it is open undo works on the notes alone,
// and once it is closed on the drawing again.
TEST(Undo, TheNotesPadHasAHistoryOfItsOwnWhileOpen) {
  UndoRig u;
  Snapshot notesOpened, notesUndone;
  u.keys({"\"x\"", "F3", "F3"}).take(notesOpened);
  u.keys({"M-z"});  // nothing typed in the notes yet: refused
  u.keys({"\"n\"", "M-z"}).take(notesUndone);
  u.keys({"F3", "F10"});  // closes the pad, then leaves the file menu
  u.keys({"M-z"});
  u.rig.run();
  EXPECT_EQ(notesOpened.cells[0], 'N');
  EXPECT_TRUE(notesUndone == notesOpened);
  EXPECT_EQ(u.tones(), 2u);
  EXPECT_EQ(u.rig.rowText(0, 1), "  LINE 1");  // the drawing's "x" undone, no notes in it
  EXPECT_EQ(u.rig.rowText(0, 24), "  LINE 24");
  // The notes went back to their file as typed, the undone "n" not in them.
  const auto notes = u.rig.dir.read("SCRNOTES.BLD");
  EXPECT_EQ(notes[7], 'N');
}

// The help pages load into the slot's page and the slot comes back: no step.
TEST(Undo, TheHelpPagesAreNoStep) {
  UndoRig u;
  for (char n : {'1', '2', '3'})
    u.rig.dir.write(std::string("SCRNHLP") + n + ".BLD",
                    testing_support::markedScreenFile(std::string("HELP ") + n, "", 0x1E));
  Snapshot start;
  u.take(start).keys({"\"x\"", "F5", "F10", "M-z"});
  Snapshot end;
  u.take(end).keys({"M-z"});
  u.rig.run();
  EXPECT_TRUE(end == start);
  EXPECT_EQ(u.tones(), 2u);
}

}  // namespace

namespace {

// Ctrl+L's form feed clears row 25 with the page; undoing it shows the status line again.
TEST(Undo, UndoingCtrlLBringsBackTheStatusLine) {
  UndoRig u;
  std::string cleared;
  u.keys({"\"x\"", "C-l"}).rig.platform.call([&] { cleared = u.rig.rowText(0, 25); });
  u.keys({"M-z"});
  u.rig.run();
  EXPECT_EQ(cleared, "");
  EXPECT_EQ(u.rig.rowText(0, 25), testing_support::kStatusA);
  EXPECT_EQ(u.rig.rowText(0, 1), "x LINE 1");
}

}  // namespace

namespace {

// Clearing the slot that holds the pad saves the notes, closes the pad and clears the page: for
// the slot that is a change from its drawing, so undo brings the drawing back, never the notes.
TEST(Undo, ClearingThePadsSlotIsUndoneToTheDrawing) {
  UndoRig u;
  u.keys({"F3", "F3", "\"n\"", "F1", "F1"});
  Snapshot cleared;
  u.take(cleared).keys({"M-z"});
  u.rig.run();
  EXPECT_EQ(cleared.cells[0], ' ');
  EXPECT_EQ(u.rig.d.s.notesPageOffset, designer::kNotesClosed);
  EXPECT_EQ(u.rig.rowText(0, 1), "  LINE 1");
  EXPECT_EQ(u.rig.rowText(0, 24), "  LINE 24");
  EXPECT_EQ(u.rig.dir.read("SCRNOTES.BLD")[7], 'n');  // the notes went to their file, as typed
}

}  // namespace

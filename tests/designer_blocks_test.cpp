// Blocks and the mouse in the whole designer: each block key on a table of blocks (corners in
// every order, the drawing's edges, pastes cut off at its end, every slot and the notes pad)
// against a model of what it does, byte for byte; which keys keep or drop the mark; the
// highlight in the frame only; clicks, drags and right clicks, and clicks at the menus.
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "console/screen_image_file.h"
#include "designer/recovery.h"
#include "tests/support/designer_fixture.h"

using designer::Cursor;
using testing_support::DesignerRig;

namespace {

using Image = std::array<std::uint8_t, console::kImageBytes>;  // rows 1 to 24 of a page

constexpr int kNotes = 4;  // the pattern of the notes pad's file
constexpr int kDrawingAttr = 0x1F;  // the drawing colours at start: bright white on blue

// A drawing in which every cell differs from its neighbours and from the same cell of another
// page, attributes of every kind (blinking ones too) included.
Image pattern(int page) {
  Image image{};
  for (int r = 1; r <= 24; ++r)
    for (int c = 1; c <= 80; ++c) {
      const auto at = static_cast<std::size_t>(console::cellOffset(r, c));
      image[at] = static_cast<std::uint8_t>('!' + (r * 7 + c + page * 13) % 90);
      image[at + 1] = static_cast<std::uint8_t>((r * 31 + c * 5 + page * 17) % 256);
    }
  return image;
}

Image pageOf(const DesignerRig& rig, int page) {
  Image image{};
  const auto& memory = rig.con.textMemory();
  std::copy_n(memory.begin() + page * console::kPageStride, image.size(), image.begin());
  return image;
}

std::vector<std::uint8_t> asVector(const Image& image) { return {image.begin(), image.end()}; }

// Slot pages hold their patterns from the start, and the notes pad's file its own.
void startWithPatterns(DesignerRig& rig) {
  std::array<std::uint8_t, console::kTextMemoryBytes> notes{};
  const Image notesImage = pattern(kNotes);
  std::copy(notesImage.begin(), notesImage.end(), notes.begin());
  rig.dir.write("SCRNOTES.BLD", console::encodeImage(notes, 0, console::kImageBytes));
  rig.startEditing();
  rig.platform.call([&rig] {
    for (int page = 0; page < 4; ++page) {
      const Image image = pattern(page);
      for (std::size_t i = 0; i < image.size(); ++i)
        rig.con.storeByte(page * console::kPageStride + static_cast<int>(i), image[i]);
    }
  });
}

std::string cellWord(Cursor at) { return std::to_string(at.row) + "," + std::to_string(at.col); }

// ---------------------------------------------------------------------------------------------
// The model: what each block key makes of a drawing.

struct Rect {
  int top, left, bottom, right;
};
Rect between(Cursor a, Cursor b) {
  return {std::min(a.row, b.row), std::min(a.col, b.col), std::max(a.row, b.row),
          std::max(a.col, b.col)};
}
template <typename F>
void eachCell(const Rect& r, F f) {
  for (int row = r.top; row <= r.bottom; ++row)
    for (int col = r.left; col <= r.right; ++col) f(static_cast<std::size_t>(console::cellOffset(row, col)), row, col);
}

enum class Op { Copy, Cut, Paint, Fill };

// The page after the operation, and what it copied (the cells of the block before it acted).
Image operated(Image page, Op op, Cursor mark, Cursor cursor) {
  const Rect r = between(mark, cursor);
  const auto corner = static_cast<std::size_t>(console::cellOffset(mark.row, mark.col));
  const std::uint8_t cornerCh = page[corner], cornerAttr = page[corner + 1];
  eachCell(r, [&](std::size_t at, int, int) {
    if (op == Op::Cut) page[at] = ' ';
    if (op == Op::Cut || op == Op::Paint) page[at + 1] = kDrawingAttr;
    if (op == Op::Fill) {
      page[at] = cornerCh;
      page[at + 1] = cornerAttr;
    }
  });
  return page;
}

Image pasted(Image page, const Image& from, Cursor mark, Cursor cursor, Cursor at) {
  const Rect r = between(mark, cursor);
  eachCell(r, [&](std::size_t src, int row, int col) {
    const int toRow = at.row + row - r.top, toCol = at.col + col - r.left;
    if (toRow > 24 || toCol > 80) return;
    const auto to = static_cast<std::size_t>(console::cellOffset(toRow, toCol));
    page[to] = from[src];
    page[to + 1] = from[src + 1];
  });
  return page;
}

// ---------------------------------------------------------------------------------------------
// Each block key on a table of blocks.

struct BlockCase {
  const char* name;
  const char* where;  // the keys to the page the block is marked on
  int page;           // its page, or kNotes
  Cursor mark, cursor;
  Op op;
  // Then the keys to the page pasted on, its page, and the cell pasted at (none: no paste).
  const char* pasteWhere = "";
  int pastePage = -1;
  std::optional<Cursor> pasteAt = std::nullopt;
};

void PrintTo(const BlockCase& c, std::ostream* os) { *os << c.name; }

const char* keyOf(Op op) {
  switch (op) {
    case Op::Copy: return "Alt+K";
    case Op::Cut: return "Alt+W";
    case Op::Paint: return "Alt+F";
    case Op::Fill: return "Alt+R";
  }
  return "";
}

class BlockKeys : public ::testing::TestWithParam<BlockCase> {};

TEST_P(BlockKeys, DoWhatTheModelDoesByteForByte) {
  const BlockCase& c = GetParam();
  DesignerRig rig;
  startWithPatterns(rig);
  const int markedPage = c.page == kNotes ? 0 : c.page;  // the pad opens over slot A here
  rig.script(std::string(c.where) + " Click " + cellWord(c.mark) + " Alt+B Click " +
             cellWord(c.cursor) + " " + keyOf(c.op));
  if (c.pasteAt)
    rig.script(std::string(c.pasteWhere) + " Click " + cellWord(*c.pasteAt) + " Alt+P");
  rig.run();

  const Image before = pattern(c.page);
  const Image after = operated(before, c.op, c.mark, c.cursor);
  if (!c.pasteAt || c.pastePage != c.page) {
    EXPECT_EQ(asVector(pageOf(rig, markedPage)), asVector(after)) << "the page marked on";
  }
  if (c.pasteAt) {
    const int shown = c.pastePage == kNotes ? 0 : c.pastePage;
    const Image base = c.pastePage == c.page ? after : pattern(c.pastePage);
    EXPECT_EQ(asVector(pageOf(rig, shown)), asVector(pasted(base, before, c.mark, c.cursor, *c.pasteAt)))
        << "the page pasted on";
  }
  EXPECT_FALSE(rig.d.blocks.mark) << "every block key drops the mark";
  EXPECT_FALSE(rig.con.highlight());
  EXPECT_TRUE(rig.platform.tones().empty()) << "no refusal";
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Designer, BlockKeys, ::testing::Values(
    BlockCase{"CopyMarkedTopLeftFirst",     "", 0, {3, 5}, {6, 12}, Op::Copy, "", 0, Cursor{10, 40}},
    BlockCase{"CopyMarkedBottomRightFirst", "", 0, {6, 12}, {3, 5}, Op::Copy, "", 0, Cursor{10, 40}},
    BlockCase{"CutMarkedTopRightFirst",     "", 0, {2, 30}, {9, 4}, Op::Cut, "", 0, Cursor{12, 50}},
    BlockCase{"CutMarkedBottomLeftFirst",   "", 0, {9, 4}, {2, 30}, Op::Cut},
    BlockCase{"PaintOneCellInTheLastCorner", "", 0, {24, 80}, {24, 80}, Op::Paint},
    BlockCase{"PaintTheWholeDrawing",       "", 0, {1, 1}, {24, 80}, Op::Paint},
    // The fill takes the corner the mark was set on, not the block's top-left.
    BlockCase{"FillFromTheMarkedCorner",    "", 0, {5, 80}, {2, 70}, Op::Fill},
    BlockCase{"FillAlongRow24",             "", 0, {24, 1}, {24, 80}, Op::Fill},
    BlockCase{"PasteCutOffAtColumn80AndRow24", "", 0, {1, 1}, {4, 6}, Op::Copy, "", 0, Cursor{23, 78}},
    BlockCase{"PasteAtTheLastCell",         "", 0, {7, 7}, {9, 9}, Op::Copy, "", 0, Cursor{24, 80}},
    BlockCase{"CutAndPasteMovesABlock",     "", 0, {3, 3}, {4, 4}, Op::Cut, "", 0, Cursor{4, 4}},
    // The clipboard outlives slot switches, both ways round.
    BlockCase{"CopyOnAPasteOnB",            "", 0, {1, 1}, {24, 80}, Op::Copy, "F1 F2", 1, Cursor{1, 1}},
    BlockCase{"CutOnCPasteOnA",             "F1 F2 F1 F2", 2, {10, 20}, {14, 33}, Op::Cut, "F1 F3 F1 F3", 0, Cursor{20, 70}},
    BlockCase{"FillOnD",                    "F1 F3", 3, {12, 40}, {1, 1}, Op::Fill},
    BlockCase{"PaintOnTheNotesPad",         "F3 F3", kNotes, {10, 10}, {12, 20}, Op::Paint},
    BlockCase{"CopyOnBPasteOnTheNotesPad",  "F1 F2", 1, {2, 2}, {5, 9}, Op::Copy, "F1 F3 F3 F3", kNotes, Cursor{20, 75}}),
    [](const ::testing::TestParamInfo<BlockCase>& param) { return std::string(param.param.name); });
// clang-format on

// Each block key is one action of the edit loop, and so one undo step: Alt-Z takes back exactly
// what it did, Alt-Y does it again.
TEST(Blocks, EachBlockKeyIsOneUndoStep) {
  DesignerRig rig;
  startWithPatterns(rig);
  std::vector<Image> seen;
  const auto look = [&rig, &seen](const char* keys) {
    rig.script(keys);
    rig.platform.call([&rig, &seen] { seen.push_back(pageOf(rig, 0)); });
  };
  look("");                                    // 0: the drawing
  look("Click 3,5 Alt+B Click 6,12 Alt+W");     // 1: cut
  look("Click 20,75 Alt+P");                    // 2: pasted, cut off at the edges
  look("Click 1,1 Alt+B Click 2,80 Alt+F");     // 3: painted
  look("Click 24,80 Alt+B Click 10,60 Alt+R");  // 4: filled
  look("Click 8,8 Alt+B Click 9,9 Alt+K");      // 5: copied, no change
  look("Alt+Z");                                // 6: the fill taken back
  look("Alt+Z");                                // 7: the paint
  look("Alt+Z");                                // 8: the paste
  look("Alt+Z");                                // 9: the cut
  look("Alt+Y Alt+Y");                          // 10: cut and paste again
  rig.run();
  ASSERT_EQ(seen.size(), 11u);
  for (std::size_t k = 1; k <= 4; ++k) EXPECT_NE(asVector(seen[k]), asVector(seen[k - 1])) << k;
  EXPECT_EQ(asVector(seen[5]), asVector(seen[4]));
  EXPECT_EQ(asVector(seen[6]), asVector(seen[3])) << "the fill";
  EXPECT_EQ(asVector(seen[7]), asVector(seen[2])) << "the paint";
  EXPECT_EQ(asVector(seen[8]), asVector(seen[1])) << "the paste";
  EXPECT_EQ(asVector(seen[9]), asVector(seen[0])) << "the cut";
  EXPECT_EQ(asVector(seen[10]), asVector(seen[2])) << "redone";
  EXPECT_TRUE(rig.platform.tones().empty()) << "every undo and redo had a step";
}

TEST(Blocks, CopyAndCutPutTheBlocksTextOnTheDesktopsClipboard) {
  DesignerRig rig;
  rig.startEditing();
  rig.script("\"AB\xe2\x95\x94\" Enter \"cd\" Ctrl+Home Alt+B Click 2,3 Alt+K");
  rig.run();
  EXPECT_EQ(rig.platform.clipboard(), (std::vector<std::string>{"AB\xc9", "cd "}));
}

TEST(Blocks, BlockKeysWithNothingToActOnRefuseWithTwoBeeps) {
  for (const char* key : {"Alt+K", "Alt+W", "Alt+F", "Alt+R", "Alt+P", "Alt+B Alt+B Alt+K"}) {
    DesignerRig rig;
    startWithPatterns(rig);
    rig.script(std::string("Click 5,5 ") + key);
    rig.run();
    EXPECT_EQ(asVector(pageOf(rig, 0)), asVector(pattern(0))) << key;
    ASSERT_EQ(rig.platform.tones().size(), 2u) << key;
    for (const platform::RecordedTone& tone : rig.platform.tones())
      EXPECT_EQ(tone.frequencyHz, 800) << key;
  }
}

// ---------------------------------------------------------------------------------------------
// Only cursor moves stretch the block; keys that change the page, the menus and the help drop
// the mark before they act, and what they do is done all the same.

struct MarkCase {
  const char* keys;  // after Alt-B at (5,10)
  std::optional<Cursor> cursorAfter;  // the block's other corner, or none: the mark is gone
};

TEST(Blocks, CursorMovesStretchTheBlockAndOtherKeysDropTheMark) {
  const std::vector<MarkCase> cases{
      {"Down Right", Cursor{6, 11}},     {"Enter Tab", Cursor{6, 9}},
      {"Home End PgDn", Cursor{6, 9}},  {"Ctrl+End", Cursor{24, 1}},
      {"Shift+Tab Alt+C", Cursor{12, 40}}, {"Click 20,70", Cursor{20, 70}},
      {"Alt+=", Cursor{5, 10}},          {"RightClick 1,1", Cursor{5, 10}},
      {"F6", Cursor{5, 10}},             {"Alt+X Alt+J", Cursor{5, 10}},
      {"\"x\"", std::nullopt},           {"\"\u2190\"", std::nullopt},  // a control code's glyph
      {"Backspace", std::nullopt},
      {"Esc", std::nullopt},             {"Del", std::nullopt},
      {"Ins", std::nullopt},             {"Alt+D", std::nullopt},
      {"Alt+I", std::nullopt},           {"Alt+E", std::nullopt},
      {"Alt+H", std::nullopt},           {"Alt+V", std::nullopt},
      {"Alt+B", std::nullopt},           {"F1 F10", std::nullopt},
      {"F2 F10", std::nullopt},          {"F3 F10", std::nullopt},
      {"F4 F10", std::nullopt},          {"F5 F10", std::nullopt},
      {"F1 F2 F1 F3", std::nullopt},
      {"Alt+Z", std::nullopt},           {"Alt+Y", std::nullopt},
      {"Alt+G Esc", std::nullopt},       {"Alt+Q", Cursor{5, 10}},
  };
  for (const MarkCase& c : cases) {
    DesignerRig rig;
    rig.withHelpPages();
    startWithPatterns(rig);
    rig.script(std::string("Click 5,10 Alt+B ") + c.keys);
    rig.run();
    if (c.cursorAfter) {
      ASSERT_TRUE(rig.d.blocks.mark) << c.keys;
      EXPECT_EQ(*rig.d.blocks.mark, (Cursor{5, 10})) << c.keys;
      EXPECT_EQ(rig.d.s.cursor(), *c.cursorAfter) << c.keys;
      EXPECT_EQ(rig.con.highlight(), console::CellRect::spanning(5, 10, c.cursorAfter->row,
                                                                 c.cursorAfter->col))
          << c.keys;
    } else {
      EXPECT_FALSE(rig.d.blocks.mark) << c.keys;
      EXPECT_FALSE(rig.con.highlight()) << c.keys;
    }
  }
}

TEST(Blocks, AKeyThatDropsTheMarkStillDoesWhatItDoes) {
  DesignerRig rig;
  startWithPatterns(rig);
  rig.script("Click 5,10 Alt+B Click 8,20 \"x\"");
  rig.run();
  Image expected = pattern(0);
  const auto at = static_cast<std::size_t>(console::cellOffset(8, 20));
  expected[at] = 'x';
  expected[at + 1] = kDrawingAttr;
  EXPECT_EQ(asVector(pageOf(rig, 0)), asVector(expected));
  EXPECT_EQ(rig.d.s.cursor(), (Cursor{8, 21}));
}

// The highlight is in what is drawn only: text memory, and so a save, a dump or the work kept
// on a hang-up, hold the drawing as it is.
TEST(Blocks, TheHighlightIsInTheFrameAndNeverInTextMemory) {
  DesignerRig rig;
  startWithPatterns(rig);
  rig.script("Drag 3,5 7,20");
  rig.run();
  ASSERT_TRUE(rig.d.blocks.mark);
  EXPECT_EQ(asVector(pageOf(rig, 0)), asVector(pattern(0)));
  const auto& frame = rig.platform.lastFrame();
  const Image page = pattern(0);
  for (int r = 1; r <= 24; ++r)
    for (int c = 1; c <= 80; ++c) {
      const auto at = static_cast<std::size_t>(console::cellOffset(r, c));
      const bool inBlock = r >= 3 && r <= 7 && c >= 5 && c <= 20;
      ASSERT_EQ(frame.cells[at], page[at]) << r << "," << c;
      ASSERT_EQ(frame.cells[at + 1],
                inBlock ? console::highlightedAttribute(page[at + 1]) : page[at + 1])
          << r << "," << c;
    }
  const designer::RecoveryOutcome kept = designer::writeRecoveryFiles(rig.d);
  ASSERT_FALSE(kept.kept.empty());
  EXPECT_EQ(kept.kept.front(), "SCRNA.SAV");
  std::array<std::uint8_t, console::kTextMemoryBytes> memory{};
  std::copy(page.begin(), page.end(), memory.begin());
  const std::vector<std::uint8_t> file = rig.dir.read("SCRNA.SAV");
  EXPECT_EQ(file, console::encodeImage(memory, 0, console::kImageBytes));
}

TEST(Blocks, HighlightedColoursAreSwappedAndAlwaysShow) {
  EXPECT_EQ(console::highlightedAttribute(0x1F), 0x71);  // bright white on blue: blue on white
  EXPECT_EQ(console::highlightedAttribute(0x07), 0x70);
  EXPECT_EQ(console::highlightedAttribute(0xCE), 0xE4);  // blinking yellow on red
  EXPECT_EQ(console::highlightedAttribute(0x11), 0x66);  // blue on blue: inverted instead
  EXPECT_EQ(console::highlightedAttribute(0x00), 0x77);
}

// ---------------------------------------------------------------------------------------------
// The mouse while editing.

TEST(Mouse, ClicksDragsAndRightClicksOnTheDrawingOnly) {
  struct Case {
    const char* keys;
    Cursor cursor;
    std::optional<Cursor> mark;
  };
  const std::vector<Case> cases{
      {"Click 12,34", {12, 34}, std::nullopt},
      {"Click 25,10", {1, 1}, std::nullopt},  // row 25 is no drawing cell
      {"Drag 3,5 10,2", {10, 2}, Cursor{3, 5}},
      {"Drag 3,3 25,80", {24, 80}, Cursor{3, 3}},     // held at the drawing's edge
      {"Drag 25,1 3,3", {1, 1}, std::nullopt},        // pressed on row 25: nothing
      {"Drag 6,6 6,6", {6, 6}, std::nullopt},         // never left its cell: a click
      {"Drag 3,5 10,2 Click 12,12", {12, 12}, Cursor{3, 5}},  // a click stretches it
      {"Drag 3,5 10,2 Drag 20,20 21,21", {21, 21}, Cursor{20, 20}},  // a new drag marks anew
  };
  for (const Case& c : cases) {
    DesignerRig rig;
    startWithPatterns(rig);
    rig.script(c.keys);
    rig.run();
    EXPECT_EQ(rig.d.s.cursor(), c.cursor) << c.keys;
    EXPECT_EQ(rig.d.blocks.mark, c.mark) << c.keys;
    EXPECT_EQ(asVector(pageOf(rig, 0)), asVector(pattern(0))) << c.keys;
  }
}

TEST(Mouse, ARightClickTakesUpTheCellsColoursAsAltEqualsDoes) {
  DesignerRig rig;
  startWithPatterns(rig);
  rig.script("Click 2,2 RightClick 9,33");
  rig.run();
  const Image page = pattern(0);
  const console::CellColours colours =
      console::coloursOf(page[static_cast<std::size_t>(console::cellOffset(9, 33)) + 1]);
  EXPECT_EQ(rig.d.s.drawFg, colours.charColour);
  EXPECT_EQ(rig.d.s.drawBg, colours.backColour);
  EXPECT_EQ(rig.d.s.cursor(), (Cursor{2, 2}));
  ASSERT_EQ(rig.platform.tones().size(), 2u);
  EXPECT_EQ(rig.platform.tones()[0].frequencyHz, 1046);
  EXPECT_EQ(rig.platform.tones()[1].frequencyHz, 523);
}

// At a menu bar a click on an item answers as its function key; anywhere else at a menu, in the
// help pages or at an error prompt a click does nothing, and the keys after it are read.
TEST(Mouse, AtAMenuBarAClickOnAnItemAnswersIt) {
  struct Case {
    const char* keys;
    const char* row25;  // what row 25 begins with at the end
  };
  const std::vector<Case> cases{
      {"F1 Click 25,20", "CURRENT SCREEN=B"},             // NEXT SCREEN
      {"F1 Click 25,2 \"z\"", "CURRENT SCREEN=A"},        // CLEAR SCREEN, then editing
      {"F1 Click 25,75", "CURRENT SCREEN=A"},             // ABORT
      {"F1 Click 25,80 Click 5,5 F3", "CURRENT SCREEN=D"},  // no item; the drawing: nothing
      {"F1 Click 25,66", "SELECT BORDER COLOR:"},         // BORDER COLOR: its own bar
      {"F1 F4 Click 25,10", "SELECT BORDER COLOR:"},      // before its first key: nothing
      {"F2 Click 25,55", "SELECT BACKGROUND COLOR:"},     // the kind bar's F5 item
      {"F3 Click 25,55", "CURRENT SCREEN=NOTES"},         // LOAD NOTEPAD
      {"F4 Click 25,30 Click 25,79", "CURRENT SCREEN=A"},  // CENTER, then editing
      {"F5 Click 25,1", "F1=MORE HELP"},                  // the help pages take no click
  };
  for (const Case& c : cases) {
    DesignerRig rig;
    rig.withHelpPages();
    startWithPatterns(rig);
    rig.script(c.keys);
    rig.run();
    EXPECT_EQ(rig.rowText(rig.con.visiblePage(), 25).substr(0, std::string(c.row25).size()),
              c.row25)
        << c.keys;
  }
}

TEST(Mouse, AtAnErrorPromptAClickDoesNothing) {
  DesignerRig rig;
  rig.pressTitleKey().script("Click 25,1 Click 25,5");
  rig.run();
  EXPECT_NE(rig.rowText(0, 25).find("SCRNA.BLD NOT FOUND"), std::string::npos)
      << rig.rowText(0, 25);
}

}  // namespace

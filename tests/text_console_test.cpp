/*
 * Drives a text console through its public calls and compares the text memory, output position,
 * attributes, tones and frames that result with worked-out values. Most tests share a rig that
 * joins a console, a key source and a recording platform; the display and timing tests build their
 * own platforms, so that they control the clock or keep every frame. Output goes into text memory
 * first and reaches the platform as a frame when the console presents, so a test that looks at a
 * frame first calls present or makes the program wait. Cells lie in memory as a character byte
 * followed by its attribute byte, and rows and columns count from 1.
 */
#include "console/text_console.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <tuple>

#include "console/basic_error.h"
#include "console/program_end.h"
#include "tests/support/console_fixture.h"

using console::BasicError;
using console::ErrorCode;
using testing_support::ConsoleRig;

namespace {

class TextConsoleTest : public ::testing::Test {
 protected:
  // Fills rows 1 to 24 of page 0 with a letter per row, so scrolls show.
  void markRows() {
    // Poking leaves the output position and the current colours alone, so a test can set those
    // separately. Row 1 gets 'A', row 2 'B' and row 24 'X'; after one scroll row 1 therefore shows
    // 'B' and row 23 'X'. Row 25 keeps what it had.
    for (int row = 1; row <= 24; ++row)
      for (int col = 1; col <= 80; ++col)
        rig.con.pokeText(console::cellOffset(row, col), 'A' + (row - 1));
  }
  ConsoleRig rig;
};

TEST_F(TextConsoleTest, StartState) {
  const auto& mem = rig.con.textMemory();
  EXPECT_EQ(rig.charAt(0, 24, 80), 32);
  EXPECT_EQ(rig.charAt(0, 25, 1), 0);  // page 0 was cleared: row 25 holds code 0
  EXPECT_EQ(rig.charAt(1, 25, 1), 32);
  // Odd offsets are the attribute bytes. The loop runs over the whole of text memory, so it covers
  // all the pages and also the bytes that lie past the last cell of each.
  for (std::size_t i = 1; i < mem.size(); i += 2) ASSERT_EQ(mem[i], 7) << i;
  EXPECT_EQ(rig.con.outputRow(), 1);
  EXPECT_EQ(rig.con.outputCol(), 1);
  EXPECT_FALSE(rig.con.cursorShown());
  EXPECT_EQ(rig.con.currentAttribute(), 7);
}

// One run of printText: where it starts, what it prints, where the output position must end, and
// whether the screen must have scrolled on the way.
struct EdgeCase {
  const char* name;
  int row, col;
  std::string text;
  int endRow, endCol;
  bool scrolled;
};

class TextOutputEdges : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(TextOutputEdges, PositionAndScroll) {
  const EdgeCase& c = GetParam();
  ConsoleRig rig;
  // The 'Q' in the top left cell is the scroll detector: a scroll moves the blank row 2 over it.
  // It is poked, not printed, so that it cannot move the position, and no case may print over
  // (1,1) or the detector would report a scroll that did not happen.
  rig.con.pokeText(console::cellOffset(1, 1), 'Q');
  rig.con.placeCursor(c.row, c.col);
  rig.con.printText(c.text);
  EXPECT_EQ(rig.con.outputRow(), c.endRow) << c.name;
  EXPECT_EQ(rig.con.outputCol(), c.endCol) << c.name;
  EXPECT_EQ(rig.charAt(0, 1, 1) != 'Q', c.scrolled) << c.name;
}

// A string that does not fit in the rest of its row starts on the next one: 5 characters at column
// 78 would end at column 82, so they go to row 11 and leave the position at column 6, while 3
// characters end exactly at column 80 and stay on row 10. Tab stops are 8 columns apart from
// column 1, so a tab at column 8 writes one blank to reach 9, and a tab at 9 goes on to 17.
INSTANTIATE_TEST_SUITE_P(
    TextConsole, TextOutputEdges,
    ::testing::Values(
        EdgeCase{"79 chars on row 25 stop at (25,80)", 25, 1, std::string(79, 'x'), 25, 80, false},
        EdgeCase{"80 chars on row 25 scroll", 25, 1, std::string(80, 'x'), 24, 1, true},
        EdgeCase{"char into (24,80) scrolls", 24, 80, "z", 24, 1, true},
        EdgeCase{"no deferred wrap at (10,80)", 10, 80, "z", 11, 1, false},
        EdgeCase{"5 chars at (10,78) move to next row", 10, 78, "abcde", 11, 6, false},
        EdgeCase{"5 chars at (24,78) scroll first", 24, 78, "abcde", 24, 6, true},
        EdgeCase{"fits exactly: 3 chars at (10,78)", 10, 78, "abc", 11, 1, false},
        EdgeCase{"tab from column 1 writes 8 blanks", 3, 1, "\t", 3, 9, false},
        EdgeCase{"tab at column 9 writes 8 blanks", 3, 9, "\t", 3, 17, false},
        EdgeCase{"tab at column 8 writes one blank", 3, 8, "\t", 3, 9, false},
        EdgeCase{"code 28 past column 80", 5, 80, "\x1c", 6, 1, false},
        EdgeCase{"code 29 at column 1 goes up", 5, 1, "\x1d", 4, 80, false},
        EdgeCase{"code 29 at (1,1) stays", 1, 1, "\x1d", 1, 1, false},
        EdgeCase{"CR on row 25 scrolls", 25, 10, "\r", 24, 1, true},
        EdgeCase{"LF on row 23 moves", 23, 10, "\n", 24, 1, false},
        EdgeCase{"bell moves nothing", 7, 7, "\a", 7, 7, false}));

TEST_F(TextConsoleTest, ScrollKeepsRow25AndBlanksRow24InCurrentAttribute) {
  markRows();
  // Exactly 80 characters fill row 25 and force the scroll after the last one. The scroll moves
  // rows 2 to 24 up by one and leaves row 25 out, which is why the x's are still there afterwards.
  rig.con.placeCursor(25, 1);
  rig.con.setColours(14, 4);
  rig.con.printText(std::string(80, 'x'));
  EXPECT_EQ(rig.charAt(0, 1, 1), 'B');
  EXPECT_EQ(rig.charAt(0, 23, 1), 'X');
  EXPECT_EQ(rig.rowText(0, 24), "");
  // Background 4 and character colour 14 give 4 * 16 + 14 = 0x4E: the blank row takes the colours
  // in force at the scroll, not those of the row that was there.
  EXPECT_EQ(rig.attrAt(0, 24, 40), 0x4E);
  EXPECT_EQ(rig.rowText(0, 25), std::string(80, 'x'));
}

TEST_F(TextConsoleTest, CharacterAt24_80EndsAt23_80) {
  markRows();
  rig.con.placeCursor(24, 80);
  // The character is stored at (24,80) and the scroll follows at once, so it ends one row higher,
  // beside the 'X' that was its neighbour on row 24.
  rig.con.printText("*");
  EXPECT_EQ(rig.charAt(0, 23, 80), '*');
  EXPECT_EQ(rig.charAt(0, 23, 79), 'X');
  EXPECT_EQ(rig.rowText(0, 24), "");
}

TEST_F(TextConsoleTest, ClearPageAndFormFeed) {
  rig.con.setColours(15, 1);
  rig.con.placeCursor(12, 12);
  rig.con.printText("\x0c");
  // Clearing writes code 32 to rows 1 to 24 but code 0 to row 25, while the current attribute, 1 *
  // 16 + 15 = 0x1F, goes to all 25 rows.
  EXPECT_EQ(rig.charAt(0, 24, 80), 32);
  EXPECT_EQ(rig.charAt(0, 25, 80), 0);
  EXPECT_EQ(rig.attrAt(0, 25, 80), 0x1F);
  EXPECT_EQ(rig.attrAt(0, 1, 1), 0x1F);
  EXPECT_EQ(rig.con.outputRow(), 1);
  EXPECT_EQ(rig.con.outputCol(), 1);
}

TEST_F(TextConsoleTest, Colours) {
  // Character colours from 16 up are the low 16 with blink, which is bit 128 of the attribute: 31
  // is 15 with blink, so 128 + 1 * 16 + 15 = 159.
  rig.con.setColours(31, 1);
  EXPECT_EQ(rig.con.currentAttribute(), 159);
  // An argument left out keeps its setting: the background stays 1. Blink belongs to the character
  // colour, so giving 12 ends it.
  rig.con.setColours(12);
  EXPECT_EQ(rig.con.currentAttribute(), 0x1C);
  EXPECT_EQ(rig.con.backColour(), 1);
  // An attribute has room for three background bits, so 9 counts as 1 there and gives 16 + 15 =
  // 31. The bit that is lost shows up in the border, as 16 added to its colour; with background 1
  // again, the border is plain 2.
  rig.con.setColours(15, 9, 2);
  EXPECT_EQ(rig.con.currentAttribute(), 31);
  rig.con.present();
  EXPECT_EQ(rig.platform.lastFrame().borderColour, 2 + 16);
  rig.con.setColours(std::nullopt, 1);
  rig.con.present();
  EXPECT_EQ(rig.platform.lastFrame().borderColour, 2);
}

TEST(Attributes, ColoursOfAnAttributeAreTheInverseOfAttributeFor) {
  struct Case {
    int attribute, charColour, backColour;
  };
  // Each field at its edges: the character colour's low four bits, the background's three, and
  // the blink bit either side of 127/128.
  const Case cases[] = {
      {0, 0, 0},     {7, 7, 0},     {15, 15, 0},    {16, 0, 1},    {31, 15, 1},
      {112, 0, 7},   {126, 14, 7},  {127, 15, 7},   {128, 16, 0},  {129, 17, 0},
      {143, 31, 0},  {144, 16, 1},  {158, 30, 1},   {240, 16, 7},  {255, 31, 7},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(console::coloursOf(c.attribute),
              (console::CellColours{c.charColour, c.backColour}))
        << c.attribute;
    EXPECT_EQ(console::attributeFor(c.charColour, c.backColour), c.attribute) << c.attribute;
  }
  // The table pins down the meaning of the bits, and this loop shows that no attribute is lost on
  // the way to colours and back. Without the table, two functions wrong in matching ways could
  // still pass.
  for (int attribute = 0; attribute < 256; ++attribute) {
    const console::CellColours colours = console::coloursOf(attribute);
    ASSERT_EQ(console::attributeFor(colours.charColour, colours.backColour), attribute);
  }
}

TEST_F(TextConsoleTest, PrintNumberForms) {
  rig.con.printNumber(53);
  rig.con.printNumber(-7);
  rig.con.printNumber(0);
  // A number is printed with a blank or a minus sign before it and a blank after it: " 53 ", "-7 "
  // and " 0 " join up as shown. The last blank is missing from the expected text because rowText
  // leaves out blanks at the end of a row.
  EXPECT_EQ(rig.rowText(0, 1), " 53 -7  0");
  // The fit check covers the trailing blank: " 53 " needs four columns.
  rig.con.placeCursor(2, 78);
  // From column 78 there are three columns left, one too few, so the number moves to row 3 as a
  // whole.
  rig.con.printNumber(53);
  EXPECT_EQ(rig.rowText(0, 3), " 53");
  rig.con.placeCursor(5, 1);
  // The lowest value has no positive counterpart in its type, so code that negated a number before
  // printing its digits would overflow here.
  rig.con.printNumber(std::numeric_limits<long long>::min());
  EXPECT_EQ(rig.rowText(0, 5), "-9223372036854775808");
}

TEST_F(TextConsoleTest, BadArgumentsRaiseError5AndChangeNothing) {
  // Settings other than the starting ones, so that a refused call that reset something would show
  // in the checks at the end: 2 * 16 + 14 = 0x2E.
  rig.con.setColours(14, 2);
  rig.con.placeCursor(3, 4);
  // Plain auto makes a copy. A reference would follow the console's memory and compare equal to it
  // whatever the calls did.
  auto before = rig.con.textMemory();
  // A call that raises nothing is reported without ending the test, so the calls after it are
  // still tried. An exception of another type is not caught here and fails the test as a whole.
  auto expect5 = [](auto&& op) {
    try {
      op();
      ADD_FAILURE() << "no error";
    } catch (const BasicError& e) {
      EXPECT_EQ(e.code(), ErrorCode::IllegalFunctionCall);
    }
  };
  // Most arguments lie just outside their range: pages end at 3, character colours at 31,
  // background and border at 15, rows at 25, columns at 80, offsets at 16383 and byte values at
  // 255.
  expect5([&] { rig.con.selectPages(4, 4); });
  expect5([&] { rig.con.selectPages(0, -1); });
  expect5([&] { rig.con.setColours(32); });
  expect5([&] { rig.con.setColours(1, 16); });
  expect5([&] { rig.con.setColours(1, 1, 16); });
  expect5([&] { rig.con.placeCursor(26, 1); });
  expect5([&] { rig.con.placeCursor(1, 81); });
  expect5([&] { rig.con.readCellChar(26, 1); });
  expect5([&] { rig.con.readCellAttr(1, 0); });
  expect5([&] { rig.con.pokeText(16384, 0); });
  expect5([&] { rig.con.pokeText(0, 256); });
  // A run that would end past text memory stores none of its values.
  const std::array<std::uint8_t, 3> run{1, 2, 3};
  expect5([&] { rig.con.pokeTextSeries(16383, run); });
  // The run would go to 16380, 16382 and 16384, and just the third is out of range. A loop that
  // checked each value as it stored it would leave two behind, which the comparison of memory
  // below would show.
  expect5([&] { rig.con.pokeTextSeries(16380, run, 2); });
  expect5([&] { rig.con.pokeTextSeries(0, run, 0); });
  expect5([&] { rig.con.peekText(-1); });
  expect5([&] { rig.con.playTone(36, 1); });
  expect5([&] { rig.con.playTone(440, 65536); });
  EXPECT_EQ(rig.con.textMemory(), before);
  EXPECT_EQ(rig.con.activePage(), 0);
  EXPECT_EQ(rig.con.currentAttribute(), 0x2E);
  EXPECT_EQ(rig.con.outputRow(), 3);
  EXPECT_EQ(rig.con.outputCol(), 4);
}

// Pitches above what the speaker plays are accepted; the platform's sound clamps them.
TEST_F(TextConsoleTest, HighPitchesAreAccepted) {
  for (double hz : {32767.0, 32768.0, 40000.0, 1e9}) rig.con.playTone(hz, 1);
  ASSERT_EQ(rig.platform.tones().size(), 4u);
  EXPECT_EQ(rig.platform.tones()[3].frequencyHz, 1e9);
  // NaN compares false with every limit, so a check that merely looks for values below or above
  // the range lets it through; it needs refusing in its own right.
  for (double bad :
       {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()}) {
    try {
      rig.con.playTone(bad, 1);
      ADD_FAILURE() << bad;
    } catch (const BasicError& e) {
      EXPECT_EQ(e.code(), ErrorCode::IllegalFunctionCall);
    }
  }
}

TEST_F(TextConsoleTest, PagesAreIndependent) {
  // The first page is the one written and read, the second the one shown. The text therefore lands
  // on page 2, readCellChar finds it there, and the frame still shows the blank page 1.
  rig.con.selectPages(2, 1);
  rig.con.printText("hi");
  EXPECT_EQ(rig.charAt(2, 1, 1), 'h');
  EXPECT_EQ(rig.charAt(1, 1, 1), 32);
  EXPECT_EQ(rig.con.readCellChar(1, 2), 'i');
  EXPECT_EQ(rig.con.outputCol(), 3);  // reading a cell does not move the position
  rig.con.present();
  EXPECT_EQ(rig.platform.lastFrame().cells[0], 32);  // page 1 is the one shown
}

TEST_F(TextConsoleTest, TonesQueueBackToBack) {
  rig.con.beep();
  rig.con.beep();
  rig.con.beep();
  const auto& tones = rig.platform.tones();
  ASSERT_EQ(tones.size(), 3u);
  const console::Micros beep = 219'780;  // 4 ticks of 1/18.2 s
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(tones[i].frequencyHz, 800);
    EXPECT_NEAR(static_cast<double>(tones[i].duration), beep, 1);
    // Each start is compared with the recorded end of the tone before it, so rounding of the
    // durations cannot add up. The tones start at 0 and at about 219,780 and 439,560 microseconds.
    EXPECT_EQ(tones[i].start, i == 0 ? 0 : tones[i - 1].start + tones[i - 1].duration);
  }
  // The third request waited for the second tone; the program runs on during the third.
  EXPECT_EQ(rig.platform.now(), tones[2].start);
}

TEST_F(TextConsoleTest, ToneDurationsInThirtySecondsOfATick) {
  // 3000 ticks are 96,000 thirty-seconds, more than the limit of 65,535, so the tone lasts 65535 /
  // 32 / 18.2, about 112.5 seconds.
  rig.con.playTone(440, 3000);  // cut to 65535/32 ticks
  rig.con.waitForTones();
  // 1/64 of a tick is exactly half a step. The extra thousandth makes it 0.532 of a step, so that
  // the expected 1/32 does not depend on how a tie is rounded.
  rig.con.playTone(440, 1.0 / 64 + 1.0 / 1000);  // nearest 1/32 tick
  ASSERT_EQ(rig.platform.tones().size(), 2u);
  EXPECT_NEAR(static_cast<double>(rig.platform.tones()[0].duration), 65535.0 / 32 / 18.2 * 1e6, 1);
  EXPECT_NEAR(static_cast<double>(rig.platform.tones()[1].duration), 1.0 / 32 / 18.2 * 1e6, 1);
}

TEST_F(TextConsoleTest, ToneWithBreakPendingPrintsBreakAndEnds) {
  rig.con.printText("abc");
  // The break is waiting before the tone is asked for, so beep must end the program before it
  // starts a sound. The position was in the middle of row 1, so the message begins on row 2 and
  // leaves the position on row 3; the break counts as taken afterwards.
  rig.keys.arrive(console::breakKeyEvent());
  EXPECT_THROW(rig.con.beep(), console::ProgramEnd);
  EXPECT_EQ(rig.rowText(0, 2), "*Break*");
  EXPECT_EQ(rig.con.outputRow(), 3);
  EXPECT_TRUE(rig.platform.tones().empty());
  EXPECT_FALSE(rig.keys.breakPending());
}

TEST_F(TextConsoleTest, ChangesReachTheDisplayWhenTheProgramWaits) {
  rig.con.printText("seen");
  // The key is typed ahead so that the read can return. No present is called here: the read itself
  // has to bring the frame up to date.
  rig.platform.type("k");
  rig.keys.readKeyboard(1);
  EXPECT_EQ(rig.platform.lastFrame().cells[0], 's');
  EXPECT_EQ(rig.platform.lastFrame().cursorCol, 5);
}


// A platform whose clock runs a millisecond at every fetch, as it does through long output, and
// which gives the clock of its last fetch to a check point that follows it.
class RunningClock final : public console::Platform {
 public:
  console::Micros now() override { return clock; }
  // Differs from now() once something moves the clock after a fetch, as the trap handler in the 8
  // ms test does. Code that went on using this value after a handler had run would miss the
  // handler's time.
  console::Micros nowAfterFetch() override { return fetchedAt; }
  void present(const console::Frame&) override { presentedAt.push_back(clock); }
  void fetchKeys(std::vector<console::KeyEvent>& out, console::Micros) override {
    clock += 1'000;
    fetchedAt = clock;
    // Handed over and then cleared, so each key arrives once, at the first fetch after it was put
    // in.
    out.insert(out.end(), pending.begin(), pending.end());
    pending.clear();
  }
  void startTone(double, console::Micros) override {}
  void stopTone() override {}
  console::FileStore& files() override { return store; }

  console::Micros clock = 0;
  console::Micros fetchedAt = 0;
  std::vector<console::KeyEvent> pending;
  std::vector<console::Micros> presentedAt;
  platform::PosixFileStore store;
};

// What a frame says has changed covers all that did: every row whose cells differ from the frame
// before is among its changed rows, and a page or a row of a page whose bytes changed has a new
// count of writes. (The terminal draws only those rows, and undo compares only those rows.)
TEST(TextConsolePresent, ChangedRowsAndPageWritesCoverEveryChange) {
  struct Recorder final : console::Platform {
    console::Micros now() override { return 0; }
    void present(const console::Frame& frame) override {
      // The frame is copied together with its changed rows, since the test compares each frame
      // with the one before it after both calls have returned.
      frames.emplace_back();
      frames.back().first.assign(frame);
      frames.back().second = frame.changedRows;
    }
    void fetchKeys(std::vector<console::KeyEvent>&, console::Micros) override {}
    void startTone(double, console::Micros) override {}
    void stopTone() override {}
    console::FileStore& files() override { return store; }
    std::vector<std::pair<console::StoredFrame, std::uint32_t>> frames;
    platform::PosixFileStore store;
  } platform;
  console::KeySource keys{platform};
  console::TextConsole con{platform, keys};
  console::Overlay overlay;
  overlay.put(7, 9, '#', 0x4F);
  const std::array<std::uint8_t, 4> run{'a', 'b', 'c', 'd'};
  // The steps run in this order on one console, and each starts from what the last one left: the
  // overlay must be up before it is poked under and hidden, and page 1 shown before it is cleared.
  // A new step has to fit in that chain.
  const std::vector<std::pair<const char*, std::function<void()>>> steps{
      {"text", [&] { con.placeCursor(3, 78); con.printText("wraps"); }},
      {"text on row 25", [&] { con.placeCursor(25, 1); con.printText("bottom"); }},
      {"scrolled", [&] { con.placeCursor(24, 1); con.newLine(); }},
      {"poke", [&] { con.pokeText(console::cellOffset(12, 40) + 1, 0x1E); }},
      {"run of pokes", [&] { con.pokeTextSeries(158, run, 2); }},
      {"poke past the cells", [&] { con.pokeText(4090, 'z'); }},
      {"poke on a page not shown", [&] { con.pokeText(4096 + 10, 'q'); }},
      {"overlay", [&] { con.showOverlay(overlay); }},
      {"poke under the overlay", [&] { con.pokeText(console::cellOffset(7, 9), 'u'); }},
      {"overlay gone", [&] { con.hideOverlay(); }},
      {"highlight", [&] { con.setHighlight(console::CellRect{2, 2, 5, 6}); }},
      {"highlight gone", [&] { con.setHighlight(std::nullopt); }},
      {"another page shown", [&] { con.selectPages(1, 1); }},
      {"cleared", [&] { con.clearPage(); }},
      {"back to the first page", [&] { con.selectPages(0, 0); }},
      {"cursor and border only", [&] { con.placeCursor(5, 5); con.setColours(7, 0, 3); }},
  };
  // Gives the first step a frame to be compared with; without it there would be no second-last
  // frame to look up.
  con.present();
  for (const auto& [name, step] : steps) {
    const auto memory = con.textMemory();
    std::array<std::uint64_t, 4> writes;
    std::array<console::RowWrites, 4> rowWrites;
    for (int page = 0; page < 4; ++page) {
      writes[static_cast<std::size_t>(page)] = con.pageWrites(page);
      rowWrites[static_cast<std::size_t>(page)] = con.rowWrites(page);
    }
    step();
    con.present();
    for (int page = 0; page < 4; ++page) {
      const auto at = memory.begin() + page * console::kPageStride;
      const bool same = std::equal(at, at + console::kPageStride,
                                   con.textMemory().begin() + page * console::kPageStride);
      // Checked in one direction: changed bytes need a new count, but a new count without changed
      // bytes is allowed. The same goes for the rows below, so the console may announce too much
      // but not too little.
      if (!same) {
        EXPECT_NE(con.pageWrites(page), writes[static_cast<std::size_t>(page)])
            << name << ", page " << page;
      }
      // The rows cover the 4000 bytes of cells. The poke at offset 4090 lies past them, so the
      // page's count is what has to show it.
      for (int row = 0; row < console::kRows; ++row) {
        const auto from = at + row * console::kPageRowBytes;
        const bool rowSame = std::equal(from, from + console::kPageRowBytes,
                                        con.textMemory().begin() + (from - memory.begin()));
        const auto r = static_cast<std::size_t>(row);
        if (!rowSame) {
          EXPECT_NE(con.rowWrites(page)[r], rowWrites[static_cast<std::size_t>(page)][r])
              << name << ", page " << page << ", row " << row + 1;
        }
      }
    }
    const auto& [before, ignored] = platform.frames[platform.frames.size() - 2];
    const auto& [after, rows] = platform.frames.back();
    for (int row = 0; row < console::kRows; ++row) {
      const auto from = before.cells.begin() + row * console::kPageRowBytes;
      const bool same = std::equal(from, from + console::kPageRowBytes,
                                   after.cells.begin() + row * console::kPageRowBytes);
      if (!same) {
        // Bit 0 stands for row 1. The shift binds before the &, so this tests the single bit of
        // the row.
        EXPECT_TRUE(rows >> row & 1) << name << ": row " << row + 1 << " unannounced";
      }
    }
  }
}

// A run of pokes is one statement: its values land at their stride, with a single check point.
TEST(TextConsolePresent, ARunOfPokesIsOneCheckPoint) {
  RunningClock platform;
  console::KeySource keys{platform};
  console::TextConsole con{platform, keys};
  const std::array<std::uint8_t, 3> run{0x1E, 0x2F, 0x4A};
  // The offsets are 4001, 4003 and 4005, so 4002 lies between two stored values and must keep its
  // 32.
  con.pokeTextSeries(4001, run, 2);
  EXPECT_EQ(platform.clock, 1'000) << "one fetch of keys";
  for (std::size_t i = 0; i < run.size(); ++i) EXPECT_EQ(con.peekText(4001 + 2 * static_cast<int>(i)), run[i]);
  EXPECT_EQ(con.peekText(4002), 32) << "the characters between are left alone";
}

// Long output is shown every 8 ms of the clock from its first change, and a trap handler that
// runs at a check point counts with its time.
TEST(TextConsolePresent, LongOutputIsShownEvery8Ms) {
  RunningClock platform;
  console::KeySource keys{platform};
  console::TextConsole con{platform, keys};
  // Each poke fetches keys once, so the loop runs the clock to 30 ms. After the frame at 9 ms the
  // next change is seen at 10 and shown at 18, then seen at 19 and shown at 27; the one after that
  // would be due at 36, past the end.
  for (int i = 0; i < 30; ++i) con.pokeText(2 * i, 'A');
  // The first check point sees the change made at the start (t = 1 ms), shows it at 9 ms; each
  // change after a frame starts the next 8 ms.
  EXPECT_EQ(platform.presentedAt, (std::vector<console::Micros>{9'000, 18'000, 27'000}));

  platform.presentedAt.clear();
  // The handler moves the clock but not the time of the last fetch, so the frame comes in time
  // only if the clock is read again after the handler.
  keys.setTrapHandler(1, [&] { platform.clock += 20'000; });
  keys.enableTrap(1);
  con.pokeText(0, 'B');
  con.pokeText(0, 'C');  // its check point (32 ms) sees the change
  // Waits in the platform until the next poke's check point fetches it, and the handler then runs
  // inside that poke.
  platform.pending.push_back(platform::namedKey("F1"));
  con.pokeText(0, 'D');  // the handler's 20 ms count: the frame is shown after it
  EXPECT_EQ(platform.presentedAt, (std::vector<console::Micros>{55'000}));
}
}  // namespace

// An overlay reaches the frame only: text memory keeps the page under it, and hiding it shows
// the page again as it was.
TEST_F(TextConsoleTest, AnOverlayIsShownOverThePageWithoutChangingIt) {
  markRows();
  rig.con.placeCursor(3, 7, 1);
  const auto memory = rig.con.textMemory();
  console::Overlay overlay;
  overlay.put(2, 5, '#', 0x4F);
  overlay.put(25, 80, '*', 0x1E);
  // The overlay brings its own cursor, which replaces the page's cursor at (3,7) in the frame
  // until the overlay is hidden.
  overlay.cursorRow = 2;
  overlay.cursorCol = 5;
  overlay.cursorShown = true;
  rig.con.showOverlay(overlay);
  rig.con.present();
  // A reference to the platform's last frame, used again after the second present: it then shows
  // the new frame, not the one with the overlay.
  const auto& shown = rig.platform.lastFrame();
  EXPECT_EQ(shown.cells[console::cellOffset(2, 5)], '#');
  EXPECT_EQ(shown.cells[console::cellOffset(2, 5) + 1], 0x4F);
  EXPECT_EQ(shown.cells[console::cellOffset(25, 80)], '*');
  EXPECT_EQ(shown.cells[console::cellOffset(2, 4)], 'B');  // beside it, the page
  EXPECT_EQ(shown.cells[console::cellOffset(2, 6)], 'B');
  EXPECT_EQ(std::make_tuple(shown.cursorRow, shown.cursorCol, shown.cursorShown),
            std::make_tuple(2, 5, true));
  EXPECT_TRUE(rig.con.textMemory() == memory);

  rig.con.hideOverlay();
  rig.con.present();
  // Text memory is longer than a frame. The comparison stops at the frame's end, and page 0 is the
  // start of memory, so exactly the shown page is compared.
  EXPECT_TRUE(std::equal(shown.cells.begin(), shown.cells.end(), memory.begin()));
  EXPECT_EQ(std::make_tuple(shown.cursorRow, shown.cursorCol), std::make_tuple(3, 7));
}

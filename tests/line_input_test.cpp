#include "console/line_input.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "console/program_end.h"
#include "tests/support/console_fixture.h"

using console::CursorShape;
using console::inputLine;
using console::parseLineItem;
using platform::ScriptEnded;
using testing_support::ConsoleRig;

namespace {

constexpr console::Micros kTick = 54'945;  // one clock tick, 1/18.2 s

std::string repeat(std::string_view key, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += key;
  return out;
}

struct LineRig : ConsoleRig {
  // Scripts keys: "<Name>" presses a named key (headless names, plus "M-Enter" for Alt+Enter);
  // any other character is typed.
  void keys(std::string_view script) {
    for (std::size_t i = 0; i < script.size(); ++i) {
      if (script[i] != '<') {
        platform.type(script.substr(i, 1));
        continue;
      }
      const std::size_t close = script.find('>', i);
      const std::string_view name = script.substr(i + 1, close - i - 1);
      if (name == "M-Enter")
        platform.key(console::extendedKey(28));
      else
        platform.press(name);
      i = close;
    }
  }
  std::string input(std::string_view prompt = "") { return inputLine(con, prompt, false); }
  // The cursor shape shown while the input waits for the key after the script.
  CursorShape shapeAfter(std::string_view script) {
    keys(script);
    EXPECT_THROW(input(), ScriptEnded);
    return platform.lastFrame().cursorShape;
  }
  bool errorSounds(std::size_t from = 0) const {
    const auto& tones = platform.tones();
    if (tones.size() != from + 2) return false;
    return tones[from].frequencyHz == 1000 && tones[from + 1].frequencyHz == 500 &&
           std::abs(tones[from].duration - kTick) <= 1 &&
           std::abs(tones[from + 1].duration - kTick) <= 1;
  }
};

TEST(LineInputParse, OneItemOrRedo) {
  struct Case {
    std::string line;
    std::optional<std::string> item;
  };
  const std::vector<Case> cases{
      {"", ""},
      {"  ABC  ", "ABC"},
      {"\t\n X", "X"},
      {"A B ", "A B"},
      {"   ", ""},
      {"A\"B", "A\"B"},
      {"\"A,B\"", "A,B"},
      {"  \"  A \"  ", "  A "},
      {"\"AB", "AB"},
      {"\"\"", ""},
      {"A,B", std::nullopt},
      {",", std::nullopt},
      {"AB ,", std::nullopt},
      {"\"AB\"C", std::nullopt},
      {"\"AB\",", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parseLineItem(c.line), c.item) << '[' << c.line << ']';
}

TEST(LineInput, EditingKeys) {
  struct Case {
    const char* script;
    std::string result;
  };
  const std::vector<Case> cases{
      {"  ABC  <Enter>", "ABC"},
      {"\"A,B\"<Enter>", "A,B"},
      {"<Enter>", ""},
      {"AB<Left><Left>X<Enter>", "XB"},                        // overwrite
      {"AB<Left><Left><Ins>X<Enter>", "XAB"},                  // insert
      {"ABCD<Left><Left><Ins>X<Left>Y<Enter>", "ABYCD"},       // Left ends insert
      {"ABC<Left><Left><Left><Ins>X<Right>Y<Enter>", "XAYC"},  // so does Right
      {"AB<Right>C<Enter>", "ABC"},                            // Right stops at the end
      {"<Left>AB<Enter>", "AB"},                               // Left stops at the start
      {"ABC<Left><Left><End>D<Enter>", "ABCD"},
      {"ABCD<Left><Left><C-End>X<Enter>", "ABX"},
      {"ABCD<Esc>XY<Enter>", "XY"},
      {"ABCD<Left><Backspace><Enter>", "ABD"},
      {"<Backspace>A<Enter>", "A"},
      {"ABCD<Left><Left><Ins><Backspace>X<Enter>", "AXCD"},  // Backspace keeps insert on
      {"ABCD<Left><Left><Del><Enter>", "ABD"},
      {"AB<Del><Enter>", "AB"},
      {"\"<Tab>X\"<Enter>", "      X"},  // from column 2: 8 - 2 blanks
      {"A<C-PgDn>B<Enter>",
       "A\x01"
       "B"},
      {"A\aB<Enter>", "A\aB"},  // Ctrl+G is typed like any other code
  };
  for (const auto& c : cases) {
    LineRig rig;
    rig.keys(c.script);
    EXPECT_EQ(rig.input(), c.result) << c.script;
  }
}

TEST(LineInput, RefusedKeysGiveTheTwoToneSound) {
  for (const char* key : {"<Up>", "<Down>", "<Home>", "<C-Home>", "<C-Left>", "<C-Right>",
                          "<M-Enter>", "<PgUp>", "<F1>", "<S-Tab>"}) {
    LineRig rig;
    rig.keys(std::string("AB") + key + "C<Enter>");
    EXPECT_EQ(rig.input(), "ABC") << key;
    EXPECT_TRUE(rig.errorSounds()) << key;
    EXPECT_EQ(rig.rowText(0, 1), "ABC") << key;
  }
}

TEST(LineInput, CursorShowsTheMode) {
  struct Case {
    const char* script;
    CursorShape shape;
  };
  const std::vector<Case> cases{
      {"AB", CursorShape::Underline},
      {"AB<Left><Ins>", CursorShape::HalfBlock},
      {"AB<Left><Ins><Ins>", CursorShape::Underline},
      {"AB<Left><Ins><Backspace>", CursorShape::HalfBlock},
      {"AB<Left><Ins><Del>", CursorShape::HalfBlock},
      {"AB<Left><Ins><End>", CursorShape::Underline},
      {"AB<Left><Ins><C-End>", CursorShape::Underline},
      {"AB<Left><Ins><Esc>", CursorShape::Underline},
      {"A,B<Ins><Enter>", CursorShape::Underline},  // a new line input starts in overwrite
  };
  for (const auto& c : cases) {
    LineRig rig;
    EXPECT_EQ(rig.shapeAfter(c.script), c.shape) << c.script;
    EXPECT_TRUE(rig.platform.lastFrame().cursorShown) << c.script;
  }
}

TEST(LineInput, ScreenFollowsTheEdits) {
  LineRig rig;
  rig.keys("ABCDEF<Left><Left><Left><Ins>XY<Backspace><Del><C-End>");
  EXPECT_THROW(rig.input("NAME"), ScriptEnded);
  EXPECT_EQ(rig.rowText(0, 1), "NAMEABCX");
  const auto& frame = rig.platform.lastFrame();
  EXPECT_EQ(frame.cursorCol, 9);  // after the X
  EXPECT_EQ(rig.con.currentAttribute(), rig.attrAt(0, 1, 8));
}

TEST(LineInput, RedoFromStartAsksAgainBelow) {
  LineRig rig;
  rig.keys("A,B<Enter>C<Enter>");
  EXPECT_EQ(inputLine(rig.con, "NAME", true), "C");
  EXPECT_EQ(rig.rowText(0, 1), "NAME? A,B");
  EXPECT_EQ(rig.rowText(0, 2), "?Redo from start");
  EXPECT_EQ(rig.rowText(0, 3), "NAME? C");
  EXPECT_EQ(rig.con.outputRow(), 4);
  EXPECT_EQ(rig.con.outputCol(), 1);
}

TEST(LineInput, PromptIsWrittenWithoutMovingItToFit) {
  LineRig rig;
  rig.con.placeCursor(1, 75);
  rig.keys("X<Enter>");
  EXPECT_EQ(rig.input("ABCDEFGH"), "X");
  EXPECT_EQ(rig.rowText(0, 1), std::string(74, ' ') + "ABCDEF");
  EXPECT_EQ(rig.rowText(0, 2), "GHX");
}

TEST(LineInput, LongLineRunsOnOverRowsAndInsertMovesItsTail) {
  LineRig rig;
  const std::string first = std::string(79, 'A') + "Z";
  rig.keys(first);
  rig.keys(repeat("<Left>", 80) + "<Ins>X<Enter>");
  EXPECT_EQ(rig.input(), "X" + first);
  EXPECT_EQ(rig.rowText(0, 1), "X" + std::string(79, 'A'));
  EXPECT_EQ(rig.rowText(0, 2), "Z");
  EXPECT_EQ(rig.con.outputRow(), 3);
}

TEST(LineInput, TypingPastRow24ScrollsOnceAndEditsFollowTheLine) {
  LineRig rig;
  rig.con.pokeText(console::cellOffset(2, 1), 'Q');
  rig.con.placeCursor(24, 71);
  // 15 characters: the 10th fills column 80 and scrolls, the other 5 go on row 24.
  rig.keys("ABCDEFGHIJKLMNO");
  rig.keys(repeat("<Left>", 8) + "<Ins>x<Backspace><Backspace>");  // back across the row boundary
  EXPECT_THROW(rig.input(), ScriptEnded);
  EXPECT_EQ(rig.charAt(0, 1, 1), 'Q');  // one scroll, not more
  EXPECT_EQ(rig.rowText(0, 23), std::string(70, ' ') + "ABCDEFHIJK");
  EXPECT_EQ(rig.rowText(0, 24), "LMNO");
  EXPECT_EQ(rig.platform.lastFrame().cursorRow, 23);
  EXPECT_EQ(rig.platform.lastFrame().cursorCol, 77);
}

TEST(LineInput, LineStartingOnRow25ContinuesOnRow24) {
  LineRig rig;
  rig.con.pokeText(console::cellOffset(2, 1), 'Q');
  rig.con.placeCursor(25, 75);
  rig.keys("ABCDEFGHIJ");  // 6 on row 25, then a scroll, 4 on row 24
  // The tail moves on across rows 25 and 24 without another scroll.
  rig.keys(repeat("<Left>", 8) + "<Ins>X");
  EXPECT_THROW(rig.input(), ScriptEnded);
  EXPECT_EQ(rig.charAt(0, 1, 1), 'Q');
  EXPECT_EQ(rig.rowText(0, 25).substr(74), "ABXCDE");
  EXPECT_EQ(rig.rowText(0, 24), "FGHIJ");
  EXPECT_EQ(rig.platform.lastFrame().cursorRow, 25);
  EXPECT_EQ(rig.platform.lastFrame().cursorCol, 78);
}

TEST(LineInput, LineIsLimitedTo255Characters) {
  const std::string full(255, 'x');
  struct Case {
    std::string script;
    std::string result;
    bool refused;
  };
  const std::vector<Case> cases{
      {full + "<Enter>", full, false},
      {full + "y<Enter>", full, true},
      {full + "<Left><Ins>y<Enter>", full, true},
      {full + "<Left>y<Enter>", std::string(254, 'x') + "y", false},  // overwriting is no longer
  };
  for (const auto& c : cases) {
    LineRig rig;
    rig.keys(c.script);
    EXPECT_EQ(rig.input(), c.result) << c.result.size();
    EXPECT_EQ(rig.errorSounds(), c.refused) << c.result.size();
  }
}

// A tab types its blanks one by one: each one past the limit is refused with its own sound.
TEST(LineInput, EachRefusedTabBlankSounds) {
  struct Case {
    int typed;  // characters before the tab, from column 1 of row 4 (a tab wants 7)
    int fit;    // blanks that fit
    std::size_t refusals;
  };
  for (const Case& c : {Case{250, 5, 2}, Case{254, 1, 6}, Case{255, 0, 7}, Case{248, 7, 0}}) {
    LineRig rig;
    const int back = c.typed - 240;  // to column 1 of row 4
    rig.keys(std::string(static_cast<std::size_t>(c.typed), 'x') + repeat("<Left>", back) +
             "<Ins><Tab><Enter>");
    EXPECT_EQ(rig.input(), std::string(240, 'x') +
                               std::string(static_cast<std::size_t>(c.fit), ' ') +
                               std::string(static_cast<std::size_t>(back), 'x'));
    const auto& tones = rig.platform.tones();
    ASSERT_EQ(tones.size(), 2 * c.refusals) << c.typed;
    for (std::size_t i = 0; i < tones.size(); ++i)
      EXPECT_EQ(tones[i].frequencyHz, i % 2 ? 500 : 1000) << i;
  }
}

// Ctrl+G is a character of the line: its text output sounds the bell (800 Hz), its cell shows
// a blank, and editing moves it like any other.
TEST(LineInput, CtrlGIsTypedIntoTheLine) {
  struct Case {
    const char* script;
    std::string result;
    std::string shown;  // row 1
  };
  const Case cases[] = {
      {"A\aB<Enter>", "A\aB", "A B"},
      {"AB<Left>\a<Enter>", "A\a", "A"},                      // over a character
      {"AB<Left><Ins>\a<Enter>", "A\aB", "A B"},              // inserted
      {"A\aBC<Left><Left><Left><Del><Enter>", "ABC", "ABC"},  // and deleted
  };
  for (const Case& c : cases) {
    LineRig rig;
    rig.keys(c.script);
    EXPECT_EQ(rig.input(), c.result) << c.script;
    EXPECT_EQ(rig.rowText(0, 1), c.shown) << c.script;
    ASSERT_EQ(rig.platform.tones().size(), 1u) << c.script;
    EXPECT_EQ(rig.platform.tones()[0].frequencyHz, 800);
  }
}

TEST(LineInput, BreakWritesBreakAndEndsTheProgram) {
  for (const char* key : {"\x03", "<Break>"}) {
    LineRig rig;
    rig.keys(std::string("AB") + key);
    try {
      rig.input("NAME");
      ADD_FAILURE() << "no program end";
    } catch (const console::ProgramEnd& end) {
      EXPECT_NE(end.exitCode, 0);
    }
    EXPECT_EQ(rig.rowText(0, 1), "NAMEAB");
    EXPECT_EQ(rig.rowText(0, 2), "*Break*");
    EXPECT_EQ(rig.con.outputRow(), 3);
  }
}

}  // namespace

namespace {

// Any keys at all, the page edges included: the editor never crashes, never writes outside the
// active page and returns a line of at most 255 characters.
TEST(LineInputRobustness, RandomKeys) {
  static const char* const kNames[] = {"Left", "Right", "Home", "End", "Ins", "Del", "Up",
                                       "Down", "C-End", "C-Home", "C-Left", "C-Right", "C-PgDn",
                                       "Esc", "Backspace", "Tab", "PgUp", "F1", "S-Tab"};
  std::uint32_t seed = 7;
  auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 8; };
  for (int run = 0; run < 30; ++run) {
    LineRig rig;
    rig.con.placeCursor(static_cast<int>(1 + next() % 25), static_cast<int>(1 + next() % 80));
    const auto otherPages = [&] {
      const auto& mem = rig.con.textMemory();
      return std::vector<std::uint8_t>(mem.begin() + 4096, mem.end());
    };
    const auto before = otherPages();
    for (int i = 0; i < 600; ++i) {
      if (next() % 3)
        rig.platform.key(console::ordinaryKey(static_cast<std::uint8_t>(32 + next() % 224)));
      else
        rig.platform.press(kNames[next() % std::size(kNames)]);
    }
    rig.platform.press("Enter");
    try {
      std::string line = rig.input("?");
      EXPECT_LE(line.size(), 255u);
    } catch (const ScriptEnded&) {
      // a "?Redo from start" took the Enter: the line had a comma or a quote in it
    }
    EXPECT_EQ(otherPages(), before) << "run " << run;
  }
}

}  // namespace

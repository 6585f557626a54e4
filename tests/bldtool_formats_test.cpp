// bldtool's converters between a screen's 3840 bytes and ANS, UTF-8 text, HTML and BIN, and the
// reader of character streams behind ANS and text import.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/basic_error.h"
#include "console/screen_image_file.h"
#include "tests/support/screen_fixture.h"
#include "tools/bldtool/ans_format.h"
#include "tools/bldtool/ansi_reader.h"
#include "tools/bldtool/bin_format.h"
#include "tools/bldtool/html_format.h"
#include "tools/bldtool/screen_page.h"
#include "tools/bldtool/text_format.h"

using namespace bldtool;

namespace {

// Turns small hand-built pages and fixture screens into each format and back, and compares the
// results cell by cell, byte by byte or as exact escape strings. Pages come from pageWith or the
// fixtures. rowText and attrRuns boil a page down to one row's text and colours, so that a failure
// prints something readable. Most tests walk a table of cases, whose descriptive strings or inputs
// are printed on failure. The last tests drive the stream readers directly: input is fed in,
// finish gives the kept screen, and only then is the number of rows or screens asked for.
std::vector<std::uint8_t> bytesOf(std::string_view s) { return {s.begin(), s.end()}; }
std::string textOf(const std::vector<std::uint8_t>& b) { return {b.begin(), b.end()}; }

ScreenPage fixture(const std::string& name) { return testing_support::fixturePage(name); }

// A row (1-24) as text, codes below 32 as '.', trailing blanks trimmed; and its attributes as
// runs ("12x1 7x79").
std::string rowText(const ScreenPage& page, int row) {
  std::string out;
  for (int col = 0; col < kScreenCols; ++col) {
    // Rows are counted from 1 in the tests' tables but from 0 in cellAt; columns count from 0 in
    // both.
    const Cell c = cellAt(page, row - 1, col);
    // Code 0 becomes a blank, not a '.', so a trailing one is trimmed too. Tests that care which
    // control code a cell holds must look at the cell itself.
    out += c.code == 0 ? ' ' : c.code < 32 ? '.' : static_cast<char>(c.code);
  }
  // On a row of blanks find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole string
  // is erased.
  out.erase(out.find_last_not_of(' ') + 1);
  return out;
}
std::string attrRuns(const ScreenPage& page, int row) {
  std::string out;
  // The inner loop does the advancing. It takes at least one cell each time, since a cell matches
  // its own attribute, and the counts of a row add up to 80.
  for (int col = 0; col < kScreenCols;) {
    const int attr = cellAt(page, row - 1, col).attr;
    int n = 0;
    while (col < kScreenCols && cellAt(page, row - 1, col).attr == attr) ++col, ++n;
    out += (out.empty() ? "" : " ") + std::to_string(attr) + "x" + std::to_string(n);
  }
  return out;
}

// Builds a blank page and writes each text at its row and column, both counted from 1, in one
// attribute. Later entries overwrite earlier ones. A literal converted to std::string ends at its
// first zero byte, so a cell of code 0 has to be passed as std::string(1, '\0').
ScreenPage pageWith(std::initializer_list<std::tuple<int, int, std::string, int>> texts) {
  ScreenPage page = blankPage();
  for (const auto& [row, col, text, attr] : texts)
    for (std::size_t i = 0; i < text.size(); ++i)
      setCell(page, row - 1, col - 1 + static_cast<int>(i),
              {static_cast<std::uint8_t>(text[i]), static_cast<std::uint8_t>(attr)});
  return page;
}

const std::vector<std::string> kFixtures{"CODES.BLD", "ATTRS.BLD", "BOX.BLD", "BLANKS.BLD"};

}  // namespace

TEST(BldtoolRoundTrip, AnsAndBinGiveBackEveryByte) {
  for (const std::string& name : kFixtures) {
    const ScreenPage page = fixture(name);
    EXPECT_EQ(readAns(writeAns(page)), page) << name;
    EXPECT_EQ(readBin(writeBin(page)), page) << name;
    // The record comes after the end-of-file byte, so this also shows that readAns stops there and
    // does not type the record onto the screen.
    const SauceInfo sauce{"TITLE", "", "", "20240101"};
    EXPECT_EQ(readAns(writeAns(page, &sauce)), page) << name << " with SAUCE";
  }
}

TEST(BldtoolRoundTrip, ColourTextGivesBackTheColoursOfGlyphs) {
  // Every cell of ATTRS is a letter: its colours come back from either colour form.
  const ScreenPage page = fixture("ATTRS.BLD");
  // The first option picks 24-bit colours (true) or the 16 ANSI ones (false); the second is the
  // border colour, with -1 for no border. A border would add rows and columns and the page would
  // not come back.
  EXPECT_EQ(readText(bytesOf(writeColourText(page, {true, -1}))), page);
  EXPECT_EQ(readText(bytesOf(writeColourText(page, {false, -1}))), page);
}

TEST(BldtoolAnsWriter, RowsAndColours) {
  struct Case {
    const char* what;
    ScreenPage page;
    std::string firstRow;  // what the file holds for row 1, after its leading reset
  };
  ScreenPage full = blankPage();
  for (int col = 0; col < kScreenCols; ++col) setCell(full, 0, col, {'x', 7});
  // An attribute is blink (128), background times 16, and character colour. PC and ANSI number red
  // and blue the other way round: 0x1E is background 1 and colour 14, so bold, 33 (14 is 8 + 6)
  // and 44. In the blank case column 4 stays because its attribute is 0x0F, while columns 5 to 80,
  // blanks in 7, go. The private SGR is 256 plus the real code: 13 gives 269 and 27 gives 283,
  // each followed by the byte shown in its place.
  const std::vector<Case> cases{
      {"an empty row is CR LF", blankPage(), "\r\n"},
      {"bright is bold, PC 14 is ANSI yellow, PC 1 blue", pageWith({{1, 1, "A", 0x1E}}),
       "\x1b[1;33;44mA\r\n"},
      {"bold off goes through a reset", pageWith({{1, 1, "A", 0x0E}, {1, 2, "B", 0x07}}),
       "\x1b[1;33mA\x1b[0mB\r\n"},
      {"blink, and only the changed colour after it",
       pageWith({{1, 1, "X", 0x87}, {1, 2, "Y", 0x84}}), "\x1b[5mX\x1b[31mY\r\n"},
      {"trailing blanks in white on black are left out, other blanks kept",
       pageWith({{1, 1, "a", 7}, {1, 2, " ", 0x10}, {1, 3, " ", 7}, {1, 4, " ", 0x0F}}),
       "a\x1b[30;44m \x1b[37;40m \x1b[1m \r\n"},
      {"code 0 is written as itself", pageWith({{1, 1, std::string(1, '\0'), 7}}),
       std::string("\0\r\n", 3)},
      {"codes a viewer acts on go as a stand-in behind their private SGR",
       pageWith({{1, 1, "\x0d\x1b", 7}}), "\x1b[269m\x0e\x1b[283m\xae\r\n"},
  };
  for (const Case& c : cases) {
    const std::string file = textOf(writeAns(c.page));
    // The reset is four bytes long, which is where the substr below starts. A shorter file would
    // make substr throw, so the test stops here first.
    ASSERT_TRUE(file.starts_with("\x1b[0m")) << c.what;
    // Only the start is compared, because the line ends of rows 2 to 24 follow.
    EXPECT_EQ(file.substr(4, c.firstRow.size()), c.firstRow) << c.what;
  }
  // A full row wraps by itself: no CR LF after it, and the file ends in a reset.
  const std::string file = textOf(writeAns(full));
  EXPECT_EQ(
      file, "\x1b[0m" + std::string(80, 'x') + [] {
        // Row 1 has already wrapped onto row 2, so only the 23 empty rows below it add a CR LF.
        std::string rest;
        for (int i = 0; i < 23; ++i) rest += "\r\n";
        return rest;
      }() + "\x1b[0m");
}

TEST(BldtoolAnsWriter, SauceRecordFollowsTheEndOfFileByte) {
  const ScreenPage page = pageWith({{1, 1, "HI", 0x1F}});
  const SauceInfo info{"BOX", "ME", "US", "20240229"};
  const std::vector<std::uint8_t> plain = writeAns(page);
  const std::vector<std::uint8_t> with = writeAns(page, &info);
  // One end-of-file byte and a record of 128 bytes are all that may be added.
  ASSERT_EQ(with.size(), plain.size() + 1 + 128);
  // Asking for a record must not change the picture's own bytes.
  EXPECT_TRUE(std::equal(plain.begin(), plain.end(), with.begin()));
  EXPECT_EQ(with[plain.size()], 26);
  const std::string r =
      textOf({with.begin() + static_cast<std::ptrdiff_t>(plain.size()) + 1, with.end()});
  EXPECT_EQ(r.substr(0, 7), "SAUCE00");
  // Text fields are padded with blanks to their full width, so each offset is the one before plus
  // a width: 7 + 35 is 42, 42 + 20 is 62, 62 + 20 is 82.
  EXPECT_EQ(r.substr(7, 35), "BOX" + std::string(32, ' '));
  EXPECT_EQ(r.substr(42, 20), "ME" + std::string(18, ' '));
  EXPECT_EQ(r.substr(62, 20), "US" + std::string(18, ' '));
  EXPECT_EQ(r.substr(82, 8), "20240229");
  // Reads n bytes at an offset as a number with its lowest byte first, working down from the
  // highest: bytes 80 and 0 give 80. The cast to unsigned char keeps a byte above 127 from being
  // sign-extended where char is signed.
  auto word = [&](std::size_t at, int n) {
    unsigned v = 0;
    for (int i = n - 1; i >= 0; --i)
      v = v << 8 | static_cast<unsigned char>(r[at + static_cast<std::size_t>(i)]);
    return v;
  };
  // The size recorded is that of the picture alone, without the end-of-file byte or the record.
  EXPECT_EQ(word(90, 4), plain.size());
  EXPECT_EQ(word(94, 1), 1u);  // character data
  EXPECT_EQ(word(95, 1), 1u);  // ANSI
  EXPECT_EQ(word(96, 2), 80u);
  EXPECT_EQ(word(98, 2), 24u);
  EXPECT_EQ(r.substr(106, 7), "IBM VGA");
}

TEST(BldtoolAnsiReader, CellsAndColours) {
  struct Case {
    const char* what;
    std::string input;
    int row;
    std::string text;
    std::string runs;
  };
  // One row more than a screen holds. Row 24 must still read "24" on screen 1, which it would not
  // if the reader scrolled.
  const std::string rows25 = [] {
    std::string s;
    for (int i = 1; i <= 25; ++i) s += std::to_string(i) + "\r\n";
    return s;
  }();
  // The runs are whole attributes: blink 128 + background 1 times 16 + colour 7 is 151. Inverse
  // swaps red on green (4 on 2) into green on red, 4 times 16 + 2, or 66. Pure red 196 goes to PC
  // red, 85 away in one channel, not to light red, 85 away in two. Literals such as "\x1a" "B" are
  // split because a hex escape would swallow the letter after it.
  const std::vector<Case> cases{
      {"bold is bright", "\x1b[1;31mX", 1, "X", "12x1 7x79"},
      {"bold after the colour too", "\x1b[34;1mX", 1, "X", "9x1 7x79"},
      {"blink and a background", "\x1b[5;37;44mX", 1, "X", "151x1 7x79"},
      {"a reset", "\x1b[1;33mA\x1b[0mB", 1, "AB", "14x1 7x79"},
      {"22 and 25 end bold and blink", "\x1b[1;5;32mA\x1b[22;25mB", 1, "AB", "138x1 2x1 7x78"},
      {"inverse", "\x1b[7;31;42mX", 1, "X", "66x1 7x79"},
      {"90-97 bright, 100-107 a dim background", "\x1b[94;104mX", 1, "X", "25x1 7x79"},
      {"256- and 24-bit colours to the nearest", "\x1b[38;5;196;48;2;0;0;160mX", 1, "X",
       "20x1 7x79"},
      {"cursor forward", "A\x1b[5CB", 1, "A     B", "7x80"},
      {"cursor position", "A\x1b[3;10HC", 3, "         C", "7x80"},
      {"up stops at the top; down; back", "\x1b[5AX\x1b[2B\x1b[DY", 3, "Y", "7x80"},
      {"save and restore", "AB\x1b[s\x1b[5;5HC\x1b[uD", 1, "ABD", "7x80"},
      {"the 81st character wraps", std::string(81, 'x'), 2, "x", "7x80"},
      {"CR LF after a full row leaves a blank row", std::string(80, 'a') + "\r\nb", 3, "b", "7x80"},
      {"tab stops every 8 columns", "a\tb", 1, "a       b", "7x80"},
      {"rows past 24 are not kept", rows25, 24, "24", "7x80"},
      {"the end-of-file byte ends reading",
       "A\x1a"
       "B",
       1, "A", "7x80"},
      {"private and unknown sequences are skipped",
       "\x1b[?25lA\x1b[=7hB\x1b[12zC\x1b"
       "cD",
       1, "ABCD", "7x80"},
      {"erase to the end of the row, in the current colours", "abc\x1b[44m\r\x1b[K", 1, "",
       "23x80"},
      {"clearing the screen homes the cursor", "xyz\r\n\x1b[2JA", 1, "A", "7x80"},
      {"a private SGR writes a code a viewer acts on", "\x1b[266m\xfe", 1, ".", "7x80"},
      {"an escape cut short writes nothing", "A\x1b[", 1, "A", "7x80"},
      {"a control in a sequence ends it", "\x1b[1\nA", 2, "A", "7x80"},
  };
  for (const Case& c : cases) {
    const ScreenPage page = readAns(bytesOf(c.input));
    EXPECT_EQ(rowText(page, c.row), c.text) << c.what;
    // The attributes are checked as well as the text, since an erase in colour leaves a row with
    // no text but 80 changed cells.
    EXPECT_EQ(attrRuns(page, c.row), c.runs) << c.what;
  }
  EXPECT_EQ(rowText(readAns(bytesOf(rows25), 2), 1), "25") << "screen 2 is rows 25-48";
  // rowText shows every control code but 0 as '.', so the exact code is checked here: 266 less 256
  // is 10, and it replaces the byte 0xFE that follows.
  EXPECT_EQ(cellAt(readAns(bytesOf("\x1b[266m\xfe")), 0, 0).code, 10);
}

TEST(BldtoolTextReader, UnicodeLinesAndWrap) {
  struct Case {
    const char* what;
    std::string input;
    int row;
    std::vector<std::uint8_t> codes;  // the row's first cells
  };
  // Plain text and ANS differ at a full row: here 80 characters and a newline put the next text on
  // row 2, while in ANS a CR LF after a full row leaves row 2 blank.
  const std::vector<Case> cases{
      {"box drawing to the PC's codes", "\u2554\u2550\u2557", 1, {201, 205, 187}},
      {"a byte order mark is skipped", "\xEF\xBB\xBFok", 1, {'o', 'k'}},
      {"a byte that is no UTF-8 is a PC code", "a\xB0z", 1, {'a', 176, 'z'}},
      {"a character the set lacks is a question mark", "\u20AC", 1, {'?'}},
      {"a full line then a newline: no blank row", std::string(80, 'a') + "\nb", 2, {'b'}},
      {"a longer line wraps", std::string(80, 'a') + "bc", 2, {'b', 'c'}},
      {"CR LF", "one\r\ntwo", 2, {'t', 'w', 'o'}},
  };
  for (const Case& c : cases) {
    const ScreenPage page = readText(bytesOf(c.input));
    // Only the cells listed are compared; what follows them on the row is not looked at.
    for (std::size_t i = 0; i < c.codes.size(); ++i)
      EXPECT_EQ(cellAt(page, c.row - 1, static_cast<int>(i)).code, c.codes[i])
          << c.what << " " << i;
  }
  EXPECT_EQ(attrRuns(readText(bytesOf("plain")), 1), "7x80");
}

TEST(BldtoolColourText, GlyphsInColourWithTrailingBlackBlanksLeftOut) {
  // Column 2 of row 2 is untouched, a white-on-black blank between the X and the blanks on blue.
  // It is not trailing, so it has to be written.
  const ScreenPage page = pageWith({{1, 1, "A", 0x1E}, {2, 1, "X", 0x8F}, {2, 3, "  ", 0x10}});
  const std::string direct = writeColourText(page, {true, -1});
  EXPECT_EQ(direct.substr(0, direct.find('\n') + 1),
            "\x1b[38;2;255;255;85;48;2;0;0;170mA\x1b[0m\n");
  const std::string row2 = direct.substr(direct.find('\n') + 1);
  // The blank after the X shares its black background and goes out with no new escape, though its
  // attribute differs. The blanks on blue then change the background alone.
  EXPECT_EQ(row2.substr(0, row2.find('\n') + 1),
            "\x1b[5;38;2;255;255;255;48;2;0;0;0mX \x1b[48;2;0;0;170m  \x1b[0m\n");
  // The 16-colour form writes bright yellow as 93, where the ANS writer uses bold and 33.
  const std::string ansi16 = writeColourText(page, {false, -1});
  EXPECT_EQ(ansi16.substr(0, ansi16.find('\n') + 1), "\x1b[93;44mA\x1b[0m\n");
  // Each row ends in one newline, empty or not, so the text is 24 lines long.
  EXPECT_EQ(std::count(direct.begin(), direct.end(), '\n'), 24);
  EXPECT_EQ(writeColourText(blankPage(), {true, -1}), std::string(24, '\n'));
  // Glyphs beyond ASCII as UTF-8.
  EXPECT_EQ(writeColourText(pageWith({{1, 1, "\xC9", 7}}), {false, -1}),
            "\x1b[37;40m\u2554\x1b[0m" + std::string(24, '\n'));
}

TEST(BldtoolColourText, BorderFramesTheScreen) {
  const std::string framed = writeColourText(blankPage(), {true, 9});  // light blue
  // The 24 rows and one border line above and one below.
  EXPECT_EQ(std::count(framed.begin(), framed.end(), '\n'), 26);
  const std::string first = framed.substr(0, framed.find('\n') + 1);
  // 84 is the 80 columns and a border two columns wide on either side.
  EXPECT_EQ(first, "\x1b[48;2;85;85;255m" + std::string(84, ' ') + "\x1b[0m\n");
  const std::string second =
      framed.substr(first.size(), framed.find('\n', first.size()) + 1 - first.size());
  // Inside a border the trailing blanks are written out, since without them the right edge would
  // move in to the end of the text.
  EXPECT_EQ(second, "\x1b[48;2;85;85;255m  \x1b[48;2;0;0;0m" + std::string(80, ' ') +
                        "\x1b[48;2;85;85;255m  \x1b[0m\n");
}

TEST(BldtoolHtml, RunsOfColourEscapedTextAndBlinking) {
  const ScreenPage page = pageWith({{1, 1, "<&>", 0x1E}, {1, 4, "  ", 0x10}, {1, 6, "B", 0x9F}});
  // The second option is the border colour, with -1 for none, as in the colour text.
  const std::string html = writeHtml(page, {"A<B>.BLD", -1});
  EXPECT_NE(html.find("<title>A&lt;B&gt;.BLD</title>"), std::string::npos);
  EXPECT_NE(html.find("font-family: monospace"), std::string::npos);
  // The blanks on blue join the run before them; the blinking B has its own.
  EXPECT_NE(html.find("<span style=\"background:#0000aa;color:#ffff55\">&lt;&amp;&gt;  </span>"
                      "<span style=\"background:#0000aa;color:#ffffff\" class=\"blink\">B</span>"),
            std::string::npos);
  const auto pre = html.find("<pre class=\"screen\">");
  const auto end = html.find("</pre>");
  ASSERT_NE(pre, std::string::npos);
  // The screen inside the pre element has one newline for each row.
  EXPECT_EQ(std::count(html.begin() + static_cast<std::ptrdiff_t>(pre),
                       html.begin() + static_cast<std::ptrdiff_t>(end), '\n'),
            24);
  EXPECT_NE(writeHtml(page, {"X", 4}).find("border: 16px solid #aa0000"), std::string::npos);
}

TEST(BldtoolBin, RowsOf160BytesAndShortFiles) {
  const ScreenPage page = fixture("BOX.BLD");
  const std::vector<std::uint8_t> bin = writeBin(page);
  ASSERT_EQ(bin.size(), 3840u);
  // A page holds its cells in the file's own order, character then attribute, so the two compare
  // byte for byte.
  EXPECT_TRUE(std::equal(bin.begin(), bin.end(), page.begin()));
  // A last character without its attribute is left out; the rest stays blank.
  const ScreenPage shortPage = readBin(std::vector<std::uint8_t>{'A', 0x1E, 'B'});
  EXPECT_EQ(cellAt(shortPage, 0, 0), (Cell{'A', 0x1E}));
  EXPECT_EQ(cellAt(shortPage, 0, 1), (Cell{' ', 7}));
  std::vector<std::uint8_t> two(bin);
  // One cell more makes a second screen. It starts as a copy of the first screen's cell and is
  // then given a Z, so the check cannot pass by reading screen 1.
  two.insert(two.end(), bin.begin(), bin.begin() + 2);
  two[3840 + 0] = 'Z';
  EXPECT_EQ(cellAt(readBin(two, 2), 0, 0).code, 'Z');
  // A screen beyond the end of the file reads as blank and is no error.
  EXPECT_EQ(readBin(bin, 3), blankPage());
}

TEST(BldtoolImageFile, NotAnImageCutShortAndShortImages) {
  EXPECT_THROW(pageFromImageFile(std::vector<std::uint8_t>{1, 2, 3}), console::BasicError);
  std::vector<std::uint8_t> cut = console::encodeImage(fixture("BOX.BLD"), 0, 3840);
  // 100 bytes keep the start of the image file but fall far short of its 3840 bytes of screen.
  cut.resize(100);
  // EXPECT_THROW would check only the type; the error number matters too, so the exception is
  // caught by hand.
  try {
    pageFromImageFile(cut);
    FAIL() << "a file cut short was read";
  } catch (const console::BasicError& e) {
    EXPECT_EQ(e.number(), 62);
  }
  // Two cells only: the other 78 of the row must keep the blank page's attribute, 7.
  const std::array<std::uint8_t, 4> two{'H', 0x1F, 'I', 0x1F};
  const ScreenPage page = pageFromImageFile(console::encodeImage(two, 0, 4));
  EXPECT_EQ(rowText(page, 1), "HI");
  EXPECT_EQ(attrRuns(page, 1), "31x2 7x78");
  // 3968 is 128 more than the screen's 3840 bytes.
  EXPECT_EQ(imageFileFromPage(fixture("CODES.BLD")).size(), 3968u);
}

// The readers take their input in pieces of any size: a character or an escape sequence cut
// between two pieces reads as it does whole. Each input is fed a byte at a time, and cut once at
// every place, for the screen and the rows it fills.
TEST(BldtoolAnsiReader, PiecesReadAsTheWhole) {
  const ScreenPage codes = fixture("CODES.BLD"), attrs = fixture("ATTRS.BLD");
  // The last input mixes characters of two to four bytes, a lead byte 0xC3 with no continuation
  // before a newline, a private code at the end of a long SGR, and sequences to be skipped, so
  // that cuts fall inside each kind.
  const std::vector<std::pair<std::string, AnsiReadOptions>> inputs{
      {textOf(writeAns(codes)), ansReadOptions(1)},
      {textOf(writeAns(attrs)), ansReadOptions(1)},
      {writeColourText(codes, {true, 3}), textReadOptions(1)},
      {writeColourText(attrs, {false, -1}), textReadOptions(1)},
      {"\xEF\xBB\xBF\xE2\x95\x94\xE2\x95\x90 \xE2\x95\x97\xF0\x9F\x98\x80\xC3\n\x1b[38;2;255;0;0mX"
       "\x1b[1;38;5;21;48;2;0;0;170;256m\x1b[?25l\x1b[2 qY",
       textReadOptions(1)},
  };
  for (const auto& [input, options] : inputs) {
    AnsiReader whole(options);
    whole.feed(bytesOf(input));
    const ScreenPage expected = whole.finish();
    AnsiReader byByte(options);
    for (char c : input) byByte.feed(bytesOf(std::string(1, c)));
    EXPECT_EQ(byByte.finish(), expected) << input.substr(0, 40);
    EXPECT_EQ(byByte.rows(), whole.rows());
    // Cuts start at 1 and stop short of the end, so neither piece is empty. Each cut reads the
    // input afresh from its start, and only places in the first 400 bytes are tried.
    for (std::size_t cut = 1; cut < std::min<std::size_t>(input.size(), 400); ++cut) {
      AnsiReader two(options);
      two.feed(bytesOf(input.substr(0, cut)));
      two.feed(bytesOf(input.substr(cut)));
      ASSERT_EQ(two.finish(), expected) << "cut at " << cut << ": " << input.substr(0, 40);
    }
  }
}

// The rows an input fills, and so its screens: to the last row it writes on, erases or ends a
// line on; cursor movement alone fills none. Counts are exact however large.
TEST(BldtoolAnsiReader, RowsTheInputFillsAndCountsAsLargeAsTheyCome) {
  struct Case {
    std::string input;
    long long rows;
  };
  // The count is the lowest row touched, not where the cursor ends: x on row 5, y on row 2 and z
  // on row 1 still make 5. Moving down 30 from row 1 counts for nothing until an x or an erase
  // there makes it 31.
  const std::vector<Case> cases{
      {"", 0},
      {"a", 1},
      {"a\n", 1},
      {"a\n\n", 2},
      {std::string(24, '\n'), 24},
      {std::string(24, '\n') + "x", 25},
      {"\x1b[30B", 0},
      {"\x1b[30Bx", 31},
      {"\x1b[30B\x1b[K", 31},
      {"\x1b[100000;1Hx", 100000},
      {"\x1b[999999999999999999dx", 999999999999999999},
      {"\x1b[5;1Hx\x1b[3Ay\x1b[99999999999999999999Az", 5},
      {"x\x1a\n\n\n", 1},  // nothing after the end-of-file byte
  };
  for (const Case& c : cases) {
    AnsiReader reader(ansReadOptions(1));
    reader.feed(bytesOf(c.input));
    reader.finish();
    EXPECT_EQ(reader.rows(), c.rows) << c.input;
  }
  // Rows are rounded up to whole screens of 24, and an empty input still has one.
  EXPECT_EQ(screensOf(0), 1);
  EXPECT_EQ(screensOf(24), 1);
  EXPECT_EQ(screensOf(25), 2);
  // A parameter past 99999 moves the cursor as far as it says.
  EXPECT_EQ(cellAt(readAns(bytesOf("\x1b[100000Bx"), 4167), 16, 0).code, 'x');
  // Sideways moves stop at the edges: the x lands in column 80 and wraps, the cursor goes back up
  // to row 1, and the long move left ends in column 1.
  const ScreenPage sideways = readAns(bytesOf("\x1b[100000Cx\x1b[A\x1b[1000000Dy"));
  EXPECT_EQ(cellAt(sideways, 0, 79).code, 'x');
  EXPECT_EQ(cellAt(sideways, 0, 0).code, 'y');
  // Past the rows that can be counted: refused.
  for (const char* beyond : {"\x1b[1000000000000000001d", "\x1b[1000000000000000000B\n",
                             "\x1b[99999999999999999999999B"})
    EXPECT_THROW(readAns(bytesOf(beyond)), AnsiInputError) << beyond;
}

TEST(BldtoolBin, ScreensOfWholeCells) {
  // A screen counts once it holds a whole cell: byte 3841 alone adds nothing, but 3842 bytes make
  // a second screen. An empty file counts as one.
  const std::vector<std::pair<std::size_t, long long>> cases{
      {0, 1}, {1, 1}, {3840, 1}, {3841, 1}, {3842, 2}, {7680, 2}, {3840 * 3 + 2, 4}};
  for (const auto& [bytes, screens] : cases) {
    BinReader reader;
    reader.feed(std::vector<std::uint8_t>(bytes, 'x'));
    reader.finish();
    EXPECT_EQ(reader.screens(), screens) << bytes;
  }
  // Fed in pieces, the screen kept is the same.
  std::vector<std::uint8_t> bin(3840 * 2 + 3);
  for (std::size_t i = 0; i < bin.size(); ++i) bin[i] = static_cast<std::uint8_t>(i * 7);
  // Screen 3 has just three bytes, a cell and a character without its attribute.
  for (int screen = 1; screen <= 3; ++screen) {
    BinReader pieces(screen);
    // Pieces of 1000 bytes do not line up with screens of 3840, so the first screen ends inside
    // the fourth piece.
    for (std::size_t at = 0; at < bin.size(); at += 1000)
      pieces.feed(std::span(bin).subspan(at, std::min<std::size_t>(1000, bin.size() - at)));
    EXPECT_EQ(pieces.finish(), readBin(bin, screen)) << screen;
  }
}

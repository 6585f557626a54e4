// The program forms of PAGEDATA's command line: their text, their line numbers and limits, and,
// through small models of the few statements each form uses, the screen each program puts back.
// The real interpreter runs them in tests/e2e/pagedata_forms.sh.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "converter/basic_program.h"
#include "converter/bload_program.h"
#include "converter/compact_program.h"
#include "converter/print_program.h"
#include "converter/program_lines.h"
#include "tests/support/screen_fixture.h"

using converter::Form;
using converter::ProgramOptions;
using converter::ScreenBytes;

namespace {

std::vector<std::uint8_t> dataFile(const std::string& name) {
  return testing_support::pagedataBytes(name);
}

// The name comes without its extension, which is added here. The result holds the bare image, 3840
// bytes for 24 rows of 80 cells, without the header of the file.
ScreenBytes testScreen(const std::string& name) {
  return converter::screenFromFile(dataFile(name + ".BLD"));
}

const std::vector<std::string> kTestScreens{"CODES", "ATTRS", "BLANKS", "BOX", "FORM"};

// A cell is two bytes, the character code at the even offset and its attribute at the odd one, so
// the loop steps by 2 and writes both.
ScreenBytes filled(std::uint8_t code, std::uint8_t attribute) {
  ScreenBytes screen{};
  for (std::size_t at = 0; at < screen.size(); at += 2) {
    screen[at] = code;
    screen[at + 1] = attribute;
  }
  return screen;
}

// Row and column count from 1. A cell lies at (row - 1) * 160 + (col - 1) * 2, so row 24, column
// 80 is byte 3838, the last cell. Text running past column 80 goes on in the next row; the caller
// must see that it ends by that last cell, since the offset is not checked.
void put(ScreenBytes& screen, int row, int col, std::string_view text, std::uint8_t attribute) {
  for (char c : text) {
    const auto at = static_cast<std::size_t>((row - 1) * 160 + (col - 1) * 2);
    screen[at] = static_cast<std::uint8_t>(c);
    screen[at + 1] = attribute;
    ++col;
  }
}

// Screens that bring out the edges: every value, quotes, controls next to each other, long runs,
// and random bytes.
std::vector<ScreenBytes> edgeScreens() {
  std::vector<ScreenBytes> screens;
  // A fixed seed gives the same screens on each run, so a failure reported by screen index can be
  // repeated.
  std::mt19937 rng(14);
  for (int k = 0; k < 3; ++k) {
    ScreenBytes random{};
    for (auto& byte : random) byte = static_cast<std::uint8_t>(rng());
    screens.push_back(random);
  }
  ScreenBytes sparse = filled(32, 0x17);
  for (int k = 0; k < 300; ++k) {
    const auto at = static_cast<std::size_t>(rng() % 3840);
    // One byte in four becomes a random value; the others become 'x' at an even offset or
    // attribute 0x1E at an odd one. Only one byte of a cell changes at a time, so characters and
    // colours change independently and leave broken runs in both.
    sparse[at] = static_cast<std::uint8_t>(rng() % 4 == 0 ? rng() : (at % 2 ? 0x1E : 'x'));
  }
  screens.push_back(sparse);
  ScreenBytes quotes = filled('"', 0x07);
  // The ten codes PRINT acts on and a quote fill columns 70 to 80 exactly, so the last cell of the
  // screen holds a quote in a colour of its own.
  put(quotes, 24, 70, "\a\t\n\v\f\r\x1c\x1d\x1e\x1f\"", 0x4F);
  screens.push_back(quotes);
  screens.push_back(filled(0, 0));
  // A carriage return in each cell, blinking: the print form can print none of these codes and has
  // to poke them all.
  screens.push_back(filled(13, 0x8F));
  // Blanks in colours CLS cannot give: a foreground other than white, and blinking.
  ScreenBytes coloured = filled(32, 0x1E);
  put(coloured, 12, 1, std::string(80, ' '), 0x9F);
  screens.push_back(coloured);
  return screens;
}

// ---- Line numbers and limits.

TEST(ProgramLines, NumbersLinesAndKeepsToTheLimits) {
  converter::ProgramLines lines(65500, 9);
  EXPECT_EQ(lines.room(), 249u);  // 255 less "65500 "
  lines.add("CLS");
  lines.add(std::string(lines.room(), 'x'));
  lines.addBetween("KEY OFF");
  // The line put in between took 65509 + 9 / 2 = 65513 and left the count alone: the next number
  // is still 65500 + 2 * 9 = 65518.
  EXPECT_EQ(lines.nextNumber(), 65518);
  EXPECT_EQ(lines.finish(), "65500 CLS\r\n65509 " + std::string(249, 'x') +
                                "\r\n65513 KEY OFF\r\n\x1a");

  // "10 " takes three of the 255 characters and leaves room for 252, so 253 is one too many. That
  // is a logic_error, not a ProgramRefused: the caller should have asked room() first.
  converter::ProgramLines tooLong(10, 10);
  EXPECT_THROW(tooLong.add(std::string(253, 'x')), std::logic_error);
}

TEST(ProgramLines, RefusesNumbersPast65529AndNoRoomBetween) {
  struct Case {
    int start, step, lines;
    std::string refusal;  // empty: accepted
  };
  const std::vector<Case> cases{
      {65529, 1, 1, ""},
      {65520, 3, 4, ""},  // 65520 to 65529
      {65520, 3, 5,
       "the program's lines would run from 65520 to 65532, past 65529, the highest line number; "
       "give a lower --start or a smaller --step"},
      {0, 65529, 2, ""},
      {1, 65529, 2, "the program's lines would run from 1 to 65530, past 65529, the highest line "
                    "number; give a lower --start or a smaller --step"},
  };
  for (const auto& c : cases) {
    converter::ProgramLines lines(c.start, c.step);
    // Adding stands outside the try block, so a number past the limit must not be refused here.
    // The refusal waits for finish(), when the last number is known and the message can name the
    // whole range.
    for (int k = 0; k < c.lines; ++k) lines.add("REM");
    std::string refusal;
    try {
      lines.finish();
    } catch (const converter::ProgramRefused& error) {
      refusal = error.what();
    }
    EXPECT_EQ(refusal, c.refusal) << c.start << " " << c.step << " " << c.lines;
  }
  // With a step of 1 the halfway number is 100 + 1 / 2 = 100 again, so no free number exists and
  // addBetween refuses at once.
  converter::ProgramLines stepOne(100, 1);
  stepOne.add("DATA 1");
  try {
    stepOne.addBetween("DATA 2");
    ADD_FAILURE() << "no refusal";
  } catch (const converter::ProgramRefused& error) {
    EXPECT_STREQ(error.what(),
                 "line 100 is too long for one line and needs a number between it and the next; "
                 "give a --step of 2 or more");
  }
}

// A page takes 4096 bytes, which is &H100 in segment units of 16 bytes, so page 3 lies at &HB800 +
// &H300.
TEST(ProgramLines, PageSegments) {
  EXPECT_EQ(converter::pageSegment(0), "&HB800");
  EXPECT_EQ(converter::pageSegment(3), "&HBB00");
}

// ---- The fixed lines of the data and bload forms.

std::string fixedLines(const std::string& program) {
  // Finds the first " DATA ", goes back to the line end before it and keeps everything up to and
  // including that line end. A program without DATA lines is returned whole.
  return program.substr(0, program.find(" DATA ") == std::string::npos
                               ? program.size()
                               : program.rfind("\r\n", program.find(" DATA ")) + 2);
}

// The values of all DATA lines, in order, joined by commas.
std::string dataValues(const std::string& program) {
  std::string values;
  std::istringstream lines(program);
  for (std::string line; std::getline(lines, line);) {
    const auto data = line.find(" DATA ");
    if (data == std::string::npos) continue;
    // The two sums skip the 6 characters of " DATA " and drop two carriage returns at the end:
    // these lines end in \r\r\n, and getline has taken only the \n.
    values += (values.empty() ? "" : ",") + line.substr(data + 6, line.size() - data - 8);
  }
  return values;
}

// On page 2 the forms reach the same memory in two ways: the data form pokes from offset 0 of
// segment &HBA00, while the bload form stays at &HB800 and loads at offset 2 * 4096 = 8192.
TEST(DataAndBloadForms, FixedLinesFollowTheOptions) {
  struct Case {
    ProgramOptions options;
    std::string data;   // the data form's lines before its first DATA line
    std::string bload;  // the whole bload form, end byte left out
  };
  const std::string wait =
      "LOCATE 25,1 : PRINT \"PRESS ANY KEY TO CONTINUE\";\r\n";
  const std::vector<Case> cases{
      {{},
       "10 CLS\r\n20 KEY OFF\r\n30 DEF SEG=&HB800\r\n40 FOR L=0 TO 3839 : READ A : POKE L,A : "
       "NEXT\r\n50 DEF SEG\r\n60 " + wait + "70 K$=INPUT$(1)\r\n80 STOP\r\n",
       "10 CLS\r\n20 KEY OFF\r\n30 DEF SEG=&HB800\r\n40 BLOAD \"SCRNA.BLD\",0\r\n50 DEF SEG\r\n"
       "60 " + wait + "70 K$=INPUT$(1)\r\n80 STOP\r\n"},
      {{.start = 1000, .step = 2, .page = 2},
       "1000 SCREEN ,,2,2\r\n1002 CLS\r\n1004 KEY OFF\r\n1006 DEF SEG=&HBA00\r\n1008 FOR L=0 TO "
       "3839 : READ A : POKE L,A : NEXT\r\n1010 DEF SEG\r\n1012 " + wait +
           "1014 K$=INPUT$(1)\r\n1016 STOP\r\n",
       "1000 SCREEN ,,2,2\r\n1002 CLS\r\n1004 KEY OFF\r\n1006 DEF SEG=&HB800\r\n1008 BLOAD "
       "\"SCRNA.BLD\",8192\r\n1010 DEF SEG\r\n1012 " + wait +
           "1014 K$=INPUT$(1)\r\n1016 STOP\r\n"},
      // Another page without the wait is only filled; the page shown is left alone.
      {{.start = 5, .step = 5, .page = 3, .wait = false},
       "5 DEF SEG=&HBB00\r\n10 FOR L=0 TO 3839 : READ A : POKE L,A : NEXT\r\n15 DEF SEG\r\n",
       "5 DEF SEG=&HB800\r\n10 BLOAD \"SCRNA.BLD\",12288\r\n15 DEF SEG\r\n"},
      {{.wait = false},
       "10 CLS\r\n20 KEY OFF\r\n30 DEF SEG=&HB800\r\n40 FOR L=0 TO 3839 : READ A : POKE L,A : "
       "NEXT\r\n50 DEF SEG\r\n",
       "10 CLS\r\n20 KEY OFF\r\n30 DEF SEG=&HB800\r\n40 BLOAD \"SCRNA.BLD\",0\r\n50 DEF SEG\r\n"},
  };
  const ScreenBytes screen = testScreen("BOX");
  for (const auto& c : cases) {
    const std::string data = converter::dataProgram(screen, c.options);
    EXPECT_EQ(fixedLines(data), c.data) << c.data;
    // The DATA lines hold the screen as the default program's do, however they are numbered.
    EXPECT_EQ(dataValues(data), dataValues(converter::basicProgram(screen)));
    // The bload program has no DATA lines, so its whole text can be compared, with the end byte 26
    // added.
    EXPECT_EQ(converter::bloadProgram("SCRNA.BLD", c.options), c.bload + "\x1a");
  }
}

// The border is set before anything is drawn, in every form, on any page, with or without the
// wait; without --border no form touches it.
TEST(EveryForm, SetsTheBorderFirstWhenAsked) {
  const ScreenBytes screen = testScreen("BOX");
  // The program's first line; a COLOR ,, statement must be nowhere else.
  auto firstLine = [&](const ProgramOptions& options) {
    std::string program;
    switch (options.form) {
      case Form::Data: program = converter::dataProgram(screen, options); break;
      case Form::Bload: program = converter::bloadProgram("BOX.BLD", options); break;
      case Form::Compact: program = converter::compactProgram(screen, options); break;
      case Form::Print: program = converter::printProgram(screen, options).text; break;
    }
    // find gives the first COLOR ,, in the program. Without a border there must be none; with one
    // it must come straight after the first line number and its blank.
    EXPECT_EQ(program.find("COLOR ,,"),
              options.border < 0 ? std::string::npos : program.find(' ') + 1);
    return program.substr(0, program.find("\r\n"));
  };
  // The statement may fill the line or be followed by a colon, as in the compact form, which puts
  // several statements on a line. Asking for the colon also keeps ",,4" from matching ",,40".
  auto startsWith = [](const std::string& line, const std::string& statement) {
    return line == statement || line.starts_with(statement + ":");
  };
  for (Form form : {Form::Data, Form::Bload, Form::Compact, Form::Print}) {
    // Called for the check inside it, with the border left at its default; the returned line is
    // not needed.
    firstLine({.form = form});
    const std::string page0 = firstLine({.form = form, .border = 4});
    EXPECT_TRUE(startsWith(page0, "10 COLOR ,,4")) << page0;
    const std::string page3 =
        firstLine({.form = form, .start = 7, .page = 3, .wait = false, .border = 15});
    EXPECT_TRUE(startsWith(page3, "7 COLOR ,,15")) << page3;
  }
}

TEST(DataForm, SplitLinesTakeTheNumberHalfwayAtAnyStep) {
  const ScreenBytes screen = filled(255, 255);  // every DATA line too long: all split
  const std::string program = converter::dataProgram(screen, {.start = 100, .step = 3});
  EXPECT_NE(program.find("\r\n124 DATA 255,"), std::string::npos);
  EXPECT_NE(program.find("\r\n125 DATA 255,"), std::string::npos);  // 124 + 3 / 2
  EXPECT_NE(program.find("\r\n127 DATA 255,"), std::string::npos);
  // At a step of 1 the second half would get the number of the first.
  EXPECT_THROW(converter::dataProgram(screen, {.step = 1}), converter::ProgramRefused);
  // Without a split, a step of 1 is fine.
  EXPECT_NO_THROW(converter::dataProgram(filled(32, 7), {.step = 1}));
}

TEST(BloadForm, TakesOnlyAnImageTheInterpreterLoadsWhole) {
  using console::ErrorCode;
  // The file is a 7-byte header, then 3840 image bytes, so 3847 bytes are enough and what follows
  // may be absent. In the header, byte 0 is the kind, bytes 3 and 4 the offset and bytes 5 and 6
  // the length, low byte first: 3840 is 0 and 15.
  std::vector<std::uint8_t> image = dataFile("BOX.BLD");
  struct Case {
    std::string what;
    std::vector<std::uint8_t> file;
    std::optional<ErrorCode> refusal;
  };
  // Changes one byte in a copy, so each case differs from the accepted file in one place. Setting
  // byte 5 to 1 turns the length 0x0F00 into 0x0F01, 3841; setting byte 6 to 0x10 makes it 0x1000,
  // 4096.
  auto changed = [&](std::size_t at, std::uint8_t value) {
    auto file = image;
    file[at] = value;
    return file;
  };
  // The cuts sit on both sides of each boundary. At 3847 bytes the image is whole, at 3846 one
  // byte is missing and the input runs out; at 7 bytes the header can still be read, at 6 it
  // cannot, which counts as the wrong kind of file.
  const std::vector<Case> cases{
      {"a saved screen", image, std::nullopt},
      {"no end byte or filler", {image.begin(), image.begin() + 3847}, std::nullopt},
      {"another page's offset", changed(4, 0x10), std::nullopt},
      {"kind byte not 253", changed(0, 254), ErrorCode::BadFileMode},
      {"length 3841", changed(5, 0x01), ErrorCode::BadFileMode},
      {"length 4096", changed(6, 0x10), ErrorCode::BadFileMode},
      {"image cut short", {image.begin(), image.begin() + 3846}, ErrorCode::InputPastEnd},
      {"header only", {image.begin(), image.begin() + 7}, ErrorCode::InputPastEnd},
      {"header cut short", {image.begin(), image.begin() + 6}, ErrorCode::BadFileMode},
      {"empty", {}, ErrorCode::BadFileMode},
  };
  for (const auto& c : cases) EXPECT_EQ(converter::bloadRefusal(c.file), c.refusal) << c.what;
}

// ---- The compact form, through a model of its decoding lines.

// The DATA strings of a compact program, in order.
std::string dataStrings(const std::string& program) {
  std::string joined;
  std::istringstream lines(program);
  for (std::string line; std::getline(lines, line);) {
    const auto data = line.find(" DATA \"");
    if (data == std::string::npos) continue;
    EXPECT_EQ(line.substr(line.size() - 2), "\"\r") << line;
    // Skips the 7 characters of ' DATA "' and drops the closing quote and one carriage return.
    // These lines end in \r\n, unlike those of the data form, so the sum differs from the one in
    // dataValues.
    joined += line.substr(data + 7, line.size() - data - 9);
  }
  return joined;
}

// What the program's decoding lines poke, written from their text: L walks the even bytes, then
// the odd ones; each token pokes one value or copies N from D bytes back.
ScreenBytes decodeCompact(const std::string& tokens) {
  ScreenBytes memory{};
  int L = 0;
  std::size_t i = 0;
  // L runs 0, 2, ... 3838, then 1, 3, ... 3839. The step after 3839 gives 3841, which ends the
  // loop.
  while (L < 3841) {
    if (i >= tokens.size()) {
      ADD_FAILURE() << "the tokens end at byte " << L;
      break;
    }
    const int C = static_cast<unsigned char>(tokens[i++]);
    int N = 1, D = 0, V = C;
    if (C > 122) {
      // The second character carries a number from 0 upward, written as 35 plus the number.
      // Starting at 35 keeps the quote, 34, out of the DATA string.
      const int J = static_cast<unsigned char>(tokens[i++]) - 35;
      // One character reaches only 0 to 91, so '|' adds 92 to go on from there.
      V = J + (C == 124 ? 92 : 0);
      // Turns the index into a byte, using the old V in both tests. Indexes 0 to 31 are the
      // control codes, 32 becomes 34, the quote, and 33 becomes 33 + 2 + 88 = 123; from there they
      // run on to 165 for 255. The codes skipped are the ones that stand for themselves.
      V = V + (V > 31 ? 2 : 0) + (V > 32 ? 88 : 0);
      if (C > 124) {
        // A copy of one would save nothing, so the count starts at 2 and reaches 91 + 2 = 93. The
        // distance is 2, the byte before in the same stream, or 160, the same column one row up.
        N = J + 2;
        D = C == 126 ? 160 : 2;
      }
    }
    for (int k = 0; k < N; ++k) {
      // Each step of a copy reads memory again, so a copy may overlap what it writes: at distance
      // 2 it repeats the last value N times.
      if (D) {
        // L % 2 is the first byte of the current stream, 0 or 1. A source below it would come from
        // the other stream or from before the screen.
        EXPECT_GE(L - D, L % 2) << "a copy from before its stream, at byte " << L;
        V = memory[static_cast<std::size_t>(L - D)];
      }
      // A copy that is too long would go on after byte 3839, when L is 3841. The model stops there
      // so that it does not write outside its own array.
      EXPECT_LT(L, 3840) << "poked past the screen";
      if (L >= 3840) return memory;
      memory[static_cast<std::size_t>(L)] = static_cast<std::uint8_t>(V);
      L = L == 3838 ? 1 : L + 2;
    }
  }
  EXPECT_EQ(i, tokens.size()) << "tokens left over";
  return memory;
}

TEST(CompactForm, ProgramPutsBackEveryScreen) {
  std::vector<ScreenBytes> screens = edgeScreens();
  for (const auto& name : kTestScreens) screens.push_back(testScreen(name));
  for (std::size_t k = 0; k < screens.size(); ++k) {
    // High line numbers make the DATA lines shortest.
    const std::string program =
        converter::compactProgram(screens[k], {.start = 60000, .step = 100});
    const std::string tokens = dataStrings(program);
    // The tokens stand in quoted strings of an ASCII program, so a quote would end the string
    // early and a control code could break the line.
    EXPECT_TRUE(std::all_of(tokens.begin(), tokens.end(),
                            [](char c) { return c >= 32 && c <= 126 && c != '"'; }))
        << "screen " << k;
    EXPECT_EQ(decodeCompact(tokens), screens[k]) << "screen " << k;
  }
}

TEST(CompactForm, DecodingLinesAndWhereTheyPointTo) {
  const std::string program =
      converter::compactProgram(filled(32, 0x17), {.start = 100, .step = 5, .page = 1});
  // Six lines precede the data, so RESTORE names 100 + 6 * 5 = 130. In BASIC a true comparison is
  // -1, which explains the signs: at L=3838 the next L is 3838 + 2 - 3839 = 1, and for C=126 the
  // distance is 2 + 158 = 160.
  const std::string decoding =
      "100 SCREEN ,,1,1:CLS:KEY OFF:DEF SEG=&HB900:RESTORE 130:L=0:I=1:A$=\"\"\r\n"
      "105 IF I>LEN(A$) THEN READ A$:I=1\r\n"
      "110 C=ASC(MID$(A$,I,1)):I=I+1:N=1:D=0:V=C:IF C>122 THEN J=ASC(MID$(A$,I,1))-35:I=I+1:"
      "V=J-92*(C=124):V=V-2*(V>31)-88*(V>32):IF C>124 THEN N=J+2:D=2-158*(C=126)\r\n"
      "115 FOR K=1 TO N:IF D THEN V=PEEK(L-D)\r\n"
      "120 POKE L,V:L=L+2+3839*(L=3838):NEXT:IF L<3841 THEN 105\r\n"
      "125 DEF SEG:LOCATE 25,1 : PRINT \"PRESS ANY KEY TO CONTINUE\";:K$=INPUT$(1):STOP\r\n"
      "130 DATA \"";
  EXPECT_EQ(program.substr(0, decoding.size()), decoding);
  // Each stream: its value, then 1919 more in 21 copies of at most 93.
  const std::string tokens = dataStrings(program);
  // 1919 values in copies of at most 93 need 21 copies of two characters, 42 in all. The blank is
  // one character and the attribute, 23, takes two, so the second stream starts at position 43.
  EXPECT_EQ(tokens.size(), 1u + 42 + 2 + 42) << tokens;
  EXPECT_EQ(tokens.substr(0, 1), " ");
  EXPECT_EQ(tokens.substr(43, 2), "{:");  // 23 is escaped: index 23, X = 35 + 23
  EXPECT_EQ(program.substr(program.size() - 4), "\"\r\n\x1a");

  // Without the wait, page 2 is filled without being shown or cleared: the first line has no
  // SCREEN, CLS or KEY OFF, and the line before the data only resets the segment.
  const std::string noWait =
      converter::compactProgram(filled(32, 0x17), {.start = 10, .step = 10, .page = 2,
                                                   .wait = false});
  EXPECT_EQ(noWait.substr(0, noWait.find("\r\n")),
            "10 DEF SEG=&HBA00:RESTORE 70:L=0:I=1:A$=\"\"");
  EXPECT_NE(noWait.find("\r\n60 DEF SEG\r\n70 DATA \""), std::string::npos);
}

TEST(CompactForm, IsSmallerThanTheDataForm) {
  for (const auto& name : kTestScreens) {
    const ScreenBytes screen = testScreen(name);
    const std::size_t compact = converter::compactProgram(screen, {}).size();
    EXPECT_LT(compact * 3, converter::basicProgram(screen).size()) << name;
  }
  EXPECT_LT(converter::compactProgram(testScreen("BOX"), {}).size(), 1024u);
}

// ---- The print form, through a model of the statements it writes.

// Splits at the separator where it stands outside a string.
std::vector<std::string> splitOutsideQuotes(const std::string& text, std::string_view separator) {
  std::vector<std::string> parts;
  std::string part;
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '"') quoted = !quoted;
    if (!quoted && text.compare(i, separator.size(), separator) == 0) {
      parts.push_back(part);
      part.clear();
      // The loop adds one more, which brings i just past the separator.
      i += separator.size() - 1;
      continue;
    }
    part += text[i];
  }
  parts.push_back(part);
  return parts;
}

// The text pages after a run of the program's statements, as the interpreter acts on them; a
// statement it does not know, a printed code that PRINT would act on, or a scroll is a failure.
struct PrintModel {
  // Four pages of 4096 bytes, starting where segment &HB800 does.
  std::array<std::uint8_t, 16384> memory{};
  // PRINT and CLS go to the active page, POKE to the page of the last DEF SEG; the two are kept
  // apart because the program sets them separately. -1 means that no text page is selected.
  int active = 0, segmentPage = -1, row = 1, col = 1;
  std::uint8_t attribute = 7;
  int clearedIn = -1;  // the attribute the first CLS filled the page with

  // stoi stops at the first character that is no digit, and the callers rely on it: "12 " or "34)"
  // or "14,1" can be passed without cutting off the rest.
  static int number(const std::string& text) { return std::stoi(text); }

  void print(std::uint8_t code) {
    ASSERT_TRUE(converter::printsAsGlyph(code)) << "printed code " << int(code);
    // Row 25 is allowed for the key prompt. It lies behind the 3840 bytes that page() returns, so
    // the prompt does not disturb the comparison.
    ASSERT_LE(row, 25) << "printed past the page";
    const auto at = static_cast<std::size_t>(active * 4096 + (row - 1) * 160 + (col - 1) * 2);
    memory[at] = code;
    memory[at + 1] = attribute;
    if (++col > 80) {
      col = 1;
      ++row;
      // Printing in column 80 of row 24 moves the cursor to row 25 and fails here. This is why the
      // last cell of a screen has to be poked.
      ASSERT_LE(row, 24) << "the page scrolled";
    }
  }

  void printItems(const std::string& items) {
    // Without the last semicolon PRINT would end the line and move the cursor.
    ASSERT_EQ(items.back(), ';') << items;
    for (const std::string& item : splitOutsideQuotes(items.substr(0, items.size() - 1), ";")) {
      if (item.front() == '"') {
        ASSERT_EQ(item.back(), '"');
        for (char c : item.substr(1, item.size() - 2)) print(static_cast<std::uint8_t>(c));
      } else if (item.starts_with("CHR$(")) {
        print(static_cast<std::uint8_t>(number(item.substr(5))));
      } else if (item.starts_with("SPACE$(")) {
        for (int k = number(item.substr(7)); k > 0; --k) print(32);
      } else if (item.starts_with("STRING$(")) {
        const auto comma = item.find(',');
        const std::string what = item.substr(comma + 1, item.size() - comma - 2);
        // The character is either a string, "=" with its quotes, or a code such as 205. The
        // closing bracket has already been cut off.
        const auto code = static_cast<std::uint8_t>(what.front() == '"' ? what[1] : number(what));
        for (int k = number(item.substr(8)); k > 0; --k) print(code);
      } else {
        FAIL() << "item " << item;
      }
    }
  }

  void run(const std::string& statement) {
    if (statement == "KEY OFF" || statement == "K$=INPUT$(1)" || statement == "STOP") return;
    if (statement == "CLS") {
      // The interpreter clears in the current background, with a white foreground.
      const auto fill = static_cast<std::uint8_t>((attribute & 0x70) | 0x07);
      if (clearedIn < 0) clearedIn = fill;
      for (int k = 0; k < 2000; ++k) {
        memory[static_cast<std::size_t>(active * 4096 + 2 * k)] = 32;
        memory[static_cast<std::size_t>(active * 4096 + 2 * k + 1)] = fill;
      }
    } else if (statement.starts_with("SCREEN ,,")) {
      // Of the two page numbers the first is the active page, where output goes; the page shown
      // does not matter to the model.
      active = number(statement.substr(9));
    } else if (statement.starts_with("COLOR ")) {
      const int foreground = number(statement.substr(6));
      const int background = number(statement.substr(statement.find(',') + 1));
      // Bit 4 of the foreground is blinking and moves to bit 7; the background goes to bits 4 to
      // 6. COLOR 31,1 gives 15 + 128 + 16 = 0x9F.
      attribute = static_cast<std::uint8_t>((foreground & 15) | (foreground & 16) << 3 |
                                            background << 4);
    } else if (statement.starts_with("LOCATE ")) {
      row = number(statement.substr(7));
      col = number(statement.substr(statement.find(',') + 1));
    } else if (statement.starts_with("PRINT ")) {
      printItems(statement.substr(6));
    } else if (statement.starts_with("DEF SEG=&HB")) {
      // The digit after &HB gives the page: 8 is page 0 and A is page 2.
      segmentPage = std::stoi(statement.substr(11, 1), nullptr, 16) - 8;
    } else if (statement == "DEF SEG") {
      segmentPage = -1;
    } else if (statement.starts_with("POKE ")) {
      ASSERT_GE(segmentPage, 0) << "POKE outside the text memory";
      const auto at = static_cast<std::size_t>(segmentPage * 4096 + number(statement.substr(5)));
      memory[at] = static_cast<std::uint8_t>(number(statement.substr(statement.find(',') + 1)));
    } else {
      FAIL() << "statement " << statement;
    }
  }

  void runProgram(const std::string& program) {
    ASSERT_EQ(program.back(), '\x1a');
    std::istringstream lines(program.substr(0, program.size() - 1));
    for (std::string line; std::getline(lines, line);) {
      ASSERT_EQ(line.back(), '\r');
      // The limit holds for the line without its line end, so the carriage return is taken off.
      ASSERT_LE(line.size() - 1, converter::kMaxProgramLine);
      const std::string body = line.substr(line.find(' ') + 1, line.size() - line.find(' ') - 2);
      for (const std::string& statement : splitOutsideQuotes(body, " : ")) {
        run(statement);
        // A failed ASSERT leaves only the function it stands in. Without this check the model
        // would go on from a wrong state and bury the first failure under later ones.
        if (testing::Test::HasFatalFailure()) return;
      }
    }
  }

  ScreenBytes page(int number) const {
    ScreenBytes screen{};
    std::copy_n(memory.begin() + number * 4096, screen.size(), screen.begin());
    return screen;
  }
};

TEST(PrintForm, ProgramPutsBackEveryScreenAndPokesWhatPrintCannot) {
  std::vector<ScreenBytes> screens = edgeScreens();
  for (const auto& name : kTestScreens) screens.push_back(testScreen(name));
  const std::vector<ProgramOptions> optionsList{
      {}, {.start = 60000, .step = 1, .page = 2, .wait = false}};
  for (std::size_t k = 0; k < screens.size(); ++k) {
    for (const auto& options : optionsList) {
      const auto program = converter::printProgram(screens[k], options);
      PrintModel model;
      model.runProgram(program.text);
      EXPECT_EQ(model.page(options.page), screens[k]) << "screen " << k;
      // Every code PRINT acts on, and the last cell unless the clearing left it right.
      std::vector<converter::CellPlace> expected;
      for (int cell = 0; cell < 1919; ++cell)
        if (!converter::printsAsGlyph(screens[k][static_cast<std::size_t>(2 * cell)]))
          expected.push_back({cell / 80 + 1, cell % 80 + 1});
      // The last cell is right without a poke only if it is a blank in the colour CLS left. If the
      // program has no CLS, clearedIn is still -1 and the cell is always expected.
      if (screens[k][3838] != 32 || screens[k][3839] != model.clearedIn)
        expected.push_back({24, 80});
      EXPECT_EQ(program.poked, expected) << "screen " << k;
    }
  }
}

TEST(PrintForm, ListingOfASmallScreen) {
  ScreenBytes screen = filled(32, 0x17);
  put(screen, 1, 1, "HI \"YOU\"", 0x1E);
  // Columns 9 to 11 stay blank in the cleared colour, so the program skips them with a second
  // LOCATE. The run of 25 becomes STRING$.
  put(screen, 1, 12, "=========================", 0x1E);
  // CLS has already given the cell its attribute, so one POKE of the code is enough, at 160 + 4 *
  // 2 = 168.
  put(screen, 2, 5, "\a", 0x17);     // in the cleared colour: poked only
  // The carriage return is first printed as a blank, which sets attribute 0x9F; the code 13 is
  // then poked over it at 2 * 160 + 8 = 328.
  put(screen, 3, 1, "\xc9\xcd\xcd\xbb\r", 0x9F);  // a blinking box corner and a CR in its colour
  put(screen, 4, 1, "NAME   AGE", 0x17);  // a short gap in the cleared colour is printed along
  // The last cell already has attribute 0x17 from CLS, so only its character, 88, is poked at
  // 3838.
  put(screen, 24, 80, "X", 0x17);
  const auto program = converter::printProgram(screen, {});
  EXPECT_EQ(program.text,
            "10 KEY OFF\r\n"
            "20 COLOR 7,1 : CLS\r\n"
            "30 LOCATE 1,1 : COLOR 14,1 : PRINT \"HI \";CHR$(34);\"YOU\";CHR$(34); : "
            "LOCATE 1,12 : PRINT STRING$(25,\"=\");\r\n"
            "40 LOCATE 3,1 : COLOR 31,1 : PRINT CHR$(201);STRING$(2,205);CHR$(187);\" \";\r\n"
            "50 LOCATE 4,1 : COLOR 7,1 : PRINT \"NAME   AGE\";\r\n"
            "60 DEF SEG=&HB800\r\n"
            "70 POKE 168,7 : POKE 328,13 : POKE 3838,88\r\n"
            "80 DEF SEG\r\n"
            "90 COLOR 7,0\r\n"
            "100 LOCATE 25,1 : PRINT \"PRESS ANY KEY TO CONTINUE\";\r\n"
            "110 K$=INPUT$(1)\r\n"
            "120 STOP\r\n\x1a");
  EXPECT_EQ(program.poked,
            (std::vector<converter::CellPlace>{{2, 5}, {3, 5}, {24, 80}}));
}

TEST(PrintForm, CodesActedOnAndCellNames) {
  std::string acted;
  for (int code = 0; code < 256; ++code)
    if (!converter::printsAsGlyph(static_cast<std::uint8_t>(code)))
      acted += std::to_string(code) + " ";
  EXPECT_EQ(acted, "7 9 10 11 12 13 28 29 30 31 ");

  struct Case {
    std::vector<converter::CellPlace> cells;
    std::string text;
  };
  const std::vector<Case> cases{
      {{}, ""},
      {{{24, 80}}, "(24,80)"},
      {{{1, 8}, {1, 10}, {1, 11}, {1, 12}, {2, 1}, {24, 80}}, "(1,8) (1,10-12) (2,1) (24,80)"},
      {{{1, 80}, {2, 1}}, "(1,80) (2,1)"},  // a new row starts a new group
  };
  // Columns that follow each other in a row are joined, so 10, 11 and 12 become 10-12, while the
  // gap at column 9 keeps (1,8) apart.
  for (const auto& c : cases) EXPECT_EQ(converter::describeCells(c.cells), c.text);
}

}  // namespace

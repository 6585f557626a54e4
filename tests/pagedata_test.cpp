/*
 * Checks the conversion of a saved screen into a BASIC program, first as plain functions from
 * bytes to text and then as a whole run that asks for a name, reads the .BLD file and writes the
 * .BAS file. The runs take place in a temporary folder, on a headless console whose cells and
 * cursor can be read back, or on the plain platform, which reads a byte stream and writes lines.
 * Keys or input have to be supplied before the run starts, since it reads them until it has a
 * name. Afterwards the tests compare the result, the failure text, what was shown and the files
 * left in the folder.
 */
#include "converter/pagedata.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numeric>
#include <string>
#include <vector>

#include "converter/basic_program.h"
#include "platform/plain/plain_platform.h"
#include "tests/support/console_fixture.h"
#include "tests/support/screen_fixture.h"
#include "tests/support/temp_dir.h"

using converter::basicProgram;
using converter::runPagedata;
using converter::screenFromFile;
using platform::FileStep;
using testing_support::ConsoleRig;
using testing_support::TempDir;

namespace {

std::vector<std::uint8_t> dataFile(const std::string& name) {
  return testing_support::pagedataBytes(name);
}

std::string asText(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

std::vector<std::uint8_t> bytesOf(std::string_view text) { return {text.begin(), text.end()}; }

// ---- The program text.

TEST(PagedataProgram, MatchesTheGoldenPrograms) {
  // The golden programs are the ones the interpreter round trip runs (tests/e2e).
  for (const char* name : {"CODES", "ATTRS", "BLANKS", "BOX", "FORM"}) {
    auto screen = screenFromFile(dataFile(std::string(name) + ".BLD"));
    EXPECT_EQ(basicProgram(screen), asText(dataFile(std::string(name) + ".BAS"))) << name;
  }
}

// 3840 values at 80 to a line make 48 lines, numbered 90 to 560, two for each row of the screen. A
// line takes 239 characters of values and at most 9 before them, so none is split.
TEST(PagedataProgram, BlankPageGivesFixedLinesAnd48DataLines) {
  converter::ScreenBytes screen{};
  for (std::size_t i = 0; i < screen.size(); i += 2) {
    screen[i] = 32;
    screen[i + 1] = 15;
  }
  std::string values = "32,15";
  for (int k = 1; k < 40; ++k) values += ",32,15";
  std::string expected =
      "10 CLS\r\n20 KEY OFF\r\n30 DEF SEG=&HB800\r\n"
      "40 FOR L=0 TO 3839 : READ A : POKE L,A : NEXT\r\n50 DEF SEG\r\n"
      "60 LOCATE 25,1 : PRINT \"PRESS ANY KEY TO CONTINUE\";\r\n70 K$=INPUT$(1)\r\n80 STOP\r\n";
  for (int n = 90; n <= 560; n += 10) expected += std::to_string(n) + " DATA " + values + "\r\r\n";
  expected += '\x1a';
  EXPECT_EQ(basicProgram(screen), expected);
}

TEST(PagedataProgram, DataLineLongerThan255IsSplitInTwo) {
  // 80 one-digit values give 167 characters after "90 DATA "; each value of three digits
  // instead adds two, each of two digits one.
  auto values = [](int threeDigit, int twoDigit) {
    std::vector<std::uint8_t> v(80, 1);
    for (int i = 0; i < threeDigit; ++i) v[static_cast<std::size_t>(i)] = 200;
    for (int i = 0; i < twoDigit; ++i) v[static_cast<std::size_t>(threeDigit + i)] = 20;
    return v;
  };
  auto join = [](std::span<const std::uint8_t> v) {
    std::string s;
    for (auto x : v) s += (s.empty() ? "" : ",") + std::to_string(x);
    return s;
  };
  auto dataLines = [](int number, std::span<const std::uint8_t> v) {
    converter::ProgramLines lines(number, 10);
    converter::addDataLine(lines, v);
    return lines.text();
  };
  // 80 digits, 79 commas and the 8 characters of "90 DATA " make 167; 44 values of three digits
  // add 88, which gives 255.
  const auto fits = values(44, 0);  // exactly 255 characters
  const auto over = values(44, 1);  // 256
  const auto widest = std::vector<std::uint8_t>(80, 255);
  EXPECT_EQ(dataLines(90, fits), "90 DATA " + join(fits) + "\r\r\n");
  EXPECT_EQ(("90 DATA " + join(fits)).size(), 255u);
  // The split is by count, 40 values in each line, not by length.
  EXPECT_EQ(dataLines(90, over), "90 DATA " + join(std::span(over).first(40)) + "\r\r\n" +
                                     "95 DATA " + join(std::span(over).subspan(40)) + "\r\r\n");
  // One more digit in the line number moves the limit by one.
  EXPECT_EQ(dataLines(100, fits), "100 DATA " + join(std::span(fits).first(40)) + "\r\r\n" +
                                      "105 DATA " + join(std::span(fits).subspan(40)) + "\r\r\n");
  // All 80 values are equal, so the first 40 can stand for the second half as well.
  EXPECT_EQ(dataLines(560, widest), "560 DATA " + join(std::span(widest).first(40)) + "\r\r\n" +
                                        "565 DATA " + join(std::span(widest).first(40)) + "\r\r\n");
}

TEST(PagedataProgram, ScreenIsRecords8To3847WithZerosPastTheEnd) {
  std::vector<std::uint8_t> file(5000);
  // The values wrap at 256, so byte n of the file holds n mod 256 and shows which byte ended up
  // where.
  std::iota(file.begin(), file.end(), std::uint8_t{0});  // header bytes not 253: not looked at
  auto screen = screenFromFile(file);
  // Records count from 1, so record 8 is byte 7, the first after the header.
  EXPECT_EQ(screen.front(), 7);
  EXPECT_EQ(screen.back(), static_cast<std::uint8_t>(3846));
  auto shortScreen = screenFromFile(std::span(file).first(100));
  // Of 100 bytes 7 are header, which leaves 93 for the image: bytes 0 to 92 are copied and the
  // rest are zero.
  EXPECT_EQ(shortScreen[92], 99);
  EXPECT_EQ(shortScreen[93], 0);
  EXPECT_EQ(std::count(shortScreen.begin() + 93, shortScreen.end(), 0), 3840 - 93);
  auto none = screenFromFile({});
  EXPECT_EQ(std::count(none.begin(), none.end(), 0), 3840);
}

// ---- The program run on the headless console.

struct PagedataRig : ConsoleRig {
  PagedataRig() { dir.write("BOX.BLD", dataFile("BOX.BLD")); }
  // The keys are queued before the program starts; it takes them from the platform when it asks
  // for the name. The return value is the program's result and failure keeps the text meant for
  // standard error.
  int run(std::string_view typed) {
    platform.type(typed);
    return runPagedata(con, &failure);
  }
  std::string failure;
};

TEST(PagedataRun, ExplanationScreenAndPrompt) {
  PagedataRig rig;
  // No keys were typed, so the script ends as soon as the program asks for one. The screen can
  // then be examined as it stands at the prompt.
  EXPECT_THROW(runPagedata(rig.con), platform::ScriptEnded);  // waits at the prompt
  struct Row {
    int row;
    std::string text;
    int attribute;
  };
  const std::vector<Row> rows{
      {1, "PAGEDATA FILE CONVERTER:", 0x1E},
      {3, "THIS PROGRAM WILL CONVERT `BLD' FILES CREATED WITH THE VIDPAD PROGRAM TO", 0x1F},
      {4, "A BASIC PROGRAM WHICH WILL DISPLAY THE FILE.", 0x1F},
      {6, "THE CONTENTS OF THE FILE IS CONVERTED TO DATA STATEMENTS.", 0x1F},
      {8, "THE RESULTING BASIC PROGRAM IS STORED IN ASCII FORMAT.", 0x1F},
      {10, "YOU MAY THEN MODIFY THE BASIC PROGRAM OR MERGE IT INTO YOUR OWN PROGRAMS.", 0x1F},
      {12, "THIS PROGRAM ASSUMES THAT THE FILENAME EXTENSION IS .BLD", 0x1C},
      {15, "ENTER THE FILENAME TO CONVERT (NO FILE EXTENSION):", 0x1F},
  };
  for (int r = 1; r <= 25; ++r) {
    const Row* want = nullptr;
    for (const auto& row : rows)
      if (row.row == r) want = &row;
    // Rows not listed must be empty, so stray text on them is found too.
    EXPECT_EQ(rig.rowText(0, r), want ? want->text : "") << "row " << r;
    for (int c = 1; c <= 80; ++c) {
      const bool inText = want && c <= static_cast<int>(want->text.size());
      // A text's colour must end with the text; the rest of its row keeps 0x1F.
      ASSERT_EQ(rig.attrAt(0, r, c), inText ? want->attribute : 0x1F) << r << "," << c;
    }
  }
  EXPECT_EQ(rig.rowText(0, 3).size(), 72u);
  EXPECT_EQ(rig.charAt(0, 3, 27), 96);
  EXPECT_EQ(rig.charAt(0, 25, 1), 0);  // the cleared page's row 25
  // One more than the 50 characters compared on row 15, so the cursor waits in column 52.
  EXPECT_EQ(converter::kPrompt.size(), 51u);
  const auto& frame = rig.platform.lastFrame();
  EXPECT_TRUE(frame.cursorShown);
  EXPECT_EQ(frame.cursorRow, 15);
  EXPECT_EQ(frame.cursorCol, 52);
}

TEST(PagedataRun, ConvertsAndEndsWithStop) {
  PagedataRig rig;
  // The old file is longer than the new program, so bytes left over from it would show in the
  // comparison.
  rig.dir.write("BOX.BAS", std::vector<std::uint8_t>(20000, 'x'));  // replaced, not appended to
  EXPECT_EQ(rig.run("BOX\r"), 0);
  EXPECT_EQ(rig.dir.read("BOX.BAS"), dataFile("BOX.BAS"));
  EXPECT_EQ(rig.rowText(0, 15), std::string(converter::kPrompt) + "BOX");
  EXPECT_EQ(rig.rowText(0, 1), "PAGEDATA FILE CONVERTER:");  // nothing scrolled
  EXPECT_EQ(rig.rowText(0, 23), " 3847");
  EXPECT_EQ(rig.rowText(0, 24), "STOP");
  EXPECT_EQ(rig.attrAt(0, 23, 2), 0x1F);
  // Nothing but the two files may remain, so a working file left behind by the writing would be
  // found here.
  EXPECT_EQ(rig.dir.names(), (std::vector<std::string>{"BOX.BAS", "BOX.BLD"}));
}

TEST(PagedataRun, CountShowsEachRecordOnRow23) {
  ConsoleRig rig;
  rig.con.setColours(15, 1);
  converter::showCount(rig.con, 3847);
  converter::showCount(rig.con, 8);
  // A number is shown with a blank before and after it. " 8 " replaces the first three characters
  // of " 3847", and the 4 and 7 remain.
  EXPECT_EQ(rig.rowText(0, 23), " 8 47");  // each showing overwrites from column 1
  EXPECT_EQ(rig.con.outputRow(), 24);
  EXPECT_EQ(rig.con.outputCol(), 1);
}

TEST(PagedataRun, NamesAreLookedUpLikeTheDesignersFiles) {
  PagedataRig rig;
  EXPECT_EQ(rig.run("box\r"), 0);  // any case
  // The input is found in any case, but the program gets the name as it was typed.
  EXPECT_EQ(rig.dir.read("box.BAS"), dataFile("BOX.BAS"));
  PagedataRig inFolder;
  std::filesystem::create_directory(inFolder.dir.file("SUB"));
  inFolder.dir.write("SUB/Box.bld", dataFile("BOX.BLD"));
  EXPECT_EQ(inFolder.run("SUB/BOX\r"), 0);  // a folder in the name is a path
  EXPECT_EQ(inFolder.dir.read("SUB/BOX.BAS"), dataFile("BOX.BAS"));
}

TEST(PagedataRun, RedoFromStartThenConverts) {
  PagedataRig rig;
  // The comma makes two items where one is asked for, so the line is refused and the prompt comes
  // again below it. The second line typed then answers it.
  EXPECT_EQ(rig.run("BOX,A\rBOX\r"), 0);
  EXPECT_EQ(rig.rowText(0, 16), "?Redo from start");
  EXPECT_EQ(rig.rowText(0, 17), std::string(converter::kPrompt) + "BOX");
  EXPECT_TRUE(rig.dir.exists("BOX.BAS"));
}

TEST(PagedataRun, BadNamesEndWithTheMessageAndWriteNothing) {
  struct Case {
    std::string typed;
    std::string report;  // on the screen
    std::string reason = {};  // what the system said, added on standard error
  };
  const std::vector<Case> cases{
      {"NOPE", "File not found: NOPE.BLD"},
      {"TOOLONGNAME", "Bad file name: TOOLONGNAME.BLD", "more than 8 characters before the dot"},
      {"", "Bad file name: .BLD", "nothing before the dot"},
      {"    ", "Bad file name: .BLD", "nothing before the dot"},
      {"A\"B", "Bad file name: A\"B.BLD", "'\"' in it"},
      {"\"A,B\"", "Bad file name: A,B.BLD", "',' in it"},
      {"FOLDER", "Bad file name: FOLDER.BLD", "Is a directory"},  // where the file should be
      {"SUB/", "Bad file name: SUB/.BLD", "nothing before the dot"},
  };
  for (const auto& c : cases) {
    PagedataRig rig;
    // Exists in each case, so that the case FOLDER finds a folder where it expects a file.
    std::filesystem::create_directory(rig.dir.file("FOLDER.BLD"));
    EXPECT_EQ(rig.run(c.typed + "\r"), 1) << c.typed;
    // The reason is added in brackets to the failure text only; the screen, checked next, shows
    // the report alone.
    EXPECT_EQ(rig.failure, c.reason.empty() ? c.report : c.report + " (" + c.reason + ")");
    EXPECT_EQ(rig.rowText(0, 16), c.report);  // on the row below the name
    EXPECT_EQ(rig.rowText(0, 23), "");        // no count
    EXPECT_EQ(rig.dir.names(), (std::vector<std::string>{"BOX.BLD", "FOLDER.BLD"})) << c.typed;
  }
}

TEST(PagedataRun, FileFailuresLeaveAnOldProgramWhole) {
  struct Case {
    FileStep step;
    int err;
    std::string report;
  };
  const std::vector<Case> cases{
      {FileStep::Read, EIO, "Disk Media Error: BOX.BLD (Input/output error)"},
      {FileStep::Write, ENOSPC, "Disk full: BOX.BAS"},
      {FileStep::Open, EROFS, "Disk Write Protect: BOX.BAS (Read-only file system)"},
      {FileStep::Rename, EACCES, "Disk Write Protect: BOX.BAS (Permission denied)"},
  };
  const std::vector<std::uint8_t> old = bytesOf("10 PRINT \"OLD\"\r\n\x1a");
  for (const auto& c : cases) {
    PagedataRig rig;
    rig.dir.write("BOX.BAS", old);
    // Returns an error number to make a step fail, or 0 to let it go ahead.
    rig.platform.fileStore().faultHook = [&](FileStep step, const std::string& name) {
      // Opening the input is let through so the write steps are reached.
      return step == c.step && (step != FileStep::Open || name == "BOX.BAS") ? c.err : 0;
    };
    EXPECT_EQ(rig.run("BOX\r"), 1) << c.report;
    EXPECT_EQ(rig.failure, c.report);
    // Even when the rename fails, the last of these steps, the old program must still be there
    // byte for byte.
    EXPECT_EQ(rig.dir.read("BOX.BAS"), old) << c.report;
    EXPECT_EQ(rig.dir.names(), (std::vector<std::string>{"BOX.BAS", "BOX.BLD"})) << c.report;
  }
}

TEST(PagedataRun, OutputFolderInTheWayIsRefused) {
  PagedataRig rig;
  std::filesystem::create_directory(rig.dir.file("BOX.BAS"));
  EXPECT_EQ(rig.run("BOX\r"), 1);
  EXPECT_EQ(rig.failure, "Bad file name: BOX.BAS (Is a directory)");
  // The input has been read and counted by now, so the message stands below row 23 and not under
  // the name as for a bad input name.
  EXPECT_EQ(rig.rowText(0, 24), "Bad file name: BOX.BAS");  // below the count
  EXPECT_TRUE(std::filesystem::is_directory(rig.dir.file("BOX.BAS")));
}

// The program is never written over the screen it is made from, through a link or a hard link.
TEST(PagedataRun, TheProgramNeverReplacesItsOwnScreen) {
  // Two ways to give one file two names. Comparing names would catch neither, and the lower case
  // typed adds a third spelling.
  for (bool hard : {false, true}) {
    PagedataRig rig;
    if (hard)
      std::filesystem::create_hard_link(rig.dir.file("BOX.BLD"), rig.dir.file("BOX.BAS"));
    else
      std::filesystem::create_symlink("BOX.BLD", rig.dir.file("BOX.BAS"));
    EXPECT_EQ(rig.run("box\r"), 1);
    EXPECT_EQ(rig.failure,
              "the program box.BAS would replace the screen it is made from, box.BLD (the same "
              "file): nothing written");
    // The message stands right below the name, where the count has not been shown yet: the run is
    // refused before it converts anything.
    EXPECT_TRUE(rig.rowText(0, 16).starts_with("the program box.BAS")) << rig.rowText(0, 16);
    EXPECT_EQ(rig.dir.read("BOX.BLD"), dataFile("BOX.BLD"));
  }
}

// ---- The plain platform: keys from a byte stream, the screen as plain lines.

struct PlainRun {
  int result = -1;
  std::string transcript;
  std::string failure;
  bool inputEnded = false;
};

// Runs the program once on the given input. The whole input is written into the pipe before
// anything reads it, so it has to be short enough for the pipe's buffer. Closing the writing end
// lets the program see the end of the input.
PlainRun runPlain(const TempDir& dir, std::string_view input) {
  int fds[2];
  EXPECT_EQ(::pipe(fds), 0);
  EXPECT_EQ(::write(fds[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
  ::close(fds[1]);
  const std::string outPath = dir.file("transcript.txt");
  int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  PlainRun run;
  {
    // The platform and console live in an inner block, so they are gone before the descriptors are
    // closed and the transcript is read.
    platform::PlainPlatform plain(fds[0], out, dir.path());
    console::KeySource keys(plain);
    console::TextConsole con(plain, keys);
    try {
      run.result = runPagedata(con, &run.failure);
    } catch (const platform::InputEnded&) {
      run.inputEnded = true;
    }
  }
  ::close(out);
  ::close(fds[0]);
  run.transcript = asText(dir.read("transcript.txt"));
  // Removed so that a test can compare the names in the folder with what the program itself left.
  std::filesystem::remove(outPath);
  return run;
}

const std::string kExplanationLines =
    "PAGEDATA FILE CONVERTER:\n\n"
    "THIS PROGRAM WILL CONVERT `BLD' FILES CREATED WITH THE VIDPAD PROGRAM TO\n"
    "A BASIC PROGRAM WHICH WILL DISPLAY THE FILE.\n\n"
    "THE CONTENTS OF THE FILE IS CONVERTED TO DATA STATEMENTS.\n\n"
    "THE RESULTING BASIC PROGRAM IS STORED IN ASCII FORMAT.\n\n"
    "YOU MAY THEN MODIFY THE BASIC PROGRAM OR MERGE IT INTO YOUR OWN PROGRAMS.\n\n"
    "THIS PROGRAM ASSUMES THAT THE FILENAME EXTENSION IS .BLD\n\n\n";
const std::string kPromptLine(converter::kPrompt);

TEST(PagedataPlain, TranscriptOfRuns) {
  struct Case {
    std::string input;
    int result;
    std::string after;  // the transcript after the explanation
  };
  // The line ends \n and \r\n and the end of the input all finish a name. In the fourth case the
  // line "more" is left unread once BOX has been accepted.
  const std::vector<Case> cases{
      {"BOX\n", 0, kPromptLine + "BOX\n 3847\nSTOP\n"},
      {"BOX\r\n", 0, kPromptLine + "BOX\n 3847\nSTOP\n"},
      {"BOX", 0, kPromptLine + "BOX\n 3847\nSTOP\n"},  // a last line without its line end
      {"A,B\r\nBOX\r\nmore\n", 0,
       kPromptLine + "A,B\n?Redo from start\n" + kPromptLine + "BOX\n 3847\nSTOP\n"},
      {"NOPE\n", 1, kPromptLine + "NOPE\nFile not found: NOPE.BLD\n"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    dir.write("BOX.BLD", dataFile("BOX.BLD"));
    PlainRun run = runPlain(dir, c.input);
    EXPECT_EQ(run.result, c.result) << c.input;
    EXPECT_EQ(run.transcript, kExplanationLines + c.after) << c.input;
    // The escape character would show that the plain output carries terminal control sequences.
    EXPECT_EQ(run.transcript.find('\x1b'), std::string::npos);
    EXPECT_EQ(dir.exists("BOX.BAS"), c.result == 0) << c.input;
  }
}

TEST(PagedataPlain, EndOfInputBeforeANameEndsTheRun) {
  TempDir dir;
  PlainRun run = runPlain(dir, "");
  EXPECT_TRUE(run.inputEnded);
  // The unanswered prompt is still ended with a line end, so the next output does not start behind
  // it.
  EXPECT_EQ(run.transcript, kExplanationLines + kPromptLine + "\n");
  EXPECT_EQ(dir.names(), std::vector<std::string>{});
}

}  // namespace

namespace {

// Input that never ends its line (/dev/zero, a binary file) is read in bounded memory and ends
// the run: it is no name.
TEST(PagedataPlain, EndlessLinesEndTheRunInBoundedTime) {
  // The third input has a good name after the long line. It must not be used: the long line ends
  // the run and no BOX.BAS appears.
  for (const std::string& input : {std::string(300000, '\0'), std::string(300000, 'A'),
                                   std::string(5000, 'B') + "\nBOX\n"}) {
    TempDir dir;
    dir.write("BOX.BLD", dataFile("BOX.BLD"));
    dir.write("input.bin", std::vector<std::uint8_t>(input.begin(), input.end()));
    // A file and not the pipe of runPlain: with no reader yet, writing 300000 bytes into a pipe
    // could block forever.
    int in = ::open(dir.file("input.bin").c_str(), O_RDONLY);
    int out = ::open(dir.file("transcript.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int result = -1;
    {
      platform::PlainPlatform plain(in, out, dir.path());
      console::KeySource keys(plain);
      console::TextConsole con(plain, keys);
      std::string failure;
      result = runPagedata(con, &failure);
      EXPECT_NE(failure.find("Bad file name"), std::string::npos) << failure;
    }
    ::close(in);
    ::close(out);
    EXPECT_EQ(result, 1);
    EXPECT_LT(dir.read("transcript.txt").size(), 4000u);  // at most one line of the input shown
    EXPECT_FALSE(dir.exists("BOX.BAS"));
  }
}

// What the plain platform hands on of such input: one line of at most 256 characters (line
// input refuses the 256th), then its end; from /dev/zero, whose line never ends, the same.
TEST(PagedataPlain, ALineIsHandedOnInBoundedSize) {
  // 256 characters and the Enter key that ends them give 257 keys, although the file holds 300000
  // characters and no line end.
  TempDir dir;
  dir.write("input.bin", std::vector<std::uint8_t>(300000, 'A'));
  for (const std::string& path : {dir.file("input.bin"), std::string("/dev/zero")}) {
    int in = ::open(path.c_str(), O_RDONLY);
    ASSERT_GE(in, 0) << path;
    int out = ::open("/dev/null", O_WRONLY);
    platform::PlainPlatform plain(in, out, dir.path());
    std::vector<console::KeyEvent> keys;
    // A single call must hand on the whole shortened line; with /dev/zero it would never return if
    // it waited for the line to end.
    plain.fetchKeys(keys, console::kForever);
    ASSERT_EQ(keys.size(), 257u) << path;
    EXPECT_EQ(keys.back().charCode, 13) << path;
    ::close(in);
    ::close(out);
  }
}

TEST(PagedataProgram, OddFilesAreConvertedWithAWarning) {
  // Builds a header followed by the given number of image bytes, all blanks. In the usual header
  // 0, 184 is segment 0xB800 and 0, 15 is the length 3840, both low byte first.
  auto file = [](std::initializer_list<std::uint8_t> head, std::size_t imageBytes) {
    std::vector<std::uint8_t> bytes(head);
    bytes.resize(7 + imageBytes, 0x20);
    return bytes;
  };
  struct Case {
    std::vector<std::uint8_t> file;
    std::string warning;
  };
  // Bytes beyond the image give no warning, as they are not used. Two faults are joined by a
  // semicolon, and a file shorter than the header counts as having 0 image bytes rather than a
  // negative number.
  const std::vector<Case> cases{
      {file({253, 0, 184, 0, 0, 0, 15}, 3840), ""},
      {file({253, 0, 184, 0, 0, 0, 15}, 5000), ""},
      {file({254, 0, 184, 0, 0, 0, 15}, 3840), "not a screen image: first byte 254"},
      {file({253, 0, 184, 0, 0, 0, 15}, 100), "short: 100 of 3840 image bytes, the rest taken as 0"},
      {{65, 66}, "not a screen image: first byte 65; short: 0 of 3840 image bytes, the rest "
                 "taken as 0"},
      {{}, "not a screen image: the file is empty; short: 0 of 3840 image bytes, the rest taken "
           "as 0"},
  };
  for (const Case& c : cases) EXPECT_EQ(converter::imageFileWarning(c.file), c.warning);
}

}  // namespace

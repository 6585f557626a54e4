// bldtool's commands on small files: what each writes, and the messages and exit codes of the
// mistakes people make.
#include "tools/bldtool/bldtool_command.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "console/screen_image_file.h"
#include "tests/support/pc_font.h"
#include "tests/support/peak_memory.h"
#include "tests/support/screen_fixture.h"
#include "tests/support/temp_dir.h"
#include "tools/bldtool/ans_format.h"
#include "tools/bldtool/screen_page.h"

using namespace bldtool;
using testing_support::TempDir;

namespace {

using Bytes = std::vector<std::uint8_t>;

struct CommandRun {
  int status;
  std::string out, err;
};

// Runs a command inside the test's own process, with string streams in place of the standard ones.
// The arguments start at the command's name, without a program name before it.
CommandRun run(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  const int status = runBldtool(args, out, err);
  return {status, out.str(), err.str()};
}

std::string data(const std::string& name) { return testing_support::pagedataFile(name); }
Bytes bytesOf(std::string_view s) { return {s.begin(), s.end()}; }

}  // namespace

// Each case must give its exit code and its message, print nothing to the standard output and
// leave the folder's list of names as it was. The table holds just names; the folders and links
// that some cases need are made after it, before the first command runs.
TEST(BldtoolCommand, MistakesGiveTheirReasonAndExitCode) {
  TempDir dir;
  dir.write("NOTIMAGE.BLD", {1, 2, 3});
  dir.write("TEXT.TXT", {'h', 'i'});
  struct Case {
    std::vector<std::string> args;
    int status;
    // Looked for anywhere in the error output, so a case can give the part that matters and leave
    // out the program's prefix.
    std::string message;  // in the error output
  };
  const std::string box = data("BOX.BLD");
  const std::vector<Case> cases{
      {{}, kExitUsage, "usage: bldtool show"},
      {{"frobnicate"}, kExitUsage, "unknown command frobnicate"},
      {{"export", box}, kExitUsage, "usage: bldtool export FILE.BLD OUT"},
      {{"export", box, dir.file("OUT.DOC")}, kExitUsage, "cannot tell the format of"},
      {{"export", box, dir.file("OUT.ANS"), "--blink"},
       kExitUsage,
       "--blink does not apply to .ans files"},
      {{"export", box, dir.file("OUT.PNG"), "--scale", "3"},
       kExitUsage,
       "--scale takes a number from 1 to 2, not \"3\""},
      {{"export", box, dir.file("OUT.TXT"), "--border", "32"},
       kExitUsage,
       "--border takes a number from 0 to 31"},
      {{"export", box, dir.file("OUT.TXT"), "--border"}, kExitUsage, "--border needs a value"},
      {{"export", box, dir.file("OUT.TXT"), "--colour"}, kExitUsage, "unknown option --colour"},
      {{"show", box, "--page", "2"}, kExitUsage, "--page does not apply to show"},
      {{"import", data("BOX.BAS"), dir.file("X.BLD")}, kExitUsage, "cannot tell the format of"},
      {{"import", dir.file("IN.ANS"), dir.file("X.PNG")}, kExitUsage, "written as a .BLD file"},
      {{"import", dir.file("IN.ANS"), dir.file("X.BLD"), "--page", "0"},
       kExitUsage,
       "--page takes a number from 1"},
      {{"show", dir.file("MISSING.BLD")}, kExitFailed, "cannot read " + dir.file("MISSING.BLD")},
      {{"show", dir.file("NOTIMAGE.BLD")}, kExitFailed, "is not a screen image file"},
      {{"import", dir.file("TEXT.TXT"), dir.file("LONGER-NAME.BLD")},
       kExitFailed,
       "Bad file name (more than 8 characters before the dot; a PC file name: up to 8 "
       "characters, then a dot and up to 3)"},
      {{"export", box, dir.file("X.PNG"), "--font", dir.file("NO.PSF")},
       kExitFailed,
       "the font " + dir.file("NO.PSF") + " is missing"},
      // Each refusal says why.
      {{"import", dir.file("dir.ans"), dir.file("D.BLD")},
       kExitFailed,
       "cannot read " + dir.file("dir.ans") + ": Is a directory"},
      {{"import", dir.file("NONE.TXT"), dir.file("D.BLD")},
       kExitFailed,
       "cannot read " + dir.file("NONE.TXT") + ": No such file or directory"},
      {{"import", dir.file("TEXT.TXT"), dir.file("DIR.BLD")},
       kExitFailed,
       "cannot write " + dir.file("DIR.BLD") + ": Bad file name (Is a directory)"},
      {{"export", box, dir.file("DANGLE.ANS")},
       kExitFailed,
       "cannot write " + dir.file("DANGLE.ANS") +
           ": Path/File access error (a symbolic link to gone/X.ANS, which leads to no file)"},
      {{"import", dir.file("TEXT.TXT"), dir.file("LOOP.BLD")},
       kExitFailed,
       "cannot write " + dir.file("LOOP.BLD") +
           ": Bad file name (its symbolic links go round in a loop)"},
      // Names and words in messages with their control bytes shown, each message one line.
      {{"frob\x1b]0;title\x07"}, kExitUsage, "unknown command frob\\x1B]0;title\\x07"},
      {{"show", dir.file("A\nB.BLD")},
       kExitFailed,
       "cannot read " + dir.file("A\\x0AB.BLD") + ": No such file or directory"},
      {{"export", box, dir.file("X\x1b[2J.TXT"), "--border", "\x9b"},
       kExitUsage,
       "--border takes a number from 0 to 31, not \"\\x9B\""},
      {{"export", box, dir.file("A\rB\x1b.PNG"), "--font", dir.file("\x1b.PSF")},
       kExitFailed,
       "the font " + dir.file("\\x1B.PSF") + " is missing"},
  };
  // Folders under names that the commands would take for an input and an output: the extension
  // alone must not make them pass as files.
  std::filesystem::create_directory(dir.file("dir.ans"));
  std::filesystem::create_directory(dir.file("DIR.BLD"));
  // No folder "gone" exists, so the first link leads nowhere. The second names itself, so
  // following it has no end.
  std::filesystem::create_symlink("gone/X.ANS", dir.file("DANGLE.ANS"));
  std::filesystem::create_symlink("LOOP.BLD", dir.file("LOOP.BLD"));
  // Taken after the folders and links are made, so that they do not count as something a command
  // wrote.
  const auto before = dir.names();
  for (const Case& c : cases) {
    const CommandRun r = run(c.args);
    std::string line;
    // The arguments joined into one line, to tell in a failure which case of the table it was.
    for (const auto& a : c.args) line += a + " ";
    EXPECT_EQ(r.status, c.status) << line;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << line << "\n" << r.err;
    EXPECT_EQ(r.out, "") << line;
    // No raw control byte but the newline may reach the terminal. The mask makes a byte such as
    // 0x9B count as 155; as a signed char it would be negative, and so below 32.
    EXPECT_EQ(std::count_if(r.err.begin(), r.err.end(),
                            [](char ch) { return ch != '\n' && (ch & 0xFF) < 32; }),
              0)
        << line;
    // The one-line rule is checked for failures while working; a usage mistake may print more
    // lines.
    if (c.status == kExitFailed) {
      EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << line << "\n" << r.err;
    }
  }
  // This compares names, so it shows that no file was added or removed; it does not look at
  // contents.
  EXPECT_EQ(dir.names(), before) << "nothing written on a mistake";
  EXPECT_EQ(run({"--help"}).status, kExitOk);
}

// Exports one screen to each format and checks the first bytes, which tell that the extension
// chose the right writer. The options differ from case to case so that several of them are seen to
// be accepted where they apply.
TEST(BldtoolCommand, ExportWritesEachFormat) {
  TempDir dir;
  struct Case {
    std::string name;
    std::vector<std::string> options;
    std::string starts;  // the file's first bytes
    // Given for .BIN alone, which is nothing but cells: 24 rows of 80 cells at 2 bytes make 3840.
    std::size_t size;    // 0: any
  };
  const std::vector<Case> cases{
      {"BOX.ANS", {}, "\x1b[0m", 0},
      {"BOX.TXT", {"--16"}, "\x1b[44m", 0},
      {"BOX.HTM", {"--border", "1"}, "<!DOCTYPE html>", 0},
      {"Box page.html", {}, "<!DOCTYPE html>", 0},  // for today's tools: any name
      {"BOX.BIN", {}, "", 3840},
      {"BOX.PNG", {"--scale", "2", "--border", "3"}, "\x89PNG", 0},
      {"BOXA.PNG", {"--blink"}, "\x89PNG", 0},
  };
  for (const Case& c : cases) {
    // PNG output needs the PC font. Where it is missing these cases are passed over and the other
    // formats are still checked.
    if (c.name.ends_with(".PNG") && !testing_support::havePcFont()) continue;
    std::vector<std::string> args{"export", data("BOX.BLD"), dir.file(c.name)};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const CommandRun r = run(args);
    // An assertion that ends the test, because the lines below read the file this command should
    // have written.
    ASSERT_EQ(r.status, kExitOk) << c.name << ": " << r.err;
    const Bytes file = dir.read(c.name);
    // Takes as many bytes as the expected start has; for .BIN that is none, so its size is the
    // real check.
    EXPECT_EQ(
        std::string(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(c.starts.size())),
        c.starts)
        << c.name;
    if (c.size) {
      EXPECT_EQ(file.size(), c.size) << c.name;
    }
  }
  // The SAUCE record names the screen file.
  ASSERT_EQ(run({"export", data("BOX.BLD"), dir.file("S.ANS"), "--sauce"}).status, kExitOk);
  const Bytes sauced = dir.read("S.ANS");
  // A SAUCE record is the last 128 bytes of a file: "SAUCE", the version "00", then the title, so
  // the title's first three letters are bytes 7 to 9 of the record.
  EXPECT_EQ(std::string(sauced.end() - 128, sauced.end() - 128 + 10), "SAUCE00BOX");
  // Stands last so that the checks which need no font have run before the test can be reported as
  // skipped.
  SKIP_WITHOUT_PC_FONT();
}

// Follows a 30-line picture into two screens of 24 rows, then checks a text file's characters and
// a round trip through .BIN.
TEST(BldtoolCommand, ImportWritesAScreenImageFileOfTheChosenScreen) {
  TempDir dir;
  std::string art;
  for (int i = 1; i <= 30; ++i)
    art += "\x1b[1;3" + std::to_string(i % 8) + "mline " + std::to_string(i) + "\r\n";
  dir.write("ART.ANS", Bytes(art.begin(), art.end()));
  ASSERT_EQ(run({"import", dir.file("ART.ANS"), dir.file("ART.BLD")}).status, kExitOk);
  ASSERT_EQ(run({"import", dir.file("ART.ANS"), dir.file("ART2.BLD"), "--page", "2"}).status,
            kExitOk);
  const Bytes first = dir.read("ART.BLD");
  // Checked with an assertion before first[0] is read, which an empty file would not have.
  ASSERT_EQ(first.size(), 3968u);
  EXPECT_EQ(first[0], 253);
  const ScreenPage one = pageFromImageFile(first), two = pageFromImageFile(dir.read("ART2.BLD"));
  EXPECT_EQ(cellAt(one, 23, 5), (Cell{'2', 0x08})) << "row 24: line 24, bold black is dark grey";
  EXPECT_EQ(cellAt(two, 0, 5), (Cell{'2', 0x0C})) << "screen 2 starts at line 25, light red";
  EXPECT_EQ(cellAt(two, 6, 0), (Cell{' ', 7})) << "and ends after line 30";

  // The three bytes after the newline are U+2550 in UTF-8, the double horizontal line, which is
  // code 205 in the PC's character set. The newline puts it at row 1, column 0, with no carriage
  // return needed.
  dir.write("T.TXT", Bytes{'h', 'i', '\n', 0xE2, 0x95, 0x90});
  ASSERT_EQ(run({"import", dir.file("T.TXT"), dir.file("T.BLD")}).status, kExitOk);
  EXPECT_EQ(cellAt(pageFromImageFile(dir.read("T.BLD")), 1, 0), (Cell{205, 7}));

  // A .BIN has 3840 bytes and a screen image file 3968, so the import has to supply the other 128
  // itself and still give back the same file, byte for byte.
  ASSERT_EQ(run({"export", data("CODES.BLD"), dir.file("C.BIN")}).status, kExitOk);
  ASSERT_EQ(run({"import", dir.file("C.BIN"), dir.file("C.BLD")}).status, kExitOk);
  EXPECT_EQ(dir.read("C.BLD"), testing_support::readFileBytes(data("CODES.BLD")));
}

// Counts the lines printed: 24 rows as they are, and two more with a border, 26.
TEST(BldtoolCommand, ShowPrintsTheRowsInTheirColours) {
  const CommandRun plain = run({"show", data("BOX.BLD"), "--16"});
  ASSERT_EQ(plain.status, kExitOk) << plain.err;
  EXPECT_EQ(std::count(plain.out.begin(), plain.out.end(), '\n'), 24);
  // With --16 a bright colour is written as one code from 90 to 97, here 93 for yellow, and the
  // box characters come out as UTF-8.
  EXPECT_NE(plain.out.find("\x1b[93m\u2554\u2550\u2550"), std::string::npos) << plain.out;
  const CommandRun framed = run({"show", data("BOX.BLD"), "--border", "2"});
  EXPECT_EQ(std::count(framed.out.begin(), framed.out.end(), '\n'), 26);
}

// The files on the disk are SCRNA.BLD and Art.Ans, and the commands ask for scrna.bld and ART.ANS.
// On a file system that tells case apart, the program has to find them itself.
TEST(BldtoolCommand, InputNamesInAnotherCaseAreTheSameFile) {
  TempDir dir;
  dir.write("SCRNA.BLD", testing_support::readFileBytes(data("BOX.BLD")));
  dir.write("Art.Ans", Bytes{'h', 'i'});
  const CommandRun shown = run({"show", dir.file("scrna.bld"), "--16"});
  EXPECT_EQ(shown.status, kExitOk) << shown.err;
  EXPECT_EQ(shown.out, run({"show", dir.file("SCRNA.BLD"), "--16"}).out);
  const CommandRun exported = run({"export", dir.file("scrna.bld"), dir.file("X.BIN")});
  EXPECT_EQ(exported.status, kExitOk) << exported.err;
  const CommandRun imported = run({"import", dir.file("ART.ANS"), dir.file("ART.BLD")});
  EXPECT_EQ(imported.status, kExitOk) << imported.err;
  // The inputs keep their spelling, and the two outputs are the only names added.
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"ART.BLD", "Art.Ans", "SCRNA.BLD", "X.BIN"}));
}

// Nothing is written over the file being read, however the two names reach it.
TEST(BldtoolCommand, AnOutputIsNeverItsOwnInput) {
  struct Case {
    std::vector<std::string> args;  // names in the folder
    std::string input, output;      // as the message names them
  };
  const std::vector<Case> cases{
      {{"export", "BOX.BLD", "LINK.BIN"}, "BOX.BLD", "LINK.BIN"},  // a link to the input
      {{"export", "box.bld", "HARD.ANS"}, "box.bld", "HARD.ANS"},  // a hard link, another case
      {{"import", "IN.TXT", "TXTLINK.BLD"}, "IN.TXT", "TXTLINK.BLD"},
      {{"import", "in.txt", "out.bld"}, "in.txt", "out.bld"},      // OUT.BLD: a hard link
      {{"import", "BACK.TXT", "BOX.BLD"}, "BACK.TXT", "BOX.BLD"},  // the input a link to it
  };
  for (const Case& c : cases) {
    // A new folder for each case, so that a file overwritten in one case cannot spoil the next.
    TempDir dir;
    const Bytes box = testing_support::readFileBytes(data("BOX.BLD"));
    const Bytes text{'h', 'i'};
    dir.write("BOX.BLD", box);
    dir.write("IN.TXT", text);
    namespace fs = std::filesystem;
    // The target of a symbolic link is taken from the link's own folder, so the bare name is
    // enough. A hard link takes a real path, and afterwards has no target to follow: it shows that
    // the check must compare the files themselves, not their resolved names.
    fs::create_symlink("BOX.BLD", dir.file("LINK.BIN"));
    fs::create_hard_link(dir.file("BOX.BLD"), dir.file("HARD.ANS"));
    fs::create_symlink("IN.TXT", dir.file("TXTLINK.BLD"));
    // The last import names this file as out.bld, so an output's name has to be matched in another
    // case too, before the two files are compared.
    fs::create_hard_link(dir.file("IN.TXT"), dir.file("OUT.BLD"));
    fs::create_symlink("BOX.BLD", dir.file("BACK.TXT"));
    const auto before = dir.names();
    std::vector<std::string> args{c.args[0], dir.file(c.args[1]), dir.file(c.args[2])};
    const CommandRun r = run(args);
    EXPECT_EQ(r.status, kExitFailed) << c.args[1];
    // The whole message is compared. It gives both names as they were typed, box.bld and not
    // BOX.BLD, and not the file a link leads to.
    EXPECT_EQ(r.err, "bldtool: the output " + dir.file(c.output) + " would replace its own input " +
                         dir.file(c.input) + " (the same file): nothing written\n");
    EXPECT_EQ(dir.names(), before);
    // An overwrite through a link would leave the list of names unchanged, so the bytes are
    // compared as well. The seven names in the folder lead to just these two files.
    EXPECT_EQ(dir.read("BOX.BLD"), box) << c.args[1];
    EXPECT_EQ(dir.read("IN.TXT"), text) << c.args[1];
  }
}

// A link at the output's name stays; the file it leads to gets the new bytes.
TEST(BldtoolCommand, OutputsAreWrittenThroughLinks) {
  TempDir dir;
  std::filesystem::create_directory(dir.file("art"));
  // Old contents that are neither a screen image nor an exported page, so that a file left
  // unwritten is noticed below.
  dir.write("art/Slot A.bld", Bytes{'o', 'l', 'd'});
  dir.write("art/page.txt", Bytes{'o', 'l', 'd'});
  dir.write("IN.TXT", Bytes{'h', 'i'});
  std::filesystem::create_symlink("art/Slot A.bld", dir.file("SCRNA.BLD"));
  std::filesystem::create_symlink("art/page.txt", dir.file("PAGE.TXT"));
  // The order matters: the import fills art/Slot A.bld through its link, and the export then reads
  // that screen through the same link.
  ASSERT_EQ(run({"import", dir.file("IN.TXT"), dir.file("SCRNA.BLD")}).status, kExitOk);
  ASSERT_EQ(run({"export", dir.file("SCRNA.BLD"), dir.file("PAGE.TXT"), "--16"}).status, kExitOk);
  // Writing a new file and renaming it over the output's name would put a plain file in place of
  // the link.
  EXPECT_TRUE(std::filesystem::is_symlink(dir.file("SCRNA.BLD")));
  EXPECT_TRUE(std::filesystem::is_symlink(dir.file("PAGE.TXT")));
  EXPECT_EQ(cellAt(pageFromImageFile(dir.read("art/Slot A.bld")), 0, 1), (Cell{'i', 7}));
  EXPECT_NE(dir.read("art/page.txt"), (Bytes{'o', 'l', 'd'}));
  // The list also shows that no working file was left beside the links.
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"IN.TXT", "PAGE.TXT", "SCRNA.BLD", "art"}));
}

// An input over the 64 MiB limit is refused before it is read (read, its first sequence would be
// refused for moving too far), and nothing is written.
TEST(BldtoolCommand, AnInputOverTheLimitIsRefusedUnread) {
  TempDir dir;
  dir.write("HUGE.ANS", bytesOf("\x1b[999999999999999999999B"));
  // Lengthens the file with zero bytes to 67,108,865, one more than the limit, while the sequence
  // stays at its start.
  std::filesystem::resize_file(dir.file("HUGE.ANS"), (64u << 20) + 1);
  const CommandRun r = run({"import", dir.file("HUGE.ANS"), dir.file("OUT.BLD")});
  EXPECT_EQ(r.status, kExitFailed);
  // The wording shows which check refused the file: had the sequence been read, the message would
  // be about the cursor, as for FAR.ANS in the next test.
  EXPECT_EQ(r.err, "bldtool: " + dir.file("HUGE.ANS") + " is too large\n");
  EXPECT_FALSE(dir.exists("OUT.BLD"));
}

// A page of a long input is the one asked for, counted exactly; a page past the input's end is
// refused with the number of pages it has, and nothing is written.
TEST(BldtoolCommand, ImportTakesExactPagesAndRefusesOnesPastTheEnd) {
  TempDir dir;
  std::string lines;
  // At 24 lines a page, 41,667 pages hold 1,000,008 lines. Page 41667 therefore starts at 41,666 *
  // 24 + 1 = 999,985 and has 1,000,001 in row 17; page 41668 holds the last two lines. The newline
  // at the end adds no page.
  for (int i = 1; i <= 1'000'010; ++i) lines += std::to_string(i) + "\n";
  dir.write("LONG.TXT", Bytes(lines.begin(), lines.end()));
  // The cursor goes down 100,000 rows from row 0. 4166 pages take 99,984 of them, which leaves 16,
  // so x stands in row 17 of page 4167.
  dir.write("ART.ANS", bytesOf("\x1b[100000Bx"));
  // One page is 3840 bytes; the 2 left over are a single cell, code 'b' with attribute 'b', which
  // is enough to make a second page.
  dir.write("TWO.BIN", Bytes(3842, 'b'));
  // An input with nothing in it still counts as one page, a blank one.
  dir.write("EMPTY.TXT", {});
  struct Case {
    std::string input, page;
    int status;
    std::string firstRow, err;  // firstRow: the text of row 1 and, after '|', of row 17
  };
  const std::vector<Case> cases{
      {"LONG.TXT", "41667", kExitOk, "999985|1000001", ""},
      {"LONG.TXT", "41668", kExitOk, "1000009|", ""},
      {"LONG.TXT", "41669", kExitFailed, "",
       "has 41668 pages of 24 rows: there is no page 41669\n"},
      {"LONG.TXT", "100001", kExitFailed, "", "there is no page 100001\n"},
      {"ART.ANS", "4167", kExitOk, "|x", ""},
      {"ART.ANS", "4168", kExitFailed, "", "has 4167 pages of 24 rows: there is no page 4168\n"},
      {"TWO.BIN", "2", kExitOk, "b", ""},
      {"TWO.BIN", "3", kExitFailed, "", "has 2 pages of 24 rows: there is no page 3\n"},
      {"EMPTY.TXT", "1", kExitOk, "|", ""},
      {"EMPTY.TXT", "2", kExitFailed, "", "has 1 page of 24 rows: there is no page 2\n"},
  };
  for (const Case& c : cases) {
    // Takes away the last case's output, so that finding the file below says something about this
    // run. It does no harm when there is none yet.
    std::filesystem::remove(dir.file("OUT.BLD"));
    const CommandRun r = run({"import", dir.file(c.input), dir.file("OUT.BLD"), "--page", c.page});
    EXPECT_EQ(r.status, c.status) << c.input << " " << c.page << ": " << r.err;
    // For a case that succeeds the expected text is empty, which any output ends with, so this
    // tests refusals alone.
    EXPECT_TRUE(r.err.ends_with(c.err)) << r.err;
    EXPECT_EQ(dir.exists("OUT.BLD"), c.status == kExitOk) << c.input << " " << c.page;
    if (c.status != kExitOk) continue;
    const ScreenPage page = pageFromImageFile(dir.read("OUT.BLD"));
    // The row's text up to its first blank cell, or the whole row when it has none.
    auto rowText = [&](int row) {
      std::string t;
      for (int col = 0; col < kScreenCols && !cellAt(page, row, col).blank(); ++col)
        t += static_cast<char>(cellAt(page, row, col).code);
      return t;
    };
    const std::string shown = rowText(0) + "|" + rowText(16);
    // Compares only as much as the case gives: "b" matches "b|", which says nothing about row 17.
    EXPECT_EQ(shown.substr(0, c.firstRow.size()), c.firstRow) << c.input << " " << c.page;
  }
  // The same sequence as in the file over the limit, now in a small file: it is read, and refused
  // for the move.
  dir.write("FAR.ANS", bytesOf("\x1b[999999999999999999999B"));
  const CommandRun far = run({"import", dir.file("FAR.ANS"), dir.file("OUT.BLD")});
  EXPECT_EQ(far.status, kExitFailed);
  EXPECT_NE(far.err.find("FAR.ANS: the input moves the cursor past row"), std::string::npos)
      << far.err;
}

// The real program: a peak of memory that does not grow with the input (64 MB of SGR
// parameters once took 930 MB), and standard output that cannot be written is a failure.
TEST(BldtoolCommand, ImportInBoundedMemoryAndShowFailsWhenItsOutputIsLost) {
  TempDir dir;
  // Grows into one sequence of 16 MiB: 8,388,607 times "1;" and then 31. The parameters amount to
  // bold and red, so X must have attribute 0x0C, which proves that the last parameter was still
  // obeyed.
  std::string sgr = "\x1b[";
  while (sgr.size() < (16u << 20)) sgr += "1;";
  sgr += "31mX";
  dir.write("SGR.ANS", Bytes(sgr.begin(), sgr.end()));
  // Run as a process of its own, so that the peak measured is the program's and not that of this
  // test, which holds the input in memory itself.
  const testing_support::MeasuredRun imported = testing_support::runMeasured(
      {BLDTOOL_BINARY, "import", "SGR.ANS", "SGR.BLD"}, dir.path(), "/dev/null");
  EXPECT_EQ(imported.status, 0);
  EXPECT_EQ(cellAt(pageFromImageFile(dir.read("SGR.BLD")), 0, 0), (Cell{'X', 0x0C}));
  if (testing_support::kPeaksMeaningful) {
    // 32 MiB is twice the input. A 4-byte number kept for each of the 8,388,608 parameters would
    // alone reach it.
    EXPECT_LT(imported.peakKb, 32 * 1024);
  }

  dir.write("BOX.BLD", testing_support::readFileBytes(data("BOX.BLD")));
  // Writing to /dev/full fails as on a full disk. The shell does the redirections, and the single
  // quotes keep paths with spaces whole; a path with a single quote in it would break the command.
  const std::string full = "cd '" + dir.path() + "' && '" BLDTOOL_BINARY
                           "' show BOX.BLD >/dev/full 2>err.txt";
  const int raw = std::system(full.c_str());
  // std::system gives a wait status, not an exit code. -1 stands for a program that did not exit
  // by itself, so a crash cannot pass for the expected 1.
  EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 1);
  const Bytes err = dir.read("err.txt");
  EXPECT_EQ(std::string(err.begin(), err.end()),
            "bldtool: cannot write to standard output: No space left on device\n");
}

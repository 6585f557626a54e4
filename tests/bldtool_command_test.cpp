// bldtool's commands on small files: what each writes, and the messages and exit codes of the
// mistakes people make.
#include "tools/bldtool/bldtool_command.h"

#include <gtest/gtest.h>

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

CommandRun run(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  const int status = runBldtool(args, out, err);
  return {status, out.str(), err.str()};
}

std::string data(const std::string& name) { return testing_support::pagedataFile(name); }
Bytes bytesOf(std::string_view s) { return {s.begin(), s.end()}; }

}  // namespace

TEST(BldtoolCommand, MistakesGiveTheirReasonAndExitCode) {
  TempDir dir;
  dir.write("NOTIMAGE.BLD", {1, 2, 3});
  dir.write("TEXT.TXT", {'h', 'i'});
  struct Case {
    std::vector<std::string> args;
    int status;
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
       "(a PC file name: up to 8 characters"},
      {{"export", box, dir.file("X.PNG"), "--font", dir.file("NO.PSF")},
       kExitFailed,
       "the font " + dir.file("NO.PSF") + " is missing"},
  };
  for (const Case& c : cases) {
    const CommandRun r = run(c.args);
    std::string line;
    for (const auto& a : c.args) line += a + " ";
    EXPECT_EQ(r.status, c.status) << line;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << line << "\n" << r.err;
    EXPECT_EQ(r.out, "") << line;
  }
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"NOTIMAGE.BLD", "TEXT.TXT"}))
      << "nothing written on a mistake";
  EXPECT_EQ(run({"--help"}).status, kExitOk);
}

TEST(BldtoolCommand, ExportWritesEachFormat) {
  TempDir dir;
  struct Case {
    std::string name;
    std::vector<std::string> options;
    std::string starts;  // the file's first bytes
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
    if (c.name.ends_with(".PNG") && !testing_support::havePcFont()) continue;
    std::vector<std::string> args{"export", data("BOX.BLD"), dir.file(c.name)};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const CommandRun r = run(args);
    ASSERT_EQ(r.status, kExitOk) << c.name << ": " << r.err;
    const Bytes file = dir.read(c.name);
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
  EXPECT_EQ(std::string(sauced.end() - 128, sauced.end() - 128 + 10), "SAUCE00BOX");
  SKIP_WITHOUT_PC_FONT();
}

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
  ASSERT_EQ(first.size(), 3968u);
  EXPECT_EQ(first[0], 253);
  const ScreenPage one = pageFromImageFile(first), two = pageFromImageFile(dir.read("ART2.BLD"));
  EXPECT_EQ(cellAt(one, 23, 5), (Cell{'2', 0x08})) << "row 24: line 24, bold black is dark grey";
  EXPECT_EQ(cellAt(two, 0, 5), (Cell{'2', 0x0C})) << "screen 2 starts at line 25, light red";
  EXPECT_EQ(cellAt(two, 6, 0), (Cell{' ', 7})) << "and ends after line 30";

  dir.write("T.TXT", Bytes{'h', 'i', '\n', 0xE2, 0x95, 0x90});
  ASSERT_EQ(run({"import", dir.file("T.TXT"), dir.file("T.BLD")}).status, kExitOk);
  EXPECT_EQ(cellAt(pageFromImageFile(dir.read("T.BLD")), 1, 0), (Cell{205, 7}));

  ASSERT_EQ(run({"export", data("CODES.BLD"), dir.file("C.BIN")}).status, kExitOk);
  ASSERT_EQ(run({"import", dir.file("C.BIN"), dir.file("C.BLD")}).status, kExitOk);
  EXPECT_EQ(dir.read("C.BLD"), testing_support::readFileBytes(data("CODES.BLD")));
}

TEST(BldtoolCommand, ShowPrintsTheRowsInTheirColours) {
  const CommandRun plain = run({"show", data("BOX.BLD"), "--16"});
  ASSERT_EQ(plain.status, kExitOk) << plain.err;
  EXPECT_EQ(std::count(plain.out.begin(), plain.out.end(), '\n'), 24);
  EXPECT_NE(plain.out.find("\x1b[93m\u2554\u2550\u2550"), std::string::npos) << plain.out;
  const CommandRun framed = run({"show", data("BOX.BLD"), "--border", "2"});
  EXPECT_EQ(std::count(framed.out.begin(), framed.out.end(), '\n'), 26);
}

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
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"ART.BLD", "Art.Ans", "SCRNA.BLD", "X.BIN"}));
}

// A page of a long input is the one asked for, counted exactly; a page past the input's end is
// refused with the number of pages it has, and nothing is written.
TEST(BldtoolCommand, ImportTakesExactPagesAndRefusesOnesPastTheEnd) {
  TempDir dir;
  std::string lines;
  for (int i = 1; i <= 1'000'010; ++i) lines += std::to_string(i) + "\n";
  dir.write("LONG.TXT", Bytes(lines.begin(), lines.end()));
  dir.write("ART.ANS", bytesOf("\x1b[100000Bx"));
  dir.write("TWO.BIN", Bytes(3842, 'b'));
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
    std::filesystem::remove(dir.file("OUT.BLD"));
    const CommandRun r = run({"import", dir.file(c.input), dir.file("OUT.BLD"), "--page", c.page});
    EXPECT_EQ(r.status, c.status) << c.input << " " << c.page << ": " << r.err;
    EXPECT_TRUE(r.err.ends_with(c.err)) << r.err;
    EXPECT_EQ(dir.exists("OUT.BLD"), c.status == kExitOk) << c.input << " " << c.page;
    if (c.status != kExitOk) continue;
    const ScreenPage page = pageFromImageFile(dir.read("OUT.BLD"));
    auto rowText = [&](int row) {
      std::string t;
      for (int col = 0; col < kScreenCols && !cellAt(page, row, col).blank(); ++col)
        t += static_cast<char>(cellAt(page, row, col).code);
      return t;
    };
    const std::string shown = rowText(0) + "|" + rowText(16);
    EXPECT_EQ(shown.substr(0, c.firstRow.size()), c.firstRow) << c.input << " " << c.page;
  }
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
  std::string sgr = "\x1b[";
  while (sgr.size() < (16u << 20)) sgr += "1;";
  sgr += "31mX";
  dir.write("SGR.ANS", Bytes(sgr.begin(), sgr.end()));
  const testing_support::MeasuredRun imported = testing_support::runMeasured(
      {BLDTOOL_BINARY, "import", "SGR.ANS", "SGR.BLD"}, dir.path(), "/dev/null");
  EXPECT_EQ(imported.status, 0);
  EXPECT_EQ(cellAt(pageFromImageFile(dir.read("SGR.BLD")), 0, 0), (Cell{'X', 0x0C}));
  if (testing_support::kPeaksMeaningful) {
    EXPECT_LT(imported.peakKb, 32 * 1024);
  }

  dir.write("BOX.BLD", testing_support::readFileBytes(data("BOX.BLD")));
  const std::string full = "cd '" + dir.path() + "' && '" BLDTOOL_BINARY
                           "' show BOX.BLD >/dev/full 2>err.txt";
  const int raw = std::system(full.c_str());
  EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 1);
  const Bytes err = dir.read("err.txt");
  EXPECT_EQ(std::string(err.begin(), err.end()),
            "bldtool: cannot write to standard output: No space left on device\n");
}

// PAGEDATA's command line: the parser, and whole runs over real files in a fresh folder.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "converter/basic_program.h"
#include "converter/bload_program.h"
#include "converter/command_line.h"
#include "converter/compact_program.h"
#include "converter/convert_command.h"
#include "converter/print_program.h"
#include "platform/files/posix_file_store.h"
#include "tests/support/screen_fixture.h"
#include "tests/support/temp_dir.h"

using converter::CommandOutcome;
using converter::Form;
using converter::parseCommandLine;
using testing_support::TempDir;

namespace {

std::vector<std::uint8_t> dataFile(const std::string& name) {
  return testing_support::pagedataBytes(name);
}

// Programs come from the converters as text and from the folder as bytes. Both helpers copy byte
// for byte, so comparisons made through them also cover line ends and control characters.
std::string asText(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }
std::vector<std::uint8_t> bytesOf(std::string_view text) { return {text.begin(), text.end()}; }

// ---- The parser.

TEST(CommandLineParser, OptionsInEverySpelling) {
  // The rows with a bare name fix the defaults: form data, start 10, step 10, page 0 and waiting
  // on. An empty output means no -o was given; the parser leaves it empty and does not fill in the
  // program's file name.
  struct Case {
    std::vector<std::string> args;
    Form form;
    int start, step, page;
    bool wait;
    std::string name, output;
  };
  // When an option is repeated the last one counts, so data followed by print gives print. Start
  // may be 0 but step may not, which is why the two limit rows pair 0 with 65529 and 65529 with 1.
  // After "--" whatever follows is a name, even one spelled like an option.
  const std::vector<Case> cases{
      {{"BOX"}, Form::Data, 10, 10, 0, true, "BOX", ""},
      {{"--form", "bload", "BOX"}, Form::Bload, 10, 10, 0, true, "BOX", ""},
      {{"--form=compact", "BOX.BLD"}, Form::Compact, 10, 10, 0, true, "BOX.BLD", ""},
      {{"BOX", "--form", "print"}, Form::Print, 10, 10, 0, true, "BOX", ""},  // options anywhere
      {{"--start", "0", "--step=65529", "BOX"}, Form::Data, 0, 65529, 0, true, "BOX", ""},
      {{"--start=65529", "--step", "1", "BOX"}, Form::Data, 65529, 1, 0, true, "BOX", ""},
      {{"--page", "3", "--no-wait", "BOX"}, Form::Data, 10, 10, 3, false, "BOX", ""},
      {{"--page=0", "BOX"}, Form::Data, 10, 10, 0, true, "BOX", ""},
      {{"-o", "OUT.BAS", "BOX"}, Form::Data, 10, 10, 0, true, "BOX", "OUT.BAS"},
      {{"-oOUT.BAS", "BOX"}, Form::Data, 10, 10, 0, true, "BOX", "OUT.BAS"},
      {{"-o", "-", "BOX"}, Form::Data, 10, 10, 0, true, "BOX", "-"},
      {{"-o", "-X.BAS", "BOX"}, Form::Data, 10, 10, 0, true, "BOX", "-X.BAS"},  // a value as given
      {{"--form", "data", "--form", "print", "BOX"}, Form::Print, 10, 10, 0, true, "BOX", ""},
      {{"--", "-BOX"}, Form::Data, 10, 10, 0, true, "-BOX", ""},  // a name starting with '-'
      {{"--no-wait", "--", "--form"}, Form::Data, 10, 10, 0, false, "--form", ""},
      {{"sub/box"}, Form::Data, 10, 10, 0, true, "sub/box", ""},
  };
  for (const auto& c : cases) {
    const auto parsed = parseCommandLine(c.args);
    const std::string label = ::testing::PrintToString(c.args);
    // Stops the whole test at the first row that does not parse, since the fields compared below
    // mean something only when the error is empty.
    ASSERT_EQ(parsed.error, "") << label;
    const auto& command = parsed.command;
    EXPECT_FALSE(command.help) << label;
    EXPECT_EQ(command.program.form, c.form) << label;
    EXPECT_EQ(command.program.start, c.start) << label;
    EXPECT_EQ(command.program.step, c.step) << label;
    EXPECT_EQ(command.program.page, c.page) << label;
    EXPECT_EQ(command.program.wait, c.wait) << label;
    EXPECT_EQ(command.name, c.name) << label;
    EXPECT_EQ(command.output, c.output) << label;
  }
}

TEST(CommandLineParser, ClearErrors) {
  // Messages are compared in full, so changing their wording, or the value they quote back, means
  // changing these rows too.
  struct Case {
    std::vector<std::string> args;
    std::string error;
  };
  // Numbers must be plain decimal digits: a sign, a leading blank or an exponent is refused even
  // where the value would fit, as with "+5". The twenty-digit start is larger than a 64-bit
  // integer holds, so it must be reported as out of range and not wrap round or throw. "--start
  // -1" also shows that the word after an option is taken as its value, even with a leading '-'.
  const std::vector<Case> cases{
      {{}, "no screen named: give the name of a screen image file"},
      {{"--no-wait"}, "no screen named: give the name of a screen image file"},
      {{"A", "B"}, "one screen at a time: 'A' and 'B' given"},
      {{"-"}, "the screen is read from a file: '-' (standard output) goes with -o only"},
      {{""}, "the screen's name is empty"},
      {{"--form", "basic", "BOX"}, "--form 'basic': the forms are data, bload, compact, print"},
      {{"--form=", "BOX"}, "--form '': the forms are data, bload, compact, print"},
      {{"--form=DATA", "BOX"}, "--form 'DATA': the forms are data, bload, compact, print"},
      {{"BOX", "--form"}, "--form needs a value"},
      {{"--start", "65530", "BOX"}, "--start '65530': give a line number from 0 to 65529"},
      {{"--start", "-1", "BOX"}, "--start '-1': give a line number from 0 to 65529"},
      {{"--start", "+5", "BOX"}, "--start '+5': give a line number from 0 to 65529"},
      {{"--start", "1e3", "BOX"}, "--start '1e3': give a line number from 0 to 65529"},
      {{"--start", "99999999999999999999", "BOX"},
       "--start '99999999999999999999': give a line number from 0 to 65529"},
      {{"--step", "0", "BOX"}, "--step '0': give a step from 1 to 65529"},
      {{"--step", " 5", "BOX"}, "--step ' 5': give a step from 1 to 65529"},
      {{"--page", "4", "BOX"}, "--page '4': give a page from 0 to 3"},
      {{"--border", "16", "BOX"}, "--border '16': give a border colour from 0 to 15"},
      {{"--border=-1", "BOX"}, "--border '-1': give a border colour from 0 to 15"},
      {{"--no-wait=yes", "BOX"}, "--no-wait takes no value"},
      {{"-o", "", "BOX"}, "-o needs a file name, or - for standard output"},
      {{"BOX", "-o"}, "-o needs a value"},
      {{"--output", "X", "BOX"}, "unknown option '--output'"},
      {{"-x", "BOX"}, "unknown option '-x'"},
      {{"---", "BOX"}, "unknown option '---'"},
      // The first error is the one told.
      {{"--page", "9", "--form", "x"}, "--page '9': give a page from 0 to 3"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(parseCommandLine(c.args).error, c.error) << ::testing::PrintToString(c.args);
  }
}

TEST(CommandLineParser, HelpWinsOverEverythingElse) {
  // The vector type is spelled out because nested braces alone give the loop no type to deduce.
  // The last row holds an unknown option before -h and two names after it, each an error without
  // the help option.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"--help"}, {"-h"}, {"BOX", "--help"}, {"--bogus", "-h", "A", "B"}}) {
    const auto parsed = parseCommandLine(args);
    EXPECT_TRUE(parsed.command.help);
    EXPECT_EQ(parsed.error, "");
  }
  EXPECT_FALSE(parseCommandLine({"--", "--help"}).command.help);  // a file of that name
  // The manual page fits a terminal of 80 columns.
  std::size_t widest = 0, from = 0;
  // Measures each line from its start to its newline, then steps past that newline. With newlines
  // at offsets 5 and 12 the widths are 5 and 6. The search ends at npos, so a line counts once a
  // newline closes it.
  for (std::size_t end; (end = converter::kUsage.find('\n', from)) != std::string_view::npos;
       from = end + 1)
    widest = std::max(widest, end - from);
  EXPECT_LE(widest, 80u);
}

TEST(CommandLineNames, ScreenAndProgramFileNames) {
  struct Case {
    std::string name, screen, program;
  };
  // A name without an extension gains .BLD, while one that has an extension is kept as typed. The
  // program's name swaps the extension for .BAS and leaves the rest in its own case, so box.bld
  // gives box.BAS. Both results keep the folder part.
  const std::vector<Case> cases{
      {"BOX", "BOX.BLD", "BOX.BAS"},
      {"box.bld", "box.bld", "box.BAS"},
      {"SCRNA.SCR", "SCRNA.SCR", "SCRNA.BAS"},
      {"sub/box", "sub/box.BLD", "sub/box.BAS"},
      {"my.dir/box", "my.dir/box.BLD", "my.dir/box.BAS"},  // a dot in a folder is no extension
      {"/tmp/x.bld", "/tmp/x.bld", "/tmp/x.BAS"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(converter::screenFileName(c.name), c.screen) << c.name;
    EXPECT_EQ(converter::programFileName(c.name), c.program) << c.name;
  }
}

// ---- Whole runs.

struct CommandRig {
  // Must stay declared before files: members are built in the order of declaration, and the store
  // takes its path from this folder.
  TempDir dir;
  platform::PosixFileStore files{dir.path()};
  CommandRig() {
    // These two screens are the only files a new rig holds. Tests that list the folder's names
    // count on that, so another file here changes their expected lists.
    for (const char* name : {"BOX.BLD", "FORM.BLD"}) dir.write(name, dataFile(name));
  }
  // Runs the command inside the test process. Exit code and both output streams come back as
  // values, so nothing has to be captured.
  CommandOutcome run(const std::vector<std::string>& args) {
    return converter::runCommandLine(args, files);
  }
};

TEST(CommandRun, WritesEachFormToItsFile) {
  const auto screen = converter::screenFromFile(dataFile("FORM.BLD"));
  // Must say the same as the compact row's arguments below. Fields not named here keep their
  // defaults, as options left off the command line do.
  const converter::ProgramOptions page2{.form = Form::Compact, .page = 2};
  struct Case {
    std::vector<std::string> args;
    std::string file;
    std::string program;
  };
  // The first row is held against a stored program. The others call the converter directly, so
  // they check that the command passes on the right screen and options, not the program text
  // itself. "form.bld" finds FORM.BLD whatever the case, yet its program is named form.BAS, after
  // the name as typed.
  const std::vector<Case> cases{
      {{"FORM"}, "FORM.BAS", asText(dataFile("FORM.BAS"))},
      {{"--form", "bload", "form.bld"}, "form.BAS", converter::bloadProgram("form.bld", {})},
      {{"--form", "compact", "--page", "2", "-o", "F2.BAS", "FORM"}, "F2.BAS",
       converter::compactProgram(screen, page2)},
      {{"--form", "print", "-o", "P.TXT", "FORM.BLD"}, "P.TXT",
       converter::printProgram(screen, {}).text},
  };
  for (const auto& c : cases) {
    CommandRig rig;
    rig.dir.write(c.file, std::vector<std::uint8_t>(20000, 'x'));  // replaced whole
    const CommandOutcome outcome = rig.run(c.args);
    EXPECT_EQ(outcome.exitCode, 0) << outcome.standardError;
    EXPECT_EQ(outcome.standardOutput, "");
    EXPECT_EQ(asText(rig.dir.read(c.file)), c.program) << c.file;
  }
}

TEST(CommandRun, BloadNamesTheFileAsItLoadsBesideTheProgram) {
  CommandRig rig;
  std::filesystem::create_directory(rig.dir.file("sub"));
  // Folder and file differ in case from what is typed. "sub/box" becomes sub/box.BLD and finds
  // Box.Bld on disk, but the program must name "box.BLD": typed case, no folder, because the
  // program is written into the same folder as its screen.
  rig.dir.write("sub/Box.Bld", dataFile("BOX.BLD"));
  EXPECT_EQ(rig.run({"--form", "bload", "sub/box"}).exitCode, 0);
  EXPECT_EQ(asText(rig.dir.read("sub/box.BAS")), converter::bloadProgram("box.BLD", {}));
}

TEST(CommandRun, StandardOutputAndWarnings) {
  CommandRig rig;
  const auto before = rig.dir.names();
  CommandOutcome outcome = rig.run({"--form", "print", "-o", "-", "FORM"});
  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_EQ(outcome.standardOutput,
            converter::printProgram(converter::screenFromFile(dataFile("FORM.BLD")), {}).text);
  // The warning goes to standard error and leaves the exit code at 0, so the program on standard
  // output can be redirected without a stray line in it.
  EXPECT_EQ(outcome.standardError,
            "pagedata: warning: 2 cells cannot be printed and are poked: (18,8) (24,80)\n");
  EXPECT_EQ(rig.dir.names(), before);  // nothing written beside

  outcome = rig.run({"--form", "print", "-o", "-", "BOX"});
  EXPECT_EQ(outcome.standardError, "");  // every cell printed

  outcome = rig.run({"--help"});
  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_EQ(outcome.standardOutput, converter::kUsage);
}

TEST(CommandRun, FailuresNameTheFileAndWriteNothing) {
  // Exit code 1 goes with trouble over files, such as a bad name, a missing file or the wrong
  // content. Code 2 goes with options that cannot be used, whether the parser refuses them or the
  // program cannot be numbered with them.
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    std::string error;
  };
  // Added to the parser's errors only. The two numbering errors also exit with 2 but end without
  // this hint, as their messages already say which option to change.
  const std::string tryHelp = "Try 'pagedata --help' for the usage.\n";
  const std::string bloadNeeds =
      " (the bload form needs a whole screen image: kind byte 253 and 3840 bytes, which the "
      "interpreter loads as they are)\n";
  const std::vector<Case> cases{
      {{"NOPE"}, 1, "pagedata: File not found: NOPE.BLD\n"},
      {{"TOOLONGNAME"}, 1, "pagedata: Bad file name: TOOLONGNAME.BLD (more than 8 characters before the dot)\n"},
      {{"BOX.BLD.OLD"}, 1, "pagedata: Bad file name: BOX.BLD.OLD (more than one dot)\n"},
      {{"-o", "TOOLONGNAME.BAS", "BOX"}, 1, "pagedata: Bad file name: TOOLONGNAME.BAS (more than 8 characters before the dot)\n"},
      {{"-o", "nodir/X.BAS", "BOX"}, 1, "pagedata: File not found: nodir/X.BAS (there is no folder nodir)\n"},
      {{"--form", "bload", "TEXT.BLD"}, 1, "pagedata: Bad file mode: TEXT.BLD" + bloadNeeds},
      {{"--form", "bload", "SHORT"}, 1, "pagedata: Input past end: SHORT.BLD" + bloadNeeds},
      {{"--start", "65500", "BOX"}, 2,
       "pagedata: the program's lines would run from 65500 to 66050, past 65529, the highest "
       "line number; give a lower --start or a smaller --step\n"},
      {{"--step", "1", "BOX"}, 2,
       "pagedata: line 28 is too long for one line and needs a number between it and the next; "
       "give a --step of 2 or more\n"},
      {{"--form", "x", "BOX"}, 2,
       "pagedata: --form 'x': the forms are data, bload, compact, print\n" + tryHelp},
      // What the system said, where the error's message leaves it open.
      {{"DIR.BLD"}, 1, "pagedata: Bad file name: DIR.BLD (Is a directory)\n"},
      {{"FIFO"}, 1,
       "pagedata: Bad file name: FIFO.BLD (not a plain file but a device, a pipe or a socket)\n"},
      {{"-o", "DIR.BLD", "BOX"}, 1, "pagedata: Bad file name: DIR.BLD (Is a directory)\n"},
      {{"-o", "DANGLE.BAS", "BOX"}, 1,
       "pagedata: Path/File access error: DANGLE.BAS (a symbolic link to gone\\x0A.BAS, which "
       "leads to no file)\n"},
      {{"-o", "LOOP.BAS", "BOX"}, 1,
       "pagedata: Bad file name: LOOP.BAS (its symbolic links go round in a loop)\n"},
      // Each message one line, the names' control bytes shown.
      {{"-o", "X\nY.BAS", "BOX"}, 1, "pagedata: Bad file name: X\\x0AY.BAS (a control character in it)\n"},
      {{"\x1b]0;owned\x07"}, 1, "pagedata: Bad file name: \\x1B]0;owned\\x07.BLD (a control character in it)\n"},
      {{"no\x1b[2J/BOX"}, 1, "pagedata: File not found: no\\x1B[2J/BOX.BLD\n"},
      {{"a\\b/BOX"}, 1, "pagedata: File not found: a\\\\b/BOX.BLD\n"},
      {{"--form", "\r\x9b"}, 2,
       "pagedata: --form '\\x0D\\x9B': the forms are data, bload, compact, print\n" + tryHelp},
  };
  for (const auto& c : cases) {
    CommandRig rig;
    // Starts with 'x', which is 120 and not the kind byte 253, so the bload form reports a bad
    // file mode although the file is long enough.
    rig.dir.write("TEXT.BLD", std::vector<std::uint8_t>(4000, 'x'));
    auto shortImage = dataFile("BOX.BLD");
    // Keeps the valid kind byte at the front but leaves fewer than the 3840 bytes that must follow
    // it, so this file fails for its length and not for its kind.
    shortImage.resize(3000);
    rig.dir.write("SHORT.BLD", shortImage);
    std::filesystem::create_directory(rig.dir.file("DIR.BLD"));
    // Opening a pipe for reading normally waits for a writer, and none ever comes here. The
    // command has to refuse the pipe without such a wait, or the test would hang.
    ASSERT_EQ(::mkfifo(rig.dir.file("FIFO.BLD").c_str(), 0644), 0);
    // The target does not exist and has a newline in its name, so the row checks both the dangling
    // link and that the message shows the newline as \x0A.
    std::filesystem::create_symlink("gone\n.BAS", rig.dir.file("DANGLE.BAS"));
    // A link to itself, which the system can never resolve to a file.
    std::filesystem::create_symlink("LOOP.BAS", rig.dir.file("LOOP.BAS"));
    // Taken after the awkward files are in place, so a later difference can only come from the
    // run: a program written, or a temporary file left behind.
    const auto before = rig.dir.names();
    const CommandOutcome outcome = rig.run(c.args);
    const std::string label = ::testing::PrintToString(c.args);
    EXPECT_EQ(outcome.exitCode, c.exitCode) << label;
    EXPECT_EQ(outcome.standardError, c.error) << label;
    EXPECT_EQ(outcome.standardOutput, "") << label;
    EXPECT_EQ(rig.dir.names(), before) << label;
  }
  // The other forms take any file, as the first one always has.
  CommandRig rig;
  rig.dir.write("TEXT.BLD", std::vector<std::uint8_t>(4000, 'x'));
  EXPECT_EQ(rig.run({"--form", "compact", "TEXT"}).exitCode, 0);
}

TEST(CommandRun, AFailedWriteLeavesTheOldProgramWhole) {
  CommandRig rig;
  const std::vector<std::uint8_t> old{'1', '0', ' ', 'E', 'N', 'D', '\r', '\n', 26};
  rig.dir.write("BOX.BAS", old);
  // The hook gives the error number a step should fail with, or 0 to let it go ahead. Only the
  // write fails, as if the disk had filled up once the earlier steps had succeeded.
  rig.files.faultHook = [](platform::FileStep step, const std::string&) {
    return step == platform::FileStep::Write ? ENOSPC : 0;
  };
  const CommandOutcome outcome = rig.run({"--form", "compact", "BOX"});
  EXPECT_EQ(outcome.exitCode, 1);
  EXPECT_EQ(outcome.standardError, "pagedata: Disk full: BOX.BAS\n");
  EXPECT_EQ(rig.dir.read("BOX.BAS"), old);
  // No fourth name may appear: whatever the failed write had begun must be cleared away as well.
  EXPECT_EQ(rig.dir.names(), (std::vector<std::string>{"BOX.BAS", "BOX.BLD", "FORM.BLD"}));
}

// A run whose program would go over the file it reads is refused, however the two names reach
// it, and nothing is written.
TEST(CommandRun, TheOutputIsNeverItsOwnInput) {
  struct Case {
    std::vector<std::string> args;
    std::string input, output;  // as the message names them
  };
  // MYPROG.BAS needs no -o to collide, because swapping its extension for .BAS gives the same name
  // back. In the last row neither name resembles the other: sub/UP.BLD is a link to SAME.BLD, and
  // SAME.BAS is a second hard link to that same file.
  const std::vector<Case> cases{
      {{"MYPROG.BAS"}, "MYPROG.BAS", "MYPROG.BAS"},  // a BASIC program given as the screen
      {{"-o", "SAME.BLD", "SAME"}, "SAME.BLD", "SAME.BLD"},
      {{"-o", "same.bld", "SAME"}, "SAME.BLD", "same.bld"},  // in another case
      {{"-o", "SAME.BAS", "same.BLD"}, "same.BLD", "SAME.BAS"},
      {{"-o", "LINK.BAS", "SAME"}, "SAME.BLD", "LINK.BAS"},        // a link to the screen
      {{"-o", "HARD.BAS", "SAME"}, "SAME.BLD", "HARD.BAS"},        // a hard link
      {{"-o", "sub/../SAME.BLD", "SAME"}, "SAME.BLD", "sub/../SAME.BLD"},
      {{"--form", "print", "-o", "SAME.BAS", "sub/UP"}, "sub/UP.BLD", "SAME.BAS"},
  };
  for (const auto& c : cases) {
    CommandRig rig;
    const std::vector<std::uint8_t> program = bytesOf("10 PRINT \"MINE\"\r\n");
    rig.dir.write("MYPROG.BAS", program);
    rig.dir.write("SAME.BLD", dataFile("BOX.BLD"));
    std::filesystem::create_directory(rig.dir.file("sub"));
    std::filesystem::create_symlink("SAME.BLD", rig.dir.file("LINK.BAS"));
    // Hard links are equal names for one file, with no link to follow. Comparing paths, even
    // resolved ones, cannot tell that they meet, so the check must compare the files' identity.
    std::filesystem::create_hard_link(rig.dir.file("SAME.BLD"), rig.dir.file("HARD.BAS"));
    std::filesystem::create_hard_link(rig.dir.file("SAME.BLD"), rig.dir.file("SAME.BAS"));
    // A relative link is resolved from the folder that holds it, so "../" leads from sub back to
    // the screen in the rig's folder.
    std::filesystem::create_symlink("../SAME.BLD", rig.dir.file("sub/UP.BLD"));
    const auto before = rig.dir.names();
    const CommandOutcome outcome = rig.run(c.args);
    const std::string label = ::testing::PrintToString(c.args);
    EXPECT_EQ(outcome.exitCode, 1) << label;
    EXPECT_EQ(outcome.standardError, "pagedata: the program " + c.output +
                                         " would replace the screen it is made from, " + c.input +
                                         " (the same file): nothing written\n")
        << label;
    EXPECT_EQ(rig.dir.names(), before) << label;
    EXPECT_EQ(rig.dir.read("MYPROG.BAS"), program) << label;
    // The links share this file's content, so a write through any of them would show up here even
    // with the list of names unchanged.
    EXPECT_EQ(rig.dir.read("SAME.BLD"), dataFile("BOX.BLD")) << label;
  }
}

// A link at the program's name stays; the file it leads to gets the program.
TEST(CommandRun, TheProgramIsWrittenThroughALink) {
  CommandRig rig;
  std::filesystem::create_directory(rig.dir.file("progs"));
  rig.dir.write("progs/Box.bas", bytesOf("old"));
  std::filesystem::create_symlink("progs/Box.bas", rig.dir.file("BOX.BAS"));
  EXPECT_EQ(rig.run({"BOX"}).exitCode, 0);
  // Replacing a file by renaming a new one over it would put a plain file where the link was, so
  // the store must find the link's target first and write there. read_symlink throws if the name
  // is no longer a link.
  EXPECT_EQ(std::filesystem::read_symlink(rig.dir.file("BOX.BAS")), "progs/Box.bas");
  EXPECT_EQ(asText(rig.dir.read("progs/Box.bas")), asText(dataFile("BOX.BAS")));
}

}  // namespace

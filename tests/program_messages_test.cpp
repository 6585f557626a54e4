// The real programs' messages: each one line on standard error, with the control bytes of the
// names and words in it shown as \xNN, and each refusal saying why.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/screen_fixture.h"
#include "tests/support/temp_dir.h"

using testing_support::TempDir;

namespace {

// The outcome of one run: the exit status and everything the program wrote to standard error.
struct ProgramRun {
  // Stays -1 when the fork fails or a signal ends the program. The cases expect 1 or 2, so a crash
  // can't pass for a refusal.
  int status = -1;
  std::string err;
};

// Runs the program in the folder with the arguments as they are (no shell between), standard
// input empty and standard output thrown away.
ProgramRun runIn(const TempDir& dir, const char* program, const std::vector<std::string>& args) {
  // The capture file lies inside the test folder, so it has to be gone again before the caller
  // compares the folder's listing.
  const std::string errFile = dir.file(".err");
  const pid_t child = ::fork();
  if (child == 0) {
    // execv wants pointers to non-const char. They point into program and args, which outlive the
    // call, and the list must end with a null pointer.
    std::vector<char*> argv{const_cast<char*>(program)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const int in = ::open("/dev/null", O_RDONLY);
    const int out = ::open("/dev/null", O_WRONLY);
    // Opened before the chdir, so the path means the same here as in the parent.
    const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // 126 marks a failed setup and 127 below a failed execv, both distinct from the statuses the
    // cases expect. _exit keeps the forked copy from running the test process's exit handlers or
    // flushing its buffered output a second time. As execv follows the chdir, a relative program
    // path would be looked up from the test folder.
    if (in < 0 || out < 0 || err < 0 || ::chdir(dir.path().c_str()) != 0) ::_exit(126);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    ::execv(program, argv.data());
    ::_exit(127);
  }
  ProgramRun run;
  int raw = 0;
  // The child > 0 test matters: after a failed fork, waitpid(-1) would wait for any child at all.
  if (child > 0 && ::waitpid(child, &raw, 0) == child && WIFEXITED(raw))
    run.status = WEXITSTATUS(raw);
  // Read only after waitpid, when the program has finished writing.
  const auto bytes = dir.read(".err");
  run.err.assign(bytes.begin(), bytes.end());
  std::filesystem::remove(errFile);
  return run;
}

TEST(ProgramMessages, OneLineEachWithControlBytesShownAndTheReason) {
  struct Case {
    // Status 1 goes with a file or folder that is refused, 2 with a command line that is wrong in
    // itself.
    const char* program;
    std::vector<std::string> args;
    int status;
    // Here "\\x1B" is four printable characters, while "\x1b" in args is the single raw byte.
    std::string firstLine;  // standard error's first line, without its line end
  };
  // A hex escape takes in every hex digit that follows, so "\x9b" "1m" is split to keep the 1 out
  // of the escape.
  const std::vector<Case> cases{
      {PAGEDATA_BINARY, {"\x1b]0;owned\a"}, 1, "pagedata: Bad file name: \\x1B]0;owned\\x07.BLD (a control character in it)"},
      {PAGEDATA_BINARY, {"-o", "A\nB.BAS", "BOX"}, 1, "pagedata: Bad file name: A\\x0AB.BAS (a control character in it)"},
      {PAGEDATA_BINARY, {"--form", "\x1b[2J", "BOX"}, 2,
       "pagedata: --form '\\x1B[2J': the forms are data, bload, compact, print"},
      {PAGEDATA_BINARY, {"dir"}, 1, "pagedata: Bad file name: dir.BLD (Is a directory)"},
      {PAGEDATA_BINARY, {"MYPROG.BAS"}, 1,
       "pagedata: the program MYPROG.BAS would replace the screen it is made from, MYPROG.BAS "
       "(the same file): nothing written"},
      {BLDTOOL_BINARY, {"show", "\x1b]0;owned\a.BLD"}, 1,
       "bldtool: cannot read \\x1B]0;owned\\x07.BLD: No such file or directory"},
      {BLDTOOL_BINARY, {"import", "dir.ans", "D.BLD"}, 1,
       "bldtool: cannot read dir.ans: Is a directory"},
      {BLDTOOL_BINARY, {"export", "BOX.BLD", "X.ANS", "--\r\x1b[2J"}, 2,
       "bldtool: unknown option --\\x0D\\x1B[2J"},
      {VIDPAD_BINARY, {"--\x1b[2J"}, 2, "vidpad: unknown argument --\\x1B[2J"},
      {VIDPAD_BINARY, {"--play", "a\nb\x1b"}, 1,
       "vidpad: cannot read the script a\\x0Ab\\x1B: No such file or directory"},
      // (The word after the script names the folder to work in; the one after that is none.)
      {VIDPAD_BINARY, {"--play", "x.key", "game", "\x9b" "1m"}, 2,
       "vidpad: unknown argument \\x9B1m"},
      {VIDPAD_BINARY, {"--play", "PAGE0.BLD", "--dump", "."}, 1,
       "vidpad: the page ./PAGE0.BLD would replace the script PAGE0.BLD (the same file): "
       "nothing written"},
      {BLDTOOL_BINARY, {"new", "X\x1b]0;owned\a.BLD"}, 1,
       "bldtool: cannot write X\\x1B]0;owned\\x07.BLD: Bad file name (a control character in "
       "it; a PC file name: up to 8 characters, then a dot and up to 3)"},
      {BLDTOOL_BINARY, {"new", "--force", "X\nY.BLD"}, 1,
       "bldtool: cannot write X\\x0AY.BLD: Bad file name (a control character in it; a PC file "
       "name: up to 8 characters, then a dot and up to 3)"},
      {BLDTOOL_BINARY, {"new", "--colours", "7,1", "--x\x1b[2J"}, 2,
       "bldtool: unknown option --x\\x1B[2J"},
      {BLDTOOL_BINARY, {"new", "y\x1b[2J"}, 2,
       "bldtool: y\\x1B[2J: a screen image is written as a .BLD file"},
      {BLDTOOL_BINARY, {"new", "ok\x1b]0;owned\a.BLD"}, 1,
       "bldtool: ok\\x1B]0;owned\\x07.BLD is there already (--force replaces it)"},
      {BLDTOOL_BINARY, {"new", "--force", "dang.bld"}, 1,
       "bldtool: cannot write dang.bld: Path/File access error (a symbolic link to gone, which "
       "leads to no file)"},
      {VIDPAD_BINARY, {"MYPROG.BAS/x\x1b]0;owned\a"}, 1,
       "vidpad: cannot make the folder MYPROG.BAS/x\\x1B]0;owned\\x07: Not a directory"},
      {VIDPAD_BINARY, {"ok\x1b]0;owned\a.BLD"}, 1,
       "vidpad: ok\\x1B]0;owned\\x07.BLD is not a folder"},
      {VIDPAD_BINARY, {"--window", "MYPROG.BAS/a\nb"}, 1,
       "vidpad: cannot make the folder MYPROG.BAS/a\\x0Ab: Not a directory"},
      {VIDPAD_BINARY, {"dang"}, 1, "vidpad: dang is a symbolic link that leads to no folder"},
      {VIDPAD_BINARY, {"--play", "PAGE0.BLD", "dang/sub"}, 1,
       "vidpad: dang is a symbolic link that leads to no folder"},
  };
  // Each case gets a fresh folder with the same contents, so nothing one run does can reach the
  // next.
  for (const Case& c : cases) {
    TempDir dir;
    dir.write("BOX.BLD", testing_support::pagedataBytes("BOX.BLD"));
    // MYPROG.BAS serves twice: as a file that must not be replaced, and as a parent that is no
    // folder in paths such as MYPROG.BAS/x.
    const std::vector<std::uint8_t> mine{'1', '0', ' ', 'E', 'N', 'D', '\r', '\n'};
    dir.write("MYPROG.BAS", mine);
    // A key script under a page's name, so that dumping the pages into this folder would overwrite
    // the script being played.
    dir.write("PAGE0.BLD", {'F', '1', '0', '\n'});
    // Folders under file names, to bring out "Is a directory".
    std::filesystem::create_directory(dir.file("dir.ans"));
    std::filesystem::create_directory(dir.file("dir.BLD"));
    dir.write("ok\x1b]0;owned\a.BLD", testing_support::pagedataBytes("BOX.BLD"));
    // Nothing named gone is ever made, so both links lead nowhere: dang stands in for a folder,
    // dang.bld for a file to save.
    std::filesystem::create_symlink("gone", dir.file("dang"));
    std::filesystem::create_symlink("gone", dir.file("dang.bld"));
    const auto before = dir.names();
    const ProgramRun run = runIn(dir, c.program, c.args);
    // PrintToString escapes the control bytes in the arguments, which keeps them raw out of the
    // label.
    const std::string label = std::filesystem::path(c.program).filename().string() + " " +
                              ::testing::PrintToString(c.args);
    EXPECT_EQ(run.status, c.status) << label << "\n" << run.err;
    // Only the first line is compared, so more may follow it. Without a line end, find gives npos
    // and substr takes the whole text.
    EXPECT_EQ(run.err.substr(0, run.err.find('\n')), c.firstLine) << label;
    // The mask undoes the sign of char: byte 0x9B may be held as -101, which is below 32, but &
    // 0xFF makes it 155 and it isn't counted. Bytes 0 to 31 other than the line end are.
    EXPECT_EQ(std::count_if(run.err.begin(), run.err.end(),
                            [](char ch) { return ch != '\n' && (ch & 0xFF) < 32; }),
              0)
        << label << "\n" << run.err;
    // The same names before and after mean that the refused command made no file, folder or
    // temporary file and removed none.
    EXPECT_EQ(dir.names(), before) << label;
    // The listing can't show a file rewritten under its own name, so the two files that cases try
    // to replace are compared byte for byte.
    EXPECT_EQ(dir.read("MYPROG.BAS"), mine) << label;
    EXPECT_EQ(dir.read("PAGE0.BLD"), (std::vector<std::uint8_t>{'F', '1', '0', '\n'})) << label;
  }
}

}  // namespace

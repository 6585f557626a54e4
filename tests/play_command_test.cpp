// The real program: vidpad --play in a folder, the script from a file or standard input.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "tests/support/peak_memory.h"
#include "tests/support/temp_dir.h"
#include "tools/bldtool/screen_page.h"

using testing_support::TempDir;

namespace {

std::string text(const std::vector<std::uint8_t>& b) { return {b.begin(), b.end()}; }

int runIn(const TempDir& dir, const std::string& arguments) {
  const std::string command =
      "cd '" + dir.path() + "' && '" VIDPAD_BINARY "' " + arguments + " >frame.txt 2>err.txt";
  const int raw = std::system(command.c_str());
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// The four slot files, blank, so that start-up asks nothing.
void writeBlankSlots(const TempDir& dir) {
  for (const char* slot : {"SCRNA.BLD", "SCRNB.BLD", "SCRNC.BLD", "SCRND.BLD"})
    dir.write(slot, bldtool::imageFileFromPage(bldtool::blankPage()));
}

}  // namespace

TEST(PlayCommand, RunsInTheCurrentFolderFromStandardInputOrAFile) {
  TempDir dir;
  writeBlankSlots(dir);
  const std::string script = "\" Hi\" F6\n";
  dir.write("hi.key", {script.begin(), script.end()});

  EXPECT_EQ(runIn(dir, "--play - --tones --dump out <hi.key"), 3) << text(dir.read("err.txt"));
  EXPECT_TRUE(text(dir.read("frame.txt")).starts_with("Hi\n"));
  EXPECT_TRUE(text(dir.read("err.txt")).starts_with("tone 800 Hz "));
  EXPECT_TRUE(dir.exists("out/PAGE3.BLD"));

  const std::string quit = "\" x\" F10\n";
  dir.write("quit.key", {quit.begin(), quit.end()});
  EXPECT_EQ(runIn(dir, "--play quit.key"), 0) << text(dir.read("err.txt"));
  // Quitting keeps the typed slot, and says so.
  EXPECT_EQ(text(dir.read("err.txt")),
            "vidpad: unsaved work kept in SCRNA.SAV; rename it to SCRNA.BLD to take it back\n");
  EXPECT_TRUE(dir.exists("SCRNA.SAV"));
  EXPECT_EQ(runIn(dir, "--play"), 2);
}

// The script is read as the designer takes its keys: a mistake on a later line ends the run
// there, with what the lines before it did (the save) kept.
TEST(PlayCommand, AMistakeOnALaterLineEndsTheRunAfterTheLinesBeforeIt) {
  TempDir dir;
  writeBlankSlots(dir);
  const std::string script = "\" Kept\" F3 F1\n# saved\n\"more\" Nope F10\n";
  dir.write("late.key", {script.begin(), script.end()});
  EXPECT_EQ(runIn(dir, "--play late.key"), 2);
  EXPECT_EQ(text(dir.read("err.txt")), "vidpad: late.key: line 3: no key is named \"Nope\"\n");
  EXPECT_EQ(text(dir.read("frame.txt")), "");
  const bldtool::ScreenPage saved = bldtool::pageFromImageFile(dir.read("SCRNA.BLD"));
  EXPECT_EQ(bldtool::cellAt(saved, 0, 0).code, 'K');
}

// Scripts that are no text, or none at all: a refusal with a message, never an abort, and no
// wait for more of an endless one.
TEST(PlayCommand, ScriptsThatAreNoTextAreRefused) {
  TempDir dir;
  struct Case {
    std::string arguments;
    int status;
    std::string message;
  };
  const std::vector<Case> cases{
      {"--play .", 1, "vidpad: cannot read the script .: Is a directory\n"},
      {"--play /dev/zero", 2, "vidpad: /dev/zero: line 1: no key is named \"\\x00\\x00"},
      {"--play /nonexistent.key", 1,
       "vidpad: cannot read the script /nonexistent.key: No such file or directory\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(runIn(dir, c.arguments), c.status) << c.arguments;
    EXPECT_TRUE(text(dir.read("err.txt")).starts_with(c.message))
        << c.arguments << ": " << text(dir.read("err.txt"));
  }
  // Output that cannot be written is a failure too.
  const std::string full = "cd '" + dir.path() + "' && '" VIDPAD_BINARY
                           "' --play - </dev/null >/dev/full 2>err.txt";
  const int raw = std::system(full.c_str());
  EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 1);
  EXPECT_EQ(text(dir.read("err.txt")),
            "vidpad: cannot write the frame to standard output: No space left on device\n");
}

// An endless script costs no more memory than a short one (`yes Right | vidpad --play -`).
TEST(PlayCommand, AnEndlessScriptRunsInBoundedMemory) {
  if (!testing_support::kPeaksMeaningful) GTEST_SKIP() << "peaks mean nothing under ASan";
  TempDir dir;
  writeBlankSlots(dir);
  const long peakKb = testing_support::peakWhileFedEndlessly({VIDPAD_BINARY, "--play", "-"},
                                                             dir.path(), "Right\n", 1500);
  EXPECT_GT(peakKb, 0) << "the program ended by itself";
  EXPECT_LT(peakKb, 32 * 1024);
}

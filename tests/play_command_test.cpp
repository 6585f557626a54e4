// The real program: vidpad --play in a folder, the script from a file or standard input.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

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

}  // namespace

TEST(PlayCommand, RunsInTheCurrentFolderFromStandardInputOrAFile) {
  TempDir dir;
  for (const char* slot : {"SCRNA.BLD", "SCRNB.BLD", "SCRNC.BLD", "SCRND.BLD"})
    dir.write(slot, bldtool::imageFileFromPage(bldtool::blankPage()));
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

// bldtool new: blank screen image files that VIDPAD loads as they are, old files kept unless
// --force, and the mistakes of its command line.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "tools/bldtool/bldtool_command.h"
#include "tools/bldtool/screen_page.h"

using namespace bldtool;
using testing_support::TempDir;

namespace {

// Runs the new command inside the test process, through runBldtool, on files in a temporary
// directory. Each test gives run a command line and checks the exit status and error text it hands
// back, then looks at the directory itself, since a refusal must leave it as it was. Files written
// are compared with imageFileFromPage of a blank page, so the tests do not spell out the file
// format.
struct CommandRun {
  int status;
  std::string err;
};

// The arguments start at the subcommand, without a program name. Standard output must stay empty
// on success and failure alike, and this is checked on every run.
CommandRun run(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  const int status = runBldtool(args, out, err);
  EXPECT_EQ(out.str(), "");
  return {status, err.str()};
}

TEST(BldtoolNew, WritesBlankScreensInTheColoursAsked) {
  TempDir dir;
  ASSERT_EQ(run({"new", dir.file("SCRNA.BLD"), dir.file("scrnotes.bld")}).status, kExitOk);
  EXPECT_EQ(dir.read("SCRNA.BLD"), imageFileFromPage(blankPage(0x07))) << "white on black";
  EXPECT_EQ(dir.read("scrnotes.bld"), dir.read("SCRNA.BLD"));
  // The colour 30 is 14 with 16 added for blinking. The attribute is then 128 + 1 times 16 + 14,
  // which is 0x9E.
  ASSERT_EQ(run({"new", "--colours", "30,1", dir.file("BLUE.BLD")}).status, kExitOk);
  EXPECT_EQ(dir.read("BLUE.BLD"), imageFileFromPage(blankPage(0x9E))) << "blinking yellow on blue";
}

TEST(BldtoolNew, AnExistingFileIsKeptUnlessForced) {
  TempDir dir;
  const std::vector<std::uint8_t> mine{253, 1, 2, 3};
  dir.write("Box.Bld", mine);
  // The free name comes first on purpose: the command has to find the file in the way before it
  // writes anything, or NEW.BLD would be left behind. BOX.BLD must also be matched to Box.Bld
  // whatever the case of its letters.
  const CommandRun refused = run({"new", dir.file("NEW.BLD"), dir.file("BOX.BLD")});
  EXPECT_EQ(refused.status, kExitFailed);
  EXPECT_NE(refused.err.find("Box.Bld is there already (--force replaces it)"), std::string::npos)
      << refused.err;
  EXPECT_EQ(dir.names(), std::vector<std::string>{"Box.Bld"}) << "nothing written, none replaced";
  EXPECT_EQ(dir.read("Box.Bld"), mine);

  ASSERT_EQ(run({"new", "--force", dir.file("BOX.BLD")}).status, kExitOk);
  EXPECT_EQ(dir.names(), std::vector<std::string>{"Box.Bld"}) << "the same file, in its case";
  EXPECT_EQ(dir.read("Box.Bld"), imageFileFromPage(blankPage()));
}

TEST(BldtoolNew, Mistakes) {
  TempDir dir;
  const std::string a = dir.file("A.BLD");
  // 32 and 8 are each one past the highest colour taken, 31 for characters and 7 for the
  // background.
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases{
      {{"new"}, "usage: bldtool new NAME.BLD..."},
      {{"new", dir.file("A.TXT")}, "a screen image is written as a .BLD file"},
      {{"new", a, "--colours"}, "--colours takes FG,BG"},
      {{"new", a, "--colours", "32,0"}, "--colours takes FG,BG"},
      {{"new", a, "--colours", "7,8"}, "--colours takes FG,BG"},
      {{"new", a, "--colours", "7"}, "--colours takes FG,BG"},
      {{"new", a, "--colour", "7,0"}, "unknown option --colour"},
  };
  for (const auto& [args, message] : cases) {
    const CommandRun r = run(args);
    EXPECT_EQ(r.status, kExitUsage) << message;
    EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
  }
  const CommandRun longName = run({"new", dir.file("LONGER-NAME.BLD")});
  // A name too long for a PC fails as a file that cannot be written, not as a mistake in the
  // command line, so its status differs.
  EXPECT_EQ(longName.status, kExitFailed);
  EXPECT_NE(longName.err.find("cannot write"), std::string::npos) << longName.err;
  // The directory is shared by all the cases above, so this one check covers them all.
  EXPECT_TRUE(dir.names().empty());
}

// A name that cannot take a blank screen is refused with its reason, forced or not: only a file
// that --force would replace is "there already".
TEST(BldtoolNew, RefusalsSayWhy) {
  TempDir dir;
  std::filesystem::create_directory(dir.file("DIR.BLD"));
  // A plain open of a FIFO for writing waits for a reader, so a command that tried to write here
  // could hang.
  ASSERT_EQ(::mkfifo(dir.file("FIFO.BLD").c_str(), 0644), 0);
  std::filesystem::create_symlink(dir.file("gone"), dir.file("DANG.BLD"));
  // A link may be made before its target exists, which lets these two point at each other.
  std::filesystem::create_symlink(dir.file("LOOP2.BLD"), dir.file("LOOP1.BLD"));
  std::filesystem::create_symlink(dir.file("LOOP1.BLD"), dir.file("LOOP2.BLD"));
  const auto before = dir.names();
  // The closing bracket matches the one opened in each reason that uses this text.
  const std::string rule = "; a PC file name: up to 8 characters, then a dot and up to 3)";
  const std::vector<std::pair<std::string, std::string>> cases{
      {"TOOLONGNAME.BLD", "Bad file name (more than 8 characters before the dot" + rule},
      {".BLD", "Bad file name (nothing before the dot" + rule},
      {"DIR.BLD", "Bad file name (Is a directory)"},
      {"FIFO.BLD", "Bad file name (not a plain file but a device, a pipe or a socket)"},
      {"nodir/X.BLD", "File not found (there is no folder " + dir.file("nodir") + ")"},
      {"DANG.BLD", "Path/File access error (a symbolic link to " + dir.file("gone") +
                       ", which leads to no file)"},
      {"LOOP1.BLD", "Bad file name (its symbolic links go round in a loop)"},
  };
  for (const auto& [name, reason] : cases)
    for (const bool force : {false, true}) {
      std::vector<std::string> args{"new", dir.file(name)};
      if (force) args.push_back("--force");
      const CommandRun r = run(args);
      EXPECT_EQ(r.status, kExitFailed) << name << force;
      // The whole message is compared, so --force must not change a word of it.
      EXPECT_EQ(r.err, "bldtool: cannot write " + dir.file(name) + ": " + reason + "\n") << force;
    }
  EXPECT_EQ(dir.names(), before);
  // Writing through DANG.BLD would have created the file it points to.
  EXPECT_FALSE(dir.exists("gone"));
}

}  // namespace

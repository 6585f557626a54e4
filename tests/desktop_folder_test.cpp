// Where `vidpad --window` works when a desktop's menu starts it, and the folder made for it.
#include "apps/desktop_folder.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

#include "console/screen_image_file.h"
#include "console/text_console.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

// The current folder, the home folder and the XDG_DATA_HOME text all come in as arguments, so the
// cases need not change the process's own folder or environment.
TEST(DesktopFolder, OnlyTheHomeOrRootFolderIsLeft) {
  TempDir dir;
  const fs::path home = fs::path(dir.path()) / "home";
  fs::create_directories(home / "work");
  // A second name for the home folder: comparing the path texts alone would miss the match.
  fs::create_symlink(home, fs::path(dir.path()) / "link");
  struct Case {
    fs::path current;
    const char* xdg;
    std::optional<fs::path> folder;
  };
  // The answer is built on home as it was passed in, even where the current folder reached it
  // through work/.. or the link. An empty XDG value counts the same as an unset one.
  const Case cases[] = {
      {home, nullptr, home / ".local/share/vidpad"},
      {home / "work/..", nullptr, home / ".local/share/vidpad"},
      {fs::path(dir.path()) / "link", nullptr, home / ".local/share/vidpad"},  // the same folder
      {"/", nullptr, home / ".local/share/vidpad"},
      {home, "/data", fs::path("/data/vidpad")},
      {home, "relative/data", home / ".local/share/vidpad"},  // not absolute: passed over
      {home, "", home / ".local/share/vidpad"},
      {home / "work", nullptr, std::nullopt},  // a folder of the user's: work there
      {home / "work", "/data", std::nullopt},
      {dir.path(), nullptr, std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(apps::desktopFolder(c.current, home, c.xdg), c.folder)
        << c.current << " XDG_DATA_HOME=" << (c.xdg ? c.xdg : "(unset)");
  EXPECT_EQ(apps::desktopFolder(home, "", nullptr), std::nullopt) << "no home folder known";
}

TEST(DesktopFolder, FirstUseMakesBlankSlotsAndNotesPad) {
  TempDir dir;
  // Neither data nor vidpad exists yet, so both levels have to be made.
  const fs::path folder = fs::path(dir.path()) / "data/vidpad";
  apps::prepareDesktopFolder(folder);
  // The slots' offsets are 4096 bytes apart, so SCRND.BLD has 3 * 4096 = 12288, while the notes
  // pad shares offset 0 with SCRNA.BLD.
  const struct {
    const char* name;
    int offset;
  } files[] = {{"SCRNA.BLD", 0},
               {"SCRNB.BLD", 4096},
               {"SCRNC.BLD", 8192},
               {"SCRND.BLD", 12288},
               {"SCRNOTES.BLD", 0}};
  // What VIDPAD's own save of a blank page writes.
  std::array<std::uint8_t, console::kTextMemoryBytes> blank{};
  // Each cell is a character byte followed by its attribute byte, so a blank page is not all
  // zeros.
  for (std::size_t i = 0; i < blank.size(); i += 2) {
    blank[i] = ' ';
    blank[i + 1] = 7;
  }
  std::size_t count = 0;
  for (const auto& file : files) {
    // A missing file reads as no bytes and so fails the comparison below.
    std::ifstream in(folder / file.name, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ(bytes, console::encodeImage(blank, file.offset, console::kImageBytes)) << file.name;
    ++count;
  }
  // Fails when the folder holds anything beyond the files listed above.
  EXPECT_EQ(static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), {})), count);

  // Later starts leave the folder as the user left it.
  fs::remove(folder / "SCRNB.BLD");
  // The temporary stream closes at the end of the statement, so the four bytes are on disk before
  // the next call.
  std::ofstream(folder / "SCRNA.BLD") << "mine";
  apps::prepareDesktopFolder(folder);
  EXPECT_FALSE(fs::exists(folder / "SCRNB.BLD"));
  EXPECT_EQ(fs::file_size(folder / "SCRNA.BLD"), 4u);
}

TEST(DesktopFolder, AFolderThatCannotBeMadeIsNamed) {
  TempDir dir;
  // A regular file in the way stops the call even for root, whom a read-only folder would not
  // stop.
  std::ofstream(fs::path(dir.path()) / "share") << "a file where the folder would go";
  try {
    apps::prepareDesktopFolder(fs::path(dir.path()) / "share/vidpad");
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("cannot make the folder " + dir.path() + "/share/vidpad"),
              std::string::npos)
        << e.what();
  }
}

}  // namespace

// VIDPAD in the window: the title screen and the screen menu's bar drawn pixel for pixel as the
// PC shows the frames, with keys that came in as SDL events (the F1 press reaching its trap
// opens the menu). Both pictures are written as PNG files in the build folder. And the program's
// own answers about --window: a usage message for unknown options, a clear refusal without a
// display.
#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "console/key_source.h"
#include "console/text_console.h"
#include "designer/designer.h"
#include "platform/terminal/terminal_platform.h"
#include "platform/window/png_file.h"
#include "platform/window/window_platform.h"
#include "tests/support/temp_dir.h"
#include "tests/support/window_rig.h"

namespace platform {
namespace {

std::string rowText(const console::StoredFrame& frame, int row) {
  std::string s;
  for (int col = 0; col < 80; ++col) {
    const std::uint8_t code = frame.cells[static_cast<std::size_t>(((row - 1) * 80 + col) * 2)];
    s += code >= 32 && code < 127 ? static_cast<char>(code) : ' ';
  }
  return s;
}

// The PNG's pixels, inflated back: the file is what it says it is.
TEST(WindowScreenshots, PngHoldsThePixels) {
  const std::vector<std::uint32_t> pixels{0xFFAA5500, 0xFF000000, 0xFFFFFFFF,
                                          0xFF0000AA, 0xFF55FF55, 0xFF123456};
  const std::vector<std::uint8_t> png = encodePng(3, 2, pixels);
  ASSERT_GE(png.size(), 8u + 25 + 12 + 12);
  EXPECT_EQ(std::string(png.begin() + 1, png.begin() + 4), "PNG");
  EXPECT_EQ(std::string(png.begin() + 12, png.begin() + 16), "IHDR");
  EXPECT_EQ(png[16 + 3], 3) << "width";
  EXPECT_EQ(png[20 + 3], 2) << "height";
  const std::size_t idat = 8 + 25;
  EXPECT_EQ(std::string(png.begin() + idat + 4, png.begin() + idat + 8), "IDAT");
  const std::size_t length = static_cast<std::size_t>(png[idat]) << 24 |
                             static_cast<std::size_t>(png[idat + 1]) << 16 |
                             static_cast<std::size_t>(png[idat + 2]) << 8 | png[idat + 3];
  std::vector<std::uint8_t> raw(2 * (1 + 9));
  uLongf rawSize = raw.size();
  ASSERT_EQ(uncompress(raw.data(), &rawSize, png.data() + idat + 8, length), Z_OK);
  EXPECT_EQ(raw,
            (std::vector<std::uint8_t>{0, 0xAA, 0x55, 0,    0,    0,    0,    0xFF, 0xFF, 0xFF,
                                       0, 0,    0,    0xAA, 0x55, 0xFF, 0x55, 0x12, 0x34, 0x56}));
}

TEST(WindowScreenshots, TitleScreenAndMenuBar) {
  SKIP_WITHOUT_PC_FONT();
  testing_support::useOffscreenSdl();
  testing_support::TempDir dir;
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());  // the designer's file store works in "."
  const font::PcGlyphs font = font::loadPcGlyphs();

  struct Shot {
    std::string file;
    console::StoredFrame frame;
    std::string differences;
  };
  std::vector<Shot> shots;
  int idleCalls = 0;
  auto take = [&](WindowPlatform& w, const std::string& name) {
    const BlinkPhases phases{true, true};
    const WindowPlatform::Picture picture = w.capture(phases);
    const std::string file = std::string(SCREENSHOT_DIR) + "/" + name;
    writePngFile(file, picture.width, picture.height, picture.pixels);
    shots.push_back(
        {file, w.lastFrame(),
         testing_support::pictureDifferences(picture, w.placement(), w.lastFrame(), font, phases)});
  };
  WindowPlatform::Options options;
  options.windowSize = PixelSize{1344, 864};
  // Each time the designer waits: what it shows decides the next step.
  options.whenIdle = [&](WindowPlatform& w) {
    ++idleCalls;
    const std::string row25 = rowText(w.lastFrame(), 25);
    if (row25.starts_with("PRESS ANY KEY") && shots.empty()) {
      take(w, "window_title.png");
      testing_support::pushKey(SDL_SCANCODE_RETURN, KMOD_NONE);
    } else if (row25.find("NOT FOUND ON DEFAULT DRIVE") != std::string::npos) {
      testing_support::pushKey(SDL_SCANCODE_F1, KMOD_NONE);  // no slot files here: go on
    } else if (row25.starts_with("CURRENT SCREEN=A")) {
      testing_support::pushKey(SDL_SCANCODE_F1, KMOD_NONE);
    } else if (row25.starts_with("F1CLEAR SCREEN") && shots.size() == 1) {
      take(w, "window_menu_bar.png");
      testing_support::pushQuit();
    } else {
      ADD_FAILURE() << "unexpected screen, row 25: " << row25;
      testing_support::pushQuit();
    }
  };
  {
    WindowPlatform window(options);
    console::KeySource keys(window);
    console::TextConsole con(window, keys);
    designer::Designer d(con);
    EXPECT_THROW(designer::runDesigner(d), TerminalClosed);
  }
  std::filesystem::current_path(before);
  ASSERT_EQ(shots.size(), 2u) << idleCalls << " waits";
  for (const Shot& shot : shots) {
    EXPECT_EQ(shot.differences, "") << shot.file;
    std::printf("screenshot: %s\n", shot.file.c_str());
  }
  // The pictures are of the designer's screens: the title's brown letters on blue, the bar's
  // blinking labels.
  EXPECT_NE(rowText(shots[0].frame, 20).find("VIDPAD  *  A TEXT SCREEN DESIGNER"),
            std::string::npos);
  EXPECT_EQ(shots[0].frame.cells[(4 - 1) * 160 + (6 - 1) * 2 + 1] >> 4, 6) << "brown banner";
  EXPECT_EQ(rowText(shots[1].frame, 25).substr(0, 79),
            "F1CLEAR SCREEN    F2NEXT SCREEN    F3PREV SCREEN    F4BORDER COLOR    F10 ABORT");
}

// Runs the program with the environment changes given; its exit status and what it wrote.
struct ProgramRun {
  int status;
  std::string output;
};
// The program runs as ./designer, a name of its own, so that the end-to-end scripts' pgrep of
// vidpad, running meanwhile, cannot take it for theirs.
ProgramRun runVidpad(const std::string& envAndArgs, std::vector<std::string>* folders = nullptr) {
  testing_support::TempDir dir;
  std::filesystem::create_symlink(VIDPAD_BINARY, dir.file("designer"));
  const std::string out = dir.file("out");
  const std::string command =
      "cd " + dir.path() + " && env " + envAndArgs + " > " + out + " 2>&1 < /dev/null";
  const int raw = std::system(command.c_str());
  std::ifstream in(out);
  std::stringstream text;
  text << in.rdbuf();
  if (folders)
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path()))
      if (entry.is_directory())
        folders->push_back(std::filesystem::relative(entry.path(), dir.path()).string());
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, text.str()};
}

TEST(VidpadOptions, UsageForUnknownOptionsAndARefusalWithoutDisplay) {
  const std::string vidpad = "./designer";
  const ProgramRun unknown = runVidpad(vidpad + " --windows");
  EXPECT_EQ(unknown.status, 2);
  EXPECT_NE(unknown.output.find("usage: vidpad [--window] [--sound]"), std::string::npos)
      << unknown.output;

  const ProgramRun help = runVidpad(vidpad + " --help");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.output.find("--window"), std::string::npos) << help.output;

  const ProgramRun noDisplay =
      runVidpad("-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " + vidpad + " --window");
  EXPECT_EQ(noDisplay.status, 1);
  EXPECT_NE(noDisplay.output.find("vidpad: no display to open a window on"), std::string::npos)
      << noDisplay.output;

  // A folder to work in is made, and the window's program is handed the same one.
  std::vector<std::string> folders;
  const ProgramRun inFolder = runVidpad(
      "-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " + vidpad + " --window game/one", &folders);
  EXPECT_EQ(inFolder.status, 1);
  EXPECT_NE(inFolder.output.find("no display"), std::string::npos) << inFolder.output;
  EXPECT_EQ(folders, (std::vector<std::string>{"game", "game/one"}));
}

}  // namespace
}  // namespace platform

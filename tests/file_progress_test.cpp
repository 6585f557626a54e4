// The screen is brought up to date before a file operation starts, so that a slow disk shows
// "SAVING ..." while it works: file stores that stop at each file's opening until the test has
// read the screen, headless through every file operation of VIDPAD, and a real terminal (a
// pseudo-terminal read through an in-process terminal model).
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>
#include <vterm.h>

#include <algorithm>
#include <string>
#include <vector>

#include "console/key_source.h"
#include "console/screen_image_file.h"
#include "console/text_console.h"
#include "platform/terminal/terminal_platform.h"
#include "tests/support/designer_fixture.h"
#include "tests/support/temp_dir.h"

using platform::FileStep;
using testing_support::DesignerRig;

namespace {

std::string frameRow(const console::StoredFrame& frame, int row) {
  std::string s;
  for (int col = 0; col < 80; ++col) {
    const std::uint8_t code = frame.cells[static_cast<std::size_t>(((row - 1) * 80 + col) * 2)];
    s += code >= 32 && code < 127 ? static_cast<char>(code) : ' ';
  }
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// Every file VIDPAD opens, from start-up to quitting with the notes pad open: the frame shown at
// that moment is the visible page as the program has it, and row 25 says what is being done.
TEST(FileProgress, EveryFileOperationStartsWithTheScreenShown) {
  DesignerRig rig;
  rig.dir.write("SCRNOTES.BLD", testing_support::markedScreenFile("notes", ""));
  rig.startEditing();
  struct Seen {
    std::string name;
    std::string row25;
    bool upToDate;
  };
  std::vector<Seen> seen;
  rig.platform.fileStore().faultHook = [&](FileStep step, const std::string& name) {
    if (step != FileStep::Open || name.ends_with(".SAV")) return 0;
    const auto& memory = rig.con.textMemory();
    const auto page = memory.begin() + rig.con.visiblePage() * console::kPageStride;
    const console::StoredFrame& frame = rig.platform.lastFrame();
    seen.push_back({name, frameRow(frame, 25),
                    std::equal(frame.cells.begin(), frame.cells.end(), page)});
    return 0;
  };
  rig.platform.type("x").press("F3").press("F1");  // save
  rig.platform.press("F3").press("F2");             // load
  rig.platform.press("F3").press("F3");             // the notes pad
  rig.platform.press("F10");                        // quit, saving the notes
  rig.run();
  ASSERT_EQ(rig.exitCode, 0);
  const std::vector<std::pair<std::string, std::string>> want{
      {"SCRNA.BLD", ""}, {"SCRNB.BLD", ""}, {"SCRNC.BLD", ""}, {"SCRND.BLD", ""},
      {"SCRNA.BLD", "SAVING   SCRNA.BLD ...."},
      {"SCRNA.BLD", "LOADING   SCRNA.BLD ...."},
      {"SCRNTMP1.BLD", "SAVING SCREEN TO TEMPORARY FILE..."},
      {"SCRNOTES.BLD", "LOADING NOTES..."},
      {"SCRNOTES.BLD", "SAVING NOTES..."},
  };
  ASSERT_EQ(seen.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(seen[i].name, want[i].first) << i;
    EXPECT_EQ(seen[i].row25, want[i].second) << seen[i].name;
    EXPECT_TRUE(seen[i].upToDate) << seen[i].name << ", operation " << i;
  }
}

// Row 25 of what a terminal shows, from the bytes the program wrote to it.
class TerminalScreen {
 public:
  explicit TerminalScreen(int master) : master_(master), vt_(vterm_new(25, 80)) {
    vterm_set_utf8(vt_, 1);
    screen_ = vterm_obtain_screen(vt_);
    vterm_screen_reset(screen_, 1);
  }
  ~TerminalScreen() { vterm_free(vt_); }
  TerminalScreen(const TerminalScreen&) = delete;
  TerminalScreen& operator=(const TerminalScreen&) = delete;

  // Takes in everything written so far.
  void drain() {
    char buf[4096];
    pollfd p{master_, POLLIN, 0};
    while (::poll(&p, 1, 0) > 0 && (p.revents & POLLIN)) {
      const ssize_t n = ::read(master_, buf, sizeof buf);
      if (n <= 0) break;
      vterm_input_write(vt_, buf, static_cast<std::size_t>(n));
    }
  }
  std::string row(int row) const {
    std::string s;
    for (int col = 0; col < 80; ++col) {
      VTermScreenCell c{};
      vterm_screen_get_cell(screen_, VTermPos{row - 1, col}, &c);
      s += c.chars[0] >= 32 && c.chars[0] < 127 ? static_cast<char>(c.chars[0]) : ' ';
    }
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  }

 private:
  int master_;
  VTerm* vt_;
  VTermScreen* screen_ = nullptr;
};

TEST(FileProgress, TheTerminalShowsTheMessageBeforeTheSaveStarts) {
  testing_support::TempDir dir;
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  int master = -1, slave = -1;
  ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, &size), 0);
  TerminalScreen screen(master);
  std::vector<std::string> seen;
  {
    platform::TerminalPlatform terminal(slave, slave, "TEST");
    auto& store = dynamic_cast<platform::PosixFileStore&>(terminal.files());
    store = platform::PosixFileStore(dir.path());
    store.faultHook = [&](FileStep step, const std::string&) {
      if (step == FileStep::Open) {
        screen.drain();
        seen.push_back(screen.row(25));
      }
      return 0;
    };
    console::KeySource keys(terminal);
    console::TextConsole con(terminal, keys);
    con.present();
    con.placeCursor(25, 1, 0);
    con.printText("SAVING   SCRNA.BLD ....");
    console::saveImage(con, "SCRNA.BLD", 0, console::kImageBytes);
  }
  ::close(slave);
  ::close(master);
  EXPECT_EQ(seen, std::vector<std::string>{"SAVING   SCRNA.BLD ...."});
  EXPECT_TRUE(dir.exists("SCRNA.BLD"));
}

}  // namespace

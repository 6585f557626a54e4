// The help viewer (F5): the slot goes to the second temporary file, the three help pages are
// loaded into its page one at a time, and the slot comes back from the file on leaving. A failed
// load of a help page or of the slot itself has the slot loaded back after the error prompt
// (error_recovery.cpp), so the drawing is never left only in the file.
#include "designer/menus/help_viewer.h"

#include <array>
#include <string>

#include "console/screen_image_file.h"
#include "designer/designer.h"
#include "designer/layout.h"
#include "designer/menus/menu_frame.h"

namespace designer {
namespace {

struct HelpPage {
  std::string_view bar;
  int onAnswer1;  // F1
  int onAnswer2;  // F2
};

// clang-format off
constexpr std::array<HelpPage, kHelpPageCount> kHelpPages{{
    {"F1=MORE HELP                                                      F10=EXIT HELP",
     2, kAnswerRefused},
    {"F1=MORE HELP   F2=PREVIOUS HELP SCREEN                          F10=EXIT HELP",
     3, 1},
    {"F1=PREVIOUS HELP SCREEN                                         F10=EXIT HELP",
     2, kAnswerRefused},
}};
// clang-format on
// The exit label ends page 1's bar at column 79; pages 2 and 3 end at 77 and leave the last two
// blanks of the loading message.
static_assert(kHelpPages[0].bar.size() == 79 && kHelpPages[0].bar.find("F10") == 66);
static_assert(kHelpPages[1].bar.size() == 77 && kHelpPages[1].bar.find("F10") == 64);
static_assert(kHelpPages[1].bar.find("F2=") == 15);
static_assert(kHelpPages[2].bar.size() == 77 && kHelpPages[2].bar.find("F10") == 64);

const HelpPage& helpPage(int page) { return kHelpPages.at(static_cast<std::size_t>(page - 1)); }

// The loading message, the page's file loaded into the slot's page under its tag, the bar.
void showHelpPage(Designer& d, int page) {
  EditSession& s = d.s;
  const std::string number = std::to_string(page);
  beginRow25Message(d);
  d.con.printText(padded("LOADING SCRNHLP" + number + ".BLD..."));
  s.savedLetter = s.letter();
  s.letter() = "HLP" + number;
  console::loadImage(d.con, "SCRNHLP" + number + ".BLD", s.page());
  s.letter() = s.savedLetter;
  beginRow25Message(d);
  d.con.printText(helpPage(page).bar);
}

}  // namespace

int helpPageAfter(int page, double answer) {
  const HelpPage& shown = helpPage(page);
  if (answer == 0) return kLeaveHelp;
  if (answer == 1) return shown.onAnswer1;
  if (answer == 2) return shown.onAnswer2;
  return kAnswerRefused;
}

std::string_view helpBar(int page) { return helpPage(page).bar; }

void helpViewer(Designer& d) {
  EditSession& s = d.s;
  disarmAllTraps(d);
  s.savedLetter = s.letter();
  showTempSaveMessage(d);
  console::saveImage(d.con, "SCRNTMP2.BLD", s.page(), console::kImageBytes);
  // From here on the slot's own content is safe in the file and the page may hold a help page.
  d.failurePlace = {FailurePlace::Kind::HelpShown};
  int page = 1;
  while (page != kLeaveHelp) {
    showHelpPage(d, page);
    int next = kAnswerRefused;
    while (next == kAnswerRefused) {
      next = helpPageAfter(page, readMenuChoice(d));
      if (next == kAnswerRefused) {
        d.con.beep();
        d.con.beep();
      }
    }
    page = next;
  }
  showRestoreMessage(d);
  s.letter() = "TMP2";
  console::loadImage(d.con, "SCRNTMP2.BLD", s.page());
  s.letter() = s.savedLetter;
  d.failurePlace = {};
  continueAt(d, Entry::RestartEditing);
}

}  // namespace designer

// The help viewer (F5): the slot goes to the second temporary file, the three help pages are
// loaded into its page one at a time, and the slot comes back from the file on leaving. A failed
// load of a help page or of the slot itself has the slot loaded back after the error prompt
// (error_recovery.cpp), so the drawing is never left only in the file.
#include "designer/menus/help_viewer.h"

#include <array>
#include <string>

#include "designer/designer.h"
#include "designer/files.h"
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

// The loading message, the page's file loaded into the slot's page, the bar. The slot's own
// content waits in its temporary file meanwhile.
void showHelpPage(Designer& d, int page) {
  const DesignerFile& file = helpFile(page);
  beginRow25Message(d);
  d.con.printText(padded("LOADING " + std::string(file.name) + "..."));
  loadIntoPage(d, file, {FailurePlace::Kind::HelpShown});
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
  disarmAllTraps(d);
  showTempSaveMessage(d);
  saveFromPage(d, kHelpCovers, d.s.page());
  // From here on the slot's own content is safe in the file and the page may hold a help page.
  int page = 1;
  while (page != kLeaveHelp) {
    showHelpPage(d, page);
    int next = kAnswerRefused;
    while (next == kAnswerRefused) {
      next = helpPageAfter(page, readMenuChoice(d));
      if (next == kAnswerRefused) beeps(d, 2);
    }
    page = next;
  }
  showRestoreMessage(d);
  loadIntoPage(d, kHelpCovers, {FailurePlace::Kind::HelpShown});
  continueAt(d, Entry::RestartEditing);
}

}  // namespace designer

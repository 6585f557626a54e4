// Leaving the designer: an open notes pad is saved from the page that shows it, whichever slot
// is current; the slots with unsaved changes are kept in recovery files (SCRNA.SAV ...), as on a
// hang-up, and the notes too when their save failed and the user quit all the same; then the
// page is cleared in white on blue.
#include "console/colours.h"
#include "console/program_end.h"
#include "designer/designer.h"
#include "designer/menus/menu_frame.h"

namespace designer {

void quitProgram(Designer& d) {
  EditSession& s = d.s;
  // The error prompt of a failed notes save reads F1 or F10 as typed text.
  disarmAllTraps(d);
  if (s.notesPageOffset != kNotesClosed && !d.quitWithoutNotesSave)
    saveNotesPad(d, {FailurePlace::Kind::QuitNotesSave});
  // Before the page is cleared: quitting with a slot unsaved is an easy slip to make.
  d.keptAtQuit = writeRecoveryFiles(d);
  d.con.setColours(console::colour::BrightWhite, console::colour::Blue);
  d.con.clearPage();
  d.con.waitForTones();
  d.con.present();
  d.keys.endInnermostHandler();
  throw console::ProgramEnd{0};
}

}  // namespace designer

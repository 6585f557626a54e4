// Leaving the designer: an open notes pad is saved, the page cleared in white on blue.
#include "console/program_end.h"
#include "console/screen_image_file.h"
#include "designer/designer.h"
#include "designer/layout.h"

namespace designer {

void quitProgram(Designer& d) {
  EditSession& s = d.s;
  // The error prompt of a failed notes save reads F1 or F10 as typed text.
  for (int n = 1; n <= console::kTrapCount; ++n) d.keys.disableTrap(n);
  if (s.notesPageOffset != kNotesClosed) {
    s.savedLetter = s.letter();
    console::saveImage(d.con, "SCRNOTES.BLD", s.notesPageOffset, console::kImageBytes);
  }
  d.con.setColours(console::colour::BrightWhite, console::colour::Blue);
  d.con.clearPage();
  d.con.waitForTones();
  d.con.present();
  d.keys.endInnermostHandler();
  throw console::ProgramEnd{0};
}

}  // namespace designer

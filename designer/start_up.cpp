// Start-up: the title screen, the session record, the cleared pages, the soft keys and the
// four slot files.
#include "console/colours.h"
#include "designer/designer.h"
#include "designer/files.h"

namespace designer {

using namespace console::colour;

void startDesigner(Designer& d) {
  showTitleScreen(d);
  d.s = EditSession{};
  d.undo = UndoRecorder{};  // the pages start anew: no step leads to them
  // Page 0 is cleared last: it holds the title screen and is the one left visible.
  for (int page = 3; page >= 0; --page) {
    d.con.selectPages(page, page);
    d.con.setColours(BrightWhite, Black, Black);
    d.con.clearPage();
  }
  defineAnswerSoftKeys(d);
  loadStartupSlots(d, 0);
}

// Function keys type their number (" 1".." 9", " 0") whenever their traps are off, which is how
// every menu and the error prompt read their answers.
void defineAnswerSoftKeys(Designer& d) {
  for (int n = 1; n <= 10; ++n) d.keys.defineSoftKey(n, " " + std::to_string(n % 10));
}

// A failed load goes to the trampoline with its slot in failurePlace; the error handler's
// continue answer comes back here with the next slot.
void loadStartupSlots(Designer& d, int firstSlot) {
  EditSession& s = d.s;
  for (int k = firstSlot; k < kSlotCount; ++k) {
    s.currentSlot = k;
    loadIntoPage(d, slotFile(k), {FailurePlace::Kind::StartupLoad, k});
  }
  s.currentSlot = 0;
  continueAt(d, Entry::RestartEditing);
}

}  // namespace designer

// The designer's one trampoline. Every continueAt lands here and the chosen entry runs; every
// failure that a file operation raises lands here too, after the unwind, and goes to the error
// handler, which therefore never returns into the failed operation.
#include "console/basic_error.h"
#include "designer/designer.h"

namespace designer {

void continueAt(Designer& d, Entry entry, int slot) {
  d.keys.endInnermostHandler();
  throw Resume{entry, slot};
}

namespace {

// None of the routines it calls returns: each ends by continuing somewhere, or ends the program.
[[noreturn]] void runAt(Designer& d, const Resume& at, const StepWatch& watch) {
  if (at.entry == Entry::StartDesigner) startDesigner(d);
  if (at.entry == Entry::StartupLoad) loadStartupSlots(d, at.slot);
  if (at.entry == Entry::QuitProgram) quitProgram(d);
  runEditLoop(d, at.entry, watch);  // the edit loop's own four entries
}

}  // namespace

void runDesigner(Designer& d, const StepWatch& watch) {
  Resume at{Entry::StartDesigner};
  for (;;) {
    try {
      runAt(d, at, watch);
    } catch (const Resume& resume) {
      at = resume;
    } catch (const console::BasicError& error) {
      // The place is the failed operation's alone: whatever runs next starts as editing.
      const FailurePlace place = d.failurePlace;
      d.failurePlace = {};
      try {
        recoverFromError(d, error.code(), place);
      } catch (const Resume& resume) {
        at = resume;
      }
    }
  }
}

}  // namespace designer

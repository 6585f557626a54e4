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

[[noreturn]] void runAt(Designer& d, const Resume& at) {
  switch (at.entry) {
    case Entry::StartDesigner:
      startDesigner(d);
    case Entry::StartupLoad:
      loadStartupSlots(d, at.slot);
    case Entry::QuitProgram:
      quitProgram(d);
    case Entry::RestartEditing:
    case Entry::ArmKeyTraps:
    case Entry::EditLoopTop:
    case Entry::PollForKey:
      runEditLoop(d, at.entry);
  }
  runEditLoop(d, Entry::RestartEditing);
}

}  // namespace

void runDesigner(Designer& d) {
  Resume at{Entry::StartDesigner};
  for (;;) {
    try {
      runAt(d, at);
    } catch (const Resume& resume) {
      at = resume;
    } catch (const console::BasicError& error) {
      // The place is the failed operation's alone: whatever runs next starts as editing.
      const FailurePlace place = d.failurePlace;
      d.failurePlace = {};
      try {
        recoverFromError(d, error.number(), place);
      } catch (const Resume& resume) {
        at = resume;
      }
    }
  }
}

}  // namespace designer

// The designer's one trampoline: every Resume thrown by a handler or the error handler lands
// here and the chosen entry point runs; every failure that nobody else caught goes to the error
// handler, after the unwind, so that it never returns into the failed operation.
#include "console/basic_error.h"
#include "designer/designer.h"

namespace designer {

void continueAt(Designer& d, Entry entry, int slot) {
  d.keys.endInnermostHandler();
  throw Resume{entry, slot};
}

void runDesigner(Designer& d) {
  Resume at{Entry::RestartEditing};
  bool started = false;
  for (;;) {
    try {
      if (!started) {
        started = true;
        startDesigner(d);
      }
      runEntry(d, at);
    } catch (const Resume& resume) {
      at = resume;
    } catch (const console::BasicError& error) {
      try {
        recoverFromError(d, error.number(), FailurePlace::Elsewhere);
      } catch (const Resume& resume) {
        at = resume;
      }
    }
  }
}

}  // namespace designer

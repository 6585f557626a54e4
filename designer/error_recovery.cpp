// The designer's one error handler. For now it goes on without a prompt: a failed start-up load
// leaves its page as the load left it and start-up goes on with the next slot; any other
// failure resumes editing.
#include "designer/designer.h"

namespace designer {

void recoverFromError(Designer& d, int /*errorNumber*/, FailurePlace place) {
  d.s.letter() = d.s.savedLetter;
  if (place != FailurePlace::Elsewhere) {
    int failedSlot = static_cast<int>(place);
    if (failedSlot + 1 < kSlotCount) throw Resume{Entry::StartupLoad, failedSlot + 1};
    d.s.currentSlot = 0;
  }
  throw Resume{Entry::RestartEditing};
}

}  // namespace designer

// The designer's one error handler. For now it goes on without a prompt, as its continue answer
// does: the slot gets its own letter back and control resumes by the resume table.
#include <array>

#include "designer/designer.h"

namespace designer {
namespace {

struct ResumeRow {
  FailurePlace place;
  Resume resume;
};

using Kind = FailurePlace::Kind;

// Where continue goes after a failed start-up load: the next slot's load, and after slot D's
// the end of the loads (slot A current, then restartEditing). Anywhere else: restartEditing.
constexpr std::array<ResumeRow, 4> kResumeTable{{
    {{Kind::StartupLoad, 0}, {Entry::StartupLoad, 1}},
    {{Kind::StartupLoad, 1}, {Entry::StartupLoad, 2}},
    {{Kind::StartupLoad, 2}, {Entry::StartupLoad, 3}},
    {{Kind::StartupLoad, 3}, {Entry::StartupLoad, kSlotCount}},
}};

}  // namespace

Resume resumeAfterFailure(const FailurePlace& place) {
  for (const ResumeRow& row : kResumeTable)
    if (row.place == place) return row.resume;
  return {Entry::RestartEditing};
}

void recoverFromError(Designer& d, int /*errorNumber*/, const FailurePlace& place) {
  d.s.letter() = d.s.savedLetter;
  const Resume resume = resumeAfterFailure(place);
  continueAt(d, resume.entry, resume.slot);
}

}  // namespace designer

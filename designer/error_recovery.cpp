// The designer's one error handler: the message and the continue-or-quit prompt on row 25, then
// the resume place by where the failure was. A failure that left the current page away from its
// own content (a help page shown, the notes half swapped in or out) first brings it back.
#include "designer/error_recovery.h"

#include <array>

#include "console/basic_error.h"
#include "designer/designer.h"
#include "designer/files.h"
#include "designer/layout.h"
#include "designer/menus/menu_frame.h"

namespace designer {
namespace {

using Kind = FailurePlace::Kind;

struct ResumeRow {
  FailurePlace place;
  Resume resume;
};

// Where continue goes after a failed start-up load: the next slot's load, and after slot D's
// the end of the loads (slot A current, then restartEditing). Anywhere else: restartEditing.
constexpr std::array<ResumeRow, 4> kResumeTable{{
    {{Kind::StartupLoad, 0}, {Entry::StartupLoad, 1}},
    {{Kind::StartupLoad, 1}, {Entry::StartupLoad, 2}},
    {{Kind::StartupLoad, 2}, {Entry::StartupLoad, 3}},
    {{Kind::StartupLoad, 3}, {Entry::StartupLoad, kSlotCount}},
}};

// The places whose failed load leaves the page away from its own content, and the file that
// holds that content meanwhile.
struct AwayRow {
  Kind kind;
  const DesignerFile* holder;
};
constexpr std::array<AwayRow, 3> kAwayTable{{
    {Kind::HelpShown, &kHelpCovers},
    {Kind::NotesOpening, &kNotesCovers},
    {Kind::NotesClosing, &kNotesFile},
}};

const DesignerFile* ownContentHolder(Kind kind) {
  for (const AwayRow& row : kAwayTable)
    if (row.kind == kind) return row.holder;
  return nullptr;
}

// The prompt covers columns 47 to 79, over the tail of a long message.
constexpr int kPromptCol = 47;
constexpr int kPromptColour = console::colour::LightRed;
constexpr std::array<BarItem, 5> kPrompt{{
    {" PRESS ", kPromptColour},
    {"F1", colours::KeyLabel},
    {" TO CONTINUE ", kPromptColour},
    {"F10", colours::KeyLabel},
    {" TO QUIT", kPromptColour},
}};
static_assert(kPromptCol + barLength(kPrompt) - 1 == kBarLength);

// A number as text output shows it: a blank before a non-negative one, a blank after.
std::string numberForm(int n) { return (n < 0 ? "" : " ") + std::to_string(n) + " "; }

void showFailure(Designer& d, console::ErrorCode error) {
  beginRow25Message(d);
  d.con.printText(errorMessageFor(error, d.s.letter()));
  d.con.placeCursor(kStatusRow, kPromptCol, 0);
  d.con.setColours(kPromptColour, colours::BarBackground);
  d.con.beep();
  for (const BarItem& item : kPrompt) {
    d.con.setColours(item.colour, colours::BarBackground);
    d.con.printText(item.text);
  }
}

enum class Answer { Continue, Quit };

// Only 1 and 0 answer; anything else is read again without a sound.
Answer readAnswer(Designer& d) {
  for (;;) {
    double value = readMenuChoice(d);
    if (value == 1) return Answer::Continue;
    if (value == 0) return Answer::Quit;
  }
}

// The current slot's own content back from the file that holds it.
void loadOwnContentBack(Designer& d, const DesignerFile& holder) {
  showRestoreMessage(d);
  loadIntoPage(d, holder);
}

// No key-trap handler starts while the handler runs; presses wait until it has resumed.
class HandlerRunning {
 public:
  explicit HandlerRunning(console::KeySource& keys) : keys_(keys) {
    keys_.setErrorHandlerRunning(true);
  }
  ~HandlerRunning() { keys_.setErrorHandlerRunning(false); }
  HandlerRunning(const HandlerRunning&) = delete;
  HandlerRunning& operator=(const HandlerRunning&) = delete;

 private:
  console::KeySource& keys_;
};

}  // namespace

std::string errorMessageFor(console::ErrorCode error, std::string_view tag) {
  using console::ErrorCode;
  const std::string file = fileNameForTag(tag);
  switch (error) {
    case ErrorCode::BadFileMode:
    case ErrorCode::InputPastEnd:
      return file + " IS BAD, CLEAR SCREEN " + std::string(tag) + " AND RESAVE  ";
    case ErrorCode::FileNotFound:
      return file + " NOT FOUND ON DEFAULT DRIVE  ";
    case ErrorCode::DiskNotReady:
      return padded("DISK IS NOT READY...", 46);
    case ErrorCode::DiskWriteProtect:
      return "DISK IS WRITE PROTECTED, REMOVE PROTECT TAB...";
    default:
      return "ERROR #" + numberForm(static_cast<int>(error)) + padded(" HAS OCCURED...", 37);
  }
}

Resume resumeAfterFailure(const FailurePlace& place) {
  for (const ResumeRow& row : kResumeTable)
    if (row.place == place) return row.resume;
  return {Entry::RestartEditing};
}

void recoverFromError(Designer& d, console::ErrorCode error, const FailurePlace& failedAt) {
  HandlerRunning running(d.keys);
  EditSession& s = d.s;
  FailurePlace place = failedAt;
  Answer answer = Answer::Continue;
  for (;;) {
    showFailure(d, error);
    answer = readAnswer(d);
    // On quit too: quitProgram records the letter before its notes save, and a tag kept here
    // would become the slot's letter if that save failed and the user went on.
    s.letter() = s.savedLetter;
    const DesignerFile* holder = ownContentHolder(place.kind);
    // On quit only the notes need their page back, since quitting saves them from it.
    if (!holder || (answer == Answer::Quit && s.notesPageOffset != s.page())) break;
    try {
      loadOwnContentBack(d, *holder);
      break;
    } catch (const console::BasicError& again) {
      // Reported like any failure; the page then keeps what it has.
      error = again.code();
      place = {};
    }
  }
  if (answer == Answer::Quit) {
    // Trying the save again would bring the same prompt back: the user could never leave.
    if (failedAt.kind == FailurePlace::Kind::QuitNotesSave) d.quitWithoutNotesSave = true;
    continueAt(d, Entry::QuitProgram);
  }
  const Resume resume = resumeAfterFailure(place);
  continueAt(d, resume.entry, resume.slot);
}

}  // namespace designer

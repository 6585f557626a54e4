// The designer's one error handler: the message and the continue-or-quit prompt on row 25, then
// the resume place by where the failure was. A failure that left the current page away from its
// own content (a help page shown, the notes half swapped in or out) first brings it back.
#include "designer/error_recovery.h"

#include <array>
#include <optional>

#include "console/basic_error.h"
#include "console/screen_image_file.h"
#include "designer/designer.h"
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

// The places whose failed load leaves the page away from its own content, and the tag of the
// file that holds that content meanwhile.
struct AwayRow {
  Kind kind;
  std::string_view tag;
};
constexpr std::array<AwayRow, 3> kAwayTable{{
    {Kind::HelpShown, "TMP2"},
    {Kind::NotesOpening, "TMP1"},
    {Kind::NotesClosing, "OTES"},
}};

std::optional<std::string_view> awayTag(Kind kind) {
  for (const AwayRow& row : kAwayTable)
    if (row.kind == kind) return row.tag;
  return std::nullopt;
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

void showFailure(Designer& d, int errorNumber) {
  beginRow25Message(d);
  d.con.printText(errorMessageFor(errorNumber, d.s.letter()));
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
void loadOwnContentBack(Designer& d, std::string_view tag) {
  EditSession& s = d.s;
  showRestoreMessage(d);
  s.letter() = std::string(tag);
  console::loadImage(d.con, "SCRN" + s.letter() + ".BLD", s.page());
  s.letter() = s.savedLetter;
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

std::string errorMessageFor(int errorNumber, std::string_view tag) {
  const std::string file = "SCRN" + std::string(tag) + ".BLD";
  switch (errorNumber) {
    case 54:
    case 62:
      return file + " IS BAD, CLEAR SCREEN " + std::string(tag) + " AND RESAVE  ";
    case 53:
      return file + " NOT FOUND ON DEFAULT DRIVE  ";
    case 71:
      return padded("DISK IS NOT READY...", 46);
    case 70:
      return "DISK IS WRITE PROTECTED, REMOVE PROTECT TAB...";
    default:
      return "ERROR #" + numberForm(errorNumber) + padded(" HAS OCCURED...", 37);
  }
}

Resume resumeAfterFailure(const FailurePlace& place) {
  for (const ResumeRow& row : kResumeTable)
    if (row.place == place) return row.resume;
  return {Entry::RestartEditing};
}

void recoverFromError(Designer& d, int errorNumber, const FailurePlace& failedAt) {
  HandlerRunning running(d.keys);
  EditSession& s = d.s;
  FailurePlace place = failedAt;
  Answer answer = Answer::Continue;
  for (;;) {
    showFailure(d, errorNumber);
    answer = readAnswer(d);
    // On quit too: quitProgram records the letter before its notes save, and a tag kept here
    // would become the slot's letter if that save failed and the user went on.
    s.letter() = s.savedLetter;
    const auto tag = awayTag(place.kind);
    // On quit only the notes need their page back, since quitting saves them from it.
    if (!tag || (answer == Answer::Quit && s.notesPageOffset != s.page())) break;
    try {
      loadOwnContentBack(d, *tag);
      break;
    } catch (const console::BasicError& error) {
      // Reported like any failure; the page then keeps what it has.
      errorNumber = error.number();
      place = {};
    }
  }
  if (answer == Answer::Quit) continueAt(d, Entry::QuitProgram);
  const Resume resume = resumeAfterFailure(place);
  continueAt(d, resume.entry, resume.slot);
}

}  // namespace designer

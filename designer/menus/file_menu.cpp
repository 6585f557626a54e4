// The file menu (F3): save the slot to its file, load it back, or open the notes pad over it.
// F3 on the slot that holds the pad closes the pad first. Every load and save records the
// slot's letter in savedLetter, so that the error handler can give the letter back.
#include <array>

#include "console/screen_image_file.h"
#include "designer/designer.h"
#include "designer/layout.h"
#include "designer/menus/menu_frame.h"

namespace designer {
namespace {

using Kind = FailurePlace::Kind;

constexpr std::string_view kNotesItem = "LOAD NOTEPAD      ";
constexpr std::string_view kNoNotesItem = "                    ";  // the pad is open elsewhere
static_assert(kNoNotesItem.size() == 2 + kNotesItem.size());

// The bar, with the slot's letter in both file names and the notes item only while the pad is
// closed: 79 characters.
void drawFileBar(Designer& d) {
  const std::string save = "SAVE TO SCRN" + d.s.letter() + ".BLD     ";
  const std::string load = "LOAD FROM SCRN" + d.s.letter() + ".BLD     ";
  const bool padClosed = d.s.notesPageOffset == kNotesClosed;
  const std::array<BarItem, 7> openItems{{
      {"F1", colours::KeyLabel},
      {save, colours::ItemLabel},
      {"F2", colours::KeyLabel},
      {load, colours::ItemLabel},
      {kNoNotesItem, colours::KeyLabel},
      {"F10", colours::AbortKey},
      {" ABORT", colours::AbortLabel},
  }};
  const std::array<BarItem, 8> closedItems{{
      {"F1", colours::KeyLabel},
      {save, colours::ItemLabel},
      {"F2", colours::KeyLabel},
      {load, colours::ItemLabel},
      {"F3", colours::KeyLabel},
      {kNotesItem, colours::ItemLabel},
      {"F10", colours::AbortKey},
      {" ABORT", colours::AbortLabel},
  }};
  if (padClosed) {
    drawBar(d, closedItems);
  } else {
    drawBar(d, openItems);
  }
}

// Saves the notes, then loads the slot's own drawing back from the first temporary file. A
// failure leaves the pad open; once the notes are saved, a failed load of the drawing has them
// loaded back after the error prompt.
void closeNotesPad(Designer& d) {
  EditSession& s = d.s;
  s.savedLetter = s.letter();
  saveNotesPad(d);
  d.failurePlace = {Kind::NotesClosing};
  showRestoreMessage(d);
  s.letter() = "TMP1";
  console::loadImage(d.con, "SCRNTMP1.BLD", s.page());
  d.failurePlace = {};
  s.notesPageOffset = kNotesClosed;
  s.letter() = s.savedLetter;
}

[[noreturn]] void saveSlot(Designer& d) {
  EditSession& s = d.s;
  beginRow25Message(d);
  d.con.printText(padded("SAVING   SCRN" + s.letter() + ".BLD ...."));
  s.savedLetter = s.letter();
  console::saveImage(d.con, "SCRN" + s.letter() + ".BLD", s.page(), console::kImageBytes);
  continueAt(d, Entry::RestartEditing);
}

[[noreturn]] void loadSlot(Designer& d) {
  EditSession& s = d.s;
  beginRow25Message(d);
  d.con.printText(padded("LOADING   SCRN" + s.letter() + ".BLD ...."));
  s.savedLetter = s.letter();
  console::loadImage(d.con, "SCRN" + s.letter() + ".BLD", s.page());
  s.letter() = s.savedLetter;
  continueAt(d, Entry::RestartEditing);
}

// The slot's drawing goes to the first temporary file and the notes are loaded over it. If the
// notes fail to load, the pad stays closed and the drawing is loaded back after the prompt.
[[noreturn]] void openNotesPad(Designer& d) {
  EditSession& s = d.s;
  s.savedLetter = s.letter();
  showTempSaveMessage(d);
  console::saveImage(d.con, "SCRNTMP1.BLD", s.page(), console::kImageBytes);
  beginRow25Message(d);
  d.con.printText(padded("LOADING NOTES..."));
  s.savedLetter = s.letter();
  s.letter() = "OTES";
  d.failurePlace = {Kind::NotesOpening};
  console::loadImage(d.con, "SCRNOTES.BLD", s.page());
  d.failurePlace = {};
  s.notesPageOffset = s.page();
  s.letter() = s.savedLetter;
  continueAt(d, Entry::RestartEditing);
}

}  // namespace

void fileMenu(Designer& d) {
  disarmAllTraps(d);
  if (d.s.notesPageOffset == d.s.page()) closeNotesPad(d);
  drawFileBar(d);
  // With the pad open on another slot, 3 is not on the bar and is refused like any other.
  const int highest = d.s.notesPageOffset == kNotesClosed ? 3 : 2;
  switch (readChoice(d, highest, [&d] { drawFileBar(d); })) {
    case 1:
      saveSlot(d);
    case 2:
      loadSlot(d);
    case 3:
      openNotesPad(d);
    default:
      continueAt(d, Entry::RestartEditing);
  }
}

}  // namespace designer

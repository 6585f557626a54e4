// The file menu (F3): save the slot to its file, load it back, or open the notes pad over it.
// F3 on the slot that holds the pad closes the pad first.
#include <array>

#include "designer/designer.h"
#include "designer/files.h"
#include "designer/layout.h"
#include "designer/menus/menu_frame.h"

namespace designer {
namespace {

using Kind = FailurePlace::Kind;

constexpr std::string_view kNotesItem = "LOAD NOTEPAD      ";
// While the pad is open on another slot its item is blanks, in the key label's colours.
constexpr std::string_view kNoNotesKey = "  ";
constexpr std::string_view kNoNotesItem = "                  ";
static_assert(kNoNotesItem.size() == kNotesItem.size());

// The bar, with the slot's file in both items and the notes item only while the pad is closed:
// 79 characters.
void drawFileBar(Designer& d) {
  const std::string_view file = slotFile(d.s.currentSlot).name;
  const std::string save = "SAVE TO " + std::string(file) + "     ";
  const std::string load = "LOAD FROM " + std::string(file) + "     ";
  const bool padClosed = d.s.notesPageOffset == kNotesClosed;
  const std::array<BarItem, 8> items{{
      {"F1", colours::KeyLabel},
      {save, colours::ItemLabel},
      {"F2", colours::KeyLabel},
      {load, colours::ItemLabel},
      padClosed ? BarItem{"F3", colours::KeyLabel} : BarItem{kNoNotesKey, colours::KeyLabel},
      padClosed ? BarItem{kNotesItem, colours::ItemLabel}
                : BarItem{kNoNotesItem, colours::KeyLabel},
      {"F10", colours::AbortKey},
      {" ABORT", colours::AbortLabel},
  }};
  drawBar(d, items);
}

// Saves the notes, then loads the slot's own drawing back from the first temporary file. A
// failure leaves the pad open; once the notes are saved, a failed load of the drawing has them
// loaded back after the error prompt.
void closeNotesPad(Designer& d) {
  saveNotesPad(d);
  showRestoreMessage(d);
  loadIntoPage(d, kNotesCovers, {Kind::NotesClosing});
  d.s.notesPageOffset = kNotesClosed;
}

[[noreturn]] void saveSlot(Designer& d) {
  const DesignerFile& file = slotFile(d.s.currentSlot);
  beginRow25Message(d);
  d.con.printText(padded("SAVING   " + std::string(file.name) + " ...."));
  saveFromPage(d, file, d.s.page());
  continueAt(d, Entry::RestartEditing);
}

[[noreturn]] void loadSlot(Designer& d) {
  const DesignerFile& file = slotFile(d.s.currentSlot);
  beginRow25Message(d);
  d.con.printText(padded("LOADING   " + std::string(file.name) + " ...."));
  loadIntoPage(d, file);
  continueAt(d, Entry::RestartEditing);
}

// The slot's drawing goes to the first temporary file and the notes are loaded over it. If the
// notes fail to load, the pad stays closed and the drawing is loaded back after the prompt.
[[noreturn]] void openNotesPad(Designer& d) {
  showTempSaveMessage(d);
  saveFromPage(d, kNotesCovers, d.s.page());
  beginRow25Message(d);
  d.con.printText(padded("LOADING NOTES..."));
  loadIntoPage(d, kNotesFile, {Kind::NotesOpening});
  d.s.notesPageOffset = d.s.page();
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

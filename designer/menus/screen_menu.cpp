// F1: clear the current slot, go to the next or the previous slot, or choose the border colour.
#include <array>

#include "designer/menus/menu_frame.h"

namespace designer {
namespace {

using namespace colours;

constexpr std::array<BarItem, 10> kScreenBar{{
    {"F1", KeyLabel}, {"CLEAR SCREEN    ", ItemLabel},
    {"F2", KeyLabel}, {"NEXT SCREEN    ", ItemLabel},
    {"F3", KeyLabel}, {"PREV SCREEN    ", ItemLabel},
    {"F4", KeyLabel}, {"BORDER COLOR    ", ItemLabel},
    {"F10", AbortKey}, {" ABORT", AbortLabel},
}};

// Each key shows in the bright form of the colour it selects.
constexpr std::array<BarItem, 12> kBorderBar{{
    {"SELECT BORDER COLOR:", Yellow},
    {" F1", LightRed}, {"  F2", LightGreen}, {"  F3", LightBlue}, {"  F4", LightCyan},
    {"  F5", LightMagenta}, {"  F6", Yellow}, {"  F7", BrightWhite}, {"  F8", DarkGrey},
    {"  F9=BLACK", BrightWhite},
    {"         F10", AbortKey}, {" ABORT", AbortLabel},
}};

static_assert(barLength(kScreenBar) == kBarLength && barLength(kBorderBar) == kBarLength);

[[noreturn]] void clearSlot(Designer& d) {
  EditSession& s = d.s;
  if (s.page() == s.notesPageOffset) {
    // The notes go back to their file; the drawing waiting under them is not brought back.
    saveNotesPad(d);
    s.notesPageOffset = kNotesClosed;
  }
  d.con.setColours(Blank, s.drawBg);
  d.con.clearPage();
  s.row() = 1;
  s.col() = 1;
  continueAt(d, Entry::RestartEditing);
}

[[noreturn]] void switchSlot(Designer& d, int step) {
  EditSession& s = d.s;
  s.currentSlot = (s.currentSlot + step + kSlotCount) % kSlotCount;
  d.con.selectPages(s.currentSlot, s.currentSlot);
  continueAt(d, Entry::RestartEditing);
}

[[noreturn]] void chooseBorder(Designer& d) {
  beginRow25Message(d);
  drawBar(d, kBorderBar);
  int choice = readChoice(d, 9);
  if (choice != 0) {
    d.con.setColours(d.s.drawFg, d.s.drawBg,
                     d.s.colourForChoice[static_cast<std::size_t>(choice)]);
  }
  continueAt(d, Entry::RestartEditing);
}

}  // namespace

void screenMenu(Designer& d) {
  disarmAllTraps(d);
  drawBar(d, kScreenBar);
  switch (readChoice(d, 4)) {
    case 1:
      clearSlot(d);
    case 2:
      switchSlot(d, +1);
    case 3:
      switchSlot(d, -1);
    case 4:
      chooseBorder(d);
    default:
      continueAt(d, Entry::RestartEditing);
  }
}

}  // namespace designer

// The main edit loop: its four entry points, typing, and Enter, Tab, Backspace and Esc.
#include <string>

#include "designer/designer.h"

namespace designer {
namespace {

// Writes one typed character at the cursor in the drawing colours and moves the cursor on.
void typeCharacter(Designer& d, std::uint8_t code) {
  EditSession& s = d.s;
  d.con.placeCursor(s.row(), s.col(), 1);
  if (s.row() == 24 && s.col() == 80) {
    // Text output into (24,80) would scroll the drawing: store the cell directly.
    d.con.pokeText(s.page() + 3838, code);
    d.con.pokeText(s.page() + 3839, d.con.currentAttribute());
  } else {
    d.con.printText(std::string(1, static_cast<char>(code)));
  }
  if (s.col() < 80) {
    ++s.col();
  } else if (s.row() < 24) {
    s.col() = 1;
    ++s.row();
  }
}

void backspace(Designer& d) {
  EditSession& s = d.s;
  if (s.col() > 1) {
    --s.col();
  } else if (s.row() > 1) {
    s.col() = 80;
    --s.row();
  }
  d.con.placeCursor(s.row(), s.col(), 1);
  d.con.setColours(15, s.drawBg);
  d.con.printText(" ");
}

void eraseRow(Designer& d) {
  EditSession& s = d.s;
  d.con.placeCursor(s.row(), 1);
  d.con.setColours(15, s.drawBg);
  if (s.row() < 24) {
    d.con.printText(std::string(80, ' '));
  } else {
    d.con.printText(std::string(79, ' '));
    blankLastCell(d);
  }
  s.col() = 1;
}

void actOnKey(Designer& d, std::uint8_t code) {
  EditSession& s = d.s;
  switch (code) {
    case 13:
      if (s.row() < 24) {
        s.col() = 1;
        ++s.row();
      }
      break;
    case 9:
      s.col() = std::min(s.col() + 8, 80);
      break;
    case 8:
      backspace(d);
      break;
    case 27:
      eraseRow(d);
      break;
    default:
      typeCharacter(d, code);
  }
}

}  // namespace

void runEntry(Designer& d, const Resume& at) {
  EditSession& s = d.s;
  switch (at.entry) {
    case Entry::StartupLoad:
      loadStartupSlots(d, at.slot);
    case Entry::QuitProgram:
      quitProgram(d);
    case Entry::RestartEditing:
      d.keys.flushTypeAhead();
      // A soft-key text left half read by a menu answer would otherwise be typed into the
      // drawing by the first poll.
      d.keys.clearSoftKeyRemainder();
      drawStatusLine(d);
      [[fallthrough]];
    case Entry::ArmKeyTraps:
      for (int n = 1; n <= console::kTrapCount; ++n) d.keys.enableTrap(n);
      armKeyTrapHandlers(d);
      [[fallthrough]];
    case Entry::EditLoopTop:
    case Entry::PollForKey:
      break;
  }
  bool placeCursor = at.entry != Entry::PollForKey;
  for (;;) {
    if (placeCursor) d.con.placeCursor(s.row(), s.col(), 1);
    d.con.setColours(s.drawFg, s.drawBg);
    s.lastKey = d.keys.pollKeyboard();
    if (s.lastKey.size() == 2) {
      dispatchExtendedKey(d);
      placeCursor = false;
    } else if (s.lastKey.size() == 1) {
      actOnKey(d, static_cast<std::uint8_t>(s.lastKey[0]));
      placeCursor = true;
    } else {
      placeCursor = false;
    }
  }
}

void dispatchExtendedKey(Designer&) {
  // No extended editing keys yet: unknown extended keys are ignored and polling goes on.
}

void blankLastCell(Designer& d) {
  int p = d.s.page();
  d.con.pokeText(p + 3838, 32);
  d.con.pokeText(p + 3839, d.con.peekText(p + 3837));
}

void drawStatusLine(Designer& d) {
  EditSession& s = d.s;
  d.con.placeCursor(25, 1, 0);
  d.con.setColours(4, 0);
  d.con.printText("CURRENT SCREEN=");
  d.con.setColours(12, 0);
  d.con.printText(s.notesPageOffset == s.page() ? "NOTES  " : s.letter() + "      ");
  d.con.setColours(14, 0);
  d.con.printText("F1=SCREEN  F2=COLOR  F3=FILE  F4=ALIGN  F5=HELP  ");
  d.con.setColours(15, 0);
  d.con.printText("F10=QUIT");
  d.con.pokeText(s.page() + 3999, 15);
}

}  // namespace designer

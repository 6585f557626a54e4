// The main edit loop: its four entry points, typing, Enter, Tab, Backspace and Esc, and the
// status line. Each step gives the entry the loop goes on at, as the trap handlers do by
// continuing there.
#include <algorithm>
#include <string>

#include "designer/designer.h"
#include "designer/layout.h"
#include "designer/page_edits.h"

namespace designer {
namespace {

using namespace console::colour;

// The control codes the loop acts on itself; every other code is typed.
namespace code {
constexpr std::uint8_t Backspace = 8, Tab = 9, Enter = 13, Esc = 27;
}  // namespace code

// Writes one typed character at the cursor in the drawing colours and moves the cursor on. A
// glyph (a control code's look-alike that came as text) is stored as it is, never acted on.
[[gnu::hot]] void typeCharacter(Designer& d, std::uint8_t code, bool glyph = false) {
  EditSession& s = d.s;
  d.con.placeCursor(s.row(), s.col(), 1);
  if (glyph || (s.row() == kLastDrawRow && s.col() == kLastCol)) {
    // Stored directly: text output would act on the glyph's code, and output into (24,80)
    // would scroll the drawing.
    const int cell = s.page() + console::cellOffset(s.row(), s.col());
    d.con.pokeText(cell, code);
    d.con.pokeText(cell + 1, d.con.currentAttribute());
  } else {
    d.con.printText(std::string(1, static_cast<char>(code)));
  }
  s.moveCursor(nextCell(s.cursor()));
}

void backspace(Designer& d) {
  EditSession& s = d.s;
  s.moveCursor(previousCell(s.cursor()));
  d.con.placeCursor(s.row(), s.col(), 1);
  d.con.setColours(colours::Blank, s.drawBg);
  d.con.printText(" ");
}

void eraseRow(Designer& d) {
  EditSession& s = d.s;
  d.con.placeCursor(s.row(), 1);
  d.con.setColours(colours::Blank, s.drawBg);
  if (s.row() < kLastDrawRow) {
    d.con.printText(std::string(kLastCol, ' '));
  } else {
    d.con.printText(std::string(kLastCol - 1, ' '));
    blankLastCell(d);
  }
  s.col() = 1;
}

Entry actOnKey(Designer& d, std::uint8_t code) {
  EditSession& s = d.s;
  // Enter and Tab only move the cursor, which stretches a marked block; the rest change the
  // page, with the mark gone first.
  if (code != code::Enter && code != code::Tab) dropMark(d);
  switch (code) {
    case code::Enter:
      if (s.row() < kLastDrawRow) s.moveCursor({s.row() + 1, 1});
      break;
    case code::Tab:
      s.col() = std::min(s.col() + 8, kLastCol);
      break;
    case code::Backspace:
      backspace(d);
      break;
    case code::Esc:
      eraseRow(d);
      break;
    default:
      typeCharacter(d, code);
  }
  return Entry::EditLoopTop;
}

Entry runStep(Designer& d, Entry entry) {
  switch (entry) {
    case Entry::RestartEditing:
      return restartEditing(d);
    case Entry::ArmKeyTraps:
      return armKeyTraps(d);
    case Entry::EditLoopTop:
      return editLoopTop(d);
    case Entry::PollForKey:
      return pollForKey(d);
    default:
      continueAt(d, entry);  // not an edit-loop entry: the trampoline runs it
  }
}

}  // namespace

[[gnu::hot]] void runEditLoop(Designer& d, Entry entry, const StepWatch& watch) {
  for (;;) {
    const Entry next = runStep(d, entry);
    if (watch) watch(entry);
    entry = next;
  }
}

Entry restartEditing(Designer& d) {
  actionBoundary(d);
  d.keys.flushTypeAhead();
  // A soft-key text left half read by a menu answer would otherwise be typed into the drawing
  // by the first poll.
  d.keys.clearSoftKeyRemainder();
  drawStatusLine(d);
  return Entry::ArmKeyTraps;
}

Entry armKeyTraps(Designer& d) {
  for (int n = 1; n <= console::kTrapCount; ++n) d.keys.enableTrap(n);
  armKeyTrapHandlers(d);
  return Entry::EditLoopTop;
}

Entry editLoopTop(Designer& d) {
  d.con.placeCursor(d.s.row(), d.s.col(), 1);
  return Entry::PollForKey;
}

[[gnu::hot]] Entry pollForKey(Designer& d) {
  EditSession& s = d.s;
  showMark(d);
  actionBoundary(d);
  d.con.setColours(s.drawFg, s.drawBg);
  s.lastKey = d.keys.pollKeyboard();
  const std::string& key = s.lastKey;
  if (key.empty()) return Entry::PollForKey;
  const auto code = static_cast<std::uint8_t>(key[0]);
  const bool glyph = key.size() == 1 && d.keys.lastPollWasGlyph();
  // A typed printable character (or a glyph) goes on a run of typing; control codes and other
  // keys do not.
  const bool printable = glyph || (key.size() == 1 && code >= ' ');
  actionBegins(d, printable ? ActionKind::Typing : ActionKind::Other);
  if (key.size() == 2) return dispatchExtendedKey(d, static_cast<std::uint8_t>(key[1]));
  if (glyph) {
    dropMark(d);  // typed, as any character: the page changes
    typeCharacter(d, code, true);
    return Entry::EditLoopTop;
  }
  return actOnKey(d, code);
}

[[gnu::hot]] void blankLastCell(Designer& d) {
  int p = d.s.page();
  d.con.pokeText(p + kLastCellChar, ' ');
  d.con.pokeText(p + kLastCellAttr, d.con.peekText(p + kBeforeLastCellAttr));
}

void drawStatusLine(Designer& d) {
  EditSession& s = d.s;
  d.con.placeCursor(kStatusRow, 1, 0);
  d.con.setColours(Red, Black);
  d.con.printText("CURRENT SCREEN=");
  d.con.setColours(LightRed, Black);
  d.con.printText(s.notesPageOffset == s.page() ? "NOTES  " : s.letter() + "      ");
  d.con.setColours(Yellow, Black);
  d.con.printText("F1=SCREEN  F2=COLOR  F3=FILE  F4=ALIGN  F5=HELP  ");
  d.con.setColours(BrightWhite, Black);
  d.con.printText("F10=QUIT");
  d.con.pokeText(s.page() + kStatusEndAttr, BrightWhite);
}

}  // namespace designer

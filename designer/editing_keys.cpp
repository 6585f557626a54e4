// The two-byte keys the edit loop's poll returns: the eighteen editing keys, and undo, redo, the
// glyph picker and the cell inspector, found by their scan code alone; any other two-byte key is
// ignored, silently. Keys that rework the page switch all
// key traps off first, so that no handler can run between two of their steps and leave a row
// half moved, and come back through armKeyTraps, which keeps the type-ahead. Cursor moves and
// Alt-= leave the traps on.
#include <cstddef>
#include <cstdint>
#include <optional>

#include "designer/designer.h"
#include "designer/layout.h"
#include "designer/menus/menu_frame.h"
#include "designer/page_edits.h"
#include "designer/slot_page.h"

namespace designer {
namespace {

namespace scan = console::scan;

constexpr Cursor kCentre{12, 40};

Cursor cursorOf(const Designer& d) { return d.s.cursor(); }
void setCursor(Designer& d, Cursor at) { d.s.moveCursor(at); }

// Blanks left by Del, Ins, Alt-D and Alt-I: bright white on the drawing background.
int blankAttr(const Designer& d) { return console::attributeFor(colours::Blank, d.s.drawBg); }

void deleteChar(Designer& d) {
  SlotPage page(d);
  deleteCharacter(page, d.s.row(), d.s.col());
}
void deleteLine(Designer& d) {
  SlotPage page(d);
  deleteRow(page, d.s.row(), blankAttr(d));
}
void insertChar(Designer& d) {
  SlotPage page(d);
  insertBlank(page, d.s.row(), d.s.col(), blankAttr(d));
}
void insertLine(Designer& d) {
  SlotPage page(d);
  insertRow(page, d.s.row(), blankAttr(d));
}
void eraseToEndOfRow(Designer& d) {
  SlotPage page(d);
  fillRowToEnd(page, d.s.row(), d.s.col(), ' ', console::attributeFor(d.s.drawFg, d.s.drawBg));
}
// Lines of the cell under the cursor, its character stored as it is (a code below 32 shows as
// its glyph and does nothing).
void horizontalLine(Designer& d) {
  const Cell cell = readCellUnderCursor(d);
  SlotPage page(d);
  fillRowToEnd(page, d.s.row(), d.s.col(), cell.ch, cell.attr);
  setCursor(d, afterHorizontalLine(cursorOf(d)));
}
void verticalLine(Designer& d) {
  const Cell cell = readCellUnderCursor(d);
  SlotPage page(d);
  fillColumnToEnd(page, d.s.col(), d.s.row() + 1, cell.ch, cell.attr);
  setCursor(d, nextCell(cursorOf(d)));
}

void upLeft(Designer& d) { setCursor(d, diagonalMove(cursorOf(d), -1, -1)); }
void downLeft(Designer& d) { setCursor(d, diagonalMove(cursorOf(d), 1, -1)); }
void upRight(Designer& d) { setCursor(d, diagonalMove(cursorOf(d), -1, 1)); }
void downRight(Designer& d) { setCursor(d, diagonalMove(cursorOf(d), 1, 1)); }
void toTopLeft(Designer& d) { setCursor(d, {1, 1}); }
void toBottomLeft(Designer& d) { setCursor(d, {kLastDrawRow, 1}); }
void toTopRight(Designer& d) { setCursor(d, {1, kLastCol}); }
void toBottomRight(Designer& d) { setCursor(d, {kLastDrawRow, kLastCol}); }
void backTab(Designer& d) { setCursor(d, eightColumnsLeft(cursorOf(d))); }
void toCentre(Designer& d) { setCursor(d, kCentre); }

// Alt-= and the right button: the drawing colours become the cell's, with a falling pair of
// tones. The second tone waits for the first; editing goes on while it sounds.
void takeUpColours(Designer& d, int fg, int bg) {
  d.s.drawFg = fg;
  d.s.drawBg = bg;
  d.con.playTone(1046, 1);
  d.con.playTone(523, 1);
}
void pickUpColours(Designer& d) {
  const Cell cell = readCellUnderCursor(d);
  takeUpColours(d, cell.fg, cell.bg);
}

struct ExtendedKey {
  std::uint8_t scan;
  void (*action)(Designer&);
  bool trapsOff;
  Entry entry;
};

// In the order the dispatcher tests them.
// clang-format off
constexpr ExtendedKey kExtendedKeys[] = {
    // scan          action            traps off  continues at
    {scan::Del,       deleteChar,       true,      Entry::ArmKeyTraps},
    {scan::AltD,      deleteLine,       true,      Entry::ArmKeyTraps},
    {scan::Ins,       insertChar,       true,      Entry::ArmKeyTraps},
    {scan::AltI,      insertLine,       true,      Entry::ArmKeyTraps},
    {scan::Home,      upLeft,           false,     Entry::EditLoopTop},
    {scan::End,       downLeft,         false,     Entry::EditLoopTop},
    {scan::PgUp,      upRight,          false,     Entry::EditLoopTop},
    {scan::PgDn,      downRight,        false,     Entry::EditLoopTop},  // PollForKey if still
    {scan::CtrlHome,  toTopLeft,        false,     Entry::EditLoopTop},
    {scan::CtrlEnd,   toBottomLeft,     false,     Entry::EditLoopTop},
    {scan::CtrlPgUp,  toTopRight,       false,     Entry::EditLoopTop},
    {scan::CtrlPgDn,  toBottomRight,    false,     Entry::EditLoopTop},
    {scan::ShiftTab,  backTab,          false,     Entry::EditLoopTop},
    {scan::AltC,      toCentre,         false,     Entry::EditLoopTop},
    {scan::AltE,      eraseToEndOfRow,  true,      Entry::ArmKeyTraps},
    {scan::AltH,      horizontalLine,   true,      Entry::ArmKeyTraps},
    {scan::AltV,      verticalLine,     true,      Entry::ArmKeyTraps},
    {scan::AltEquals, pickUpColours,    false,     Entry::PollForKey},
    {scan::AltZ,      undoStep,         true,      Entry::ArmKeyTraps},
    {scan::AltY,      redoStep,         true,      Entry::ArmKeyTraps},
    {scan::AltG,      pickGlyphs,       true,      Entry::ArmKeyTraps},
    {scan::AltQ,      inspectCell,      false,     Entry::PollForKey},
};
// clang-format on
static_assert(std::size(kExtendedKeys) == 22);

// Whatever switched the traps off must come back through armKeyTraps, and only that.
constexpr bool trapsOffGoBackThroughArmKeyTraps() {
  for (const ExtendedKey& key : kExtendedKeys)
    if (key.trapsOff != (key.entry == Entry::ArmKeyTraps)) return false;
  return true;
}
static_assert(trapsOffGoBackThroughArmKeyTraps());

constexpr bool scanCodesUnique() {
  for (std::size_t i = 0; i < std::size(kExtendedKeys); ++i)
    for (std::size_t j = i + 1; j < std::size(kExtendedKeys); ++j)
      if (kExtendedKeys[i].scan == kExtendedKeys[j].scan) return false;
  return true;
}
static_assert(scanCodesUnique());

}  // namespace

void pickUpColoursOf(Designer& d, int row, int col) {
  const console::CellColours colours = console::coloursOf(d.con.readCellAttr(row, col));
  takeUpColours(d, colours.charColour, colours.backColour);
}

Entry dispatchExtendedKey(Designer& d, std::uint8_t scanCode) {
  if (const std::optional<Entry> entry = dispatchBlockKey(d, scanCode)) return *entry;
  for (const ExtendedKey& key : kExtendedKeys) {
    if (key.scan != scanCode) continue;
    // A key that reworks the page drops a marked block first; cursor moves stretch it.
    if (key.trapsOff) dropMark(d);
    if (key.trapsOff) disarmAllTraps(d);
    const Cursor before = cursorOf(d);
    key.action(d);
    // PgDn that cannot move polls on at once: the cursor already stands where it would be put.
    if (key.scan == scan::PgDn && cursorOf(d) == before) return Entry::PollForKey;
    return key.entry;
  }
  return Entry::PollForKey;
}

}  // namespace designer

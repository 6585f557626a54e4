// Undo and redo (Alt-Z, Alt-Y), and the boundary between two actions where the undo steps are
// found: the edit loop marks it before each poll and at restartEditing, a trap handler before
// it starts. Nothing else in the designer knows of undo.
#include "designer/designer.h"
#include "designer/menus/menu_frame.h"
#include "designer/slot_page.h"

namespace designer {
namespace {

PagesNow pagesNow(const Designer& d) {
  const EditSession& s = d.s;
  PagesNow now{d.con.textMemory()};
  now.notesPage = s.notesPageOffset == kNotesClosed ? -1 : s.notesPageOffset / console::kPageStride;
  for (std::size_t k = 0; k < kSlotCount; ++k) now.cursors[k] = {s.cursorRow[k], s.cursorCol[k]};
  now.writes.emplace();
  for (int page = 0; page < 4; ++page) {
    (*now.writes)[static_cast<std::size_t>(page)] = d.con.pageWrites(page);
    now.rowWrites[static_cast<std::size_t>(page)] = &d.con.rowWrites(page);
  }
  return now;
}

}  // namespace

[[gnu::hot]] void actionBoundary(Designer& d) { d.undo.settle(pagesNow(d)); }

[[gnu::hot]] void actionBegins(Designer& d, ActionKind kind) {
  d.undo.begin(kind);
  if (!d.inspectorShown) return;
  // The inspector's line gives way to the status line, as a menu's bar does; the key then does
  // what it always does, with the cursor and colours it expects.
  d.inspectorShown = false;
  drawStatusLine(d);
  d.con.placeCursor(d.s.row(), d.s.col(), 1);
  d.con.setColours(d.s.drawFg, d.s.drawBg);
}

namespace {

// The step's cells written back and its cursor put back; row 25 shows the status line again,
// which a form feed (Ctrl+L) clears with the page.
void takeStep(Designer& d, std::optional<Cursor> (UndoRecorder::*direction)(int, PageCells&)) {
  SlotPage page(d);
  const auto cursor = (d.undo.*direction)(d.s.page() / console::kPageStride, page);
  if (!cursor) return beeps(d, 2);
  d.s.moveCursor(*cursor);
  drawStatusLine(d);
}

}  // namespace

void undoStep(Designer& d) { takeStep(d, &UndoRecorder::undo); }
void redoStep(Designer& d) { takeStep(d, &UndoRecorder::redo); }

}  // namespace designer

// Blocks and the mouse. Alt-B marks a corner at the cursor; the cursor moving (by any key, or
// the mouse) stretches a rectangle from it, which the frame shows highlighted while text memory
// keeps the drawing as it is. Alt-K copies the block to the designer's clipboard (and its text
// to the desktop's), Alt-W cuts it, Alt-F paints it in the drawing colours, Alt-R fills it with
// the cell at the marked corner, Alt-P pastes the clipboard at the cursor. Each drops the mark;
// a block key with no block (or Alt-P with nothing copied) gives the two-beep refusal. Keys
// that change the page drop the mark before they act (edit_loop, editing_keys, key_traps).
//
// Mouse events come to the poll as a key of their own: a left click on rows 1-24 puts the
// cursor there, a drag marks the block from the press to the release, a right click takes up
// the cell's colours as Alt-= does. Row 25 is never a drawing cell; at a menu bar a click on an
// item reads as its function key (menu_frame).
#include <algorithm>

#include "console/key_event.h"
#include "designer/designer.h"
#include "designer/layout.h"
#include "designer/menus/menu_frame.h"
#include "designer/slot_page.h"

namespace designer {
namespace {

namespace scan = console::scan;
using console::MouseAction;

console::CellRect markedBlock(const Designer& d) { return blockBetween(*d.blocks.mark, d.s.cursor()); }

int drawingAttr(const Designer& d) { return console::attributeFor(d.s.drawFg, d.s.drawBg); }

void copyMarked(Designer& d) {
  SlotPage page(d);
  d.blocks.clipboard = copyBlock(page, markedBlock(d));
  const std::vector<std::string> rows = clipRows(d.blocks.clipboard);
  d.con.platform().copyToClipboard(rows);
}

void cutMarked(Designer& d) {
  copyMarked(d);
  SlotPage page(d);
  fillBlock(page, markedBlock(d), ' ', drawingAttr(d));
}

void paintMarked(Designer& d) {
  SlotPage page(d);
  paintBlock(page, markedBlock(d), drawingAttr(d));
}

void fillMarked(Designer& d) {
  SlotPage page(d);
  const int corner = console::cellOffset(d.blocks.mark->row, d.blocks.mark->col);
  fillBlock(page, markedBlock(d), page.peek(corner), page.peek(corner + 1));
}

// The block keys that act on a block: all key traps go off first, so that no handler can run
// between two of their cells, and they come back through armKeyTraps.
Entry blockOperation(Designer& d, void (*operation)(Designer&)) {
  disarmAllTraps(d);
  const bool marked = d.blocks.mark.has_value();
  if (marked) operation(d);
  dropMark(d);
  if (!marked) beeps(d, 2);
  return Entry::ArmKeyTraps;
}

Entry paste(Designer& d) {
  disarmAllTraps(d);
  dropMark(d);
  if (d.blocks.clipboard.empty()) {
    beeps(d, 2);
  } else {
    SlotPage page(d);
    pasteBlock(page, d.blocks.clipboard, d.s.cursor());
  }
  return Entry::ArmKeyTraps;
}

Entry toggleMark(Designer& d) {
  if (d.blocks.mark) {
    dropMark(d);
  } else {
    d.blocks.mark = d.s.cursor();
  }
  return Entry::EditLoopTop;
}

bool onDrawing(const console::KeyEvent& m) {
  return m.row >= 1 && m.row <= kLastDrawRow && m.col >= 1 && m.col <= kLastCol;
}

Entry mouse(Designer& d) {
  const console::KeyEvent m = d.keys.lastMouse();
  Designer::Blocks& b = d.blocks;
  switch (m.mouse) {
    case MouseAction::Press:
      b.dragging = false;
      b.pressedAt.reset();
      if (!onDrawing(m)) return Entry::PollForKey;
      b.pressedAt = Cursor{m.row, m.col};
      d.s.moveCursor(*b.pressedAt);  // a cursor move: it stretches a marked block
      return Entry::EditLoopTop;
    case MouseAction::Drag:
    case MouseAction::Release: {
      if (!b.pressedAt) return Entry::PollForKey;
      // Dragged past the drawing, the block stops at its edge.
      const Cursor at{std::clamp<int>(m.row, 1, kLastDrawRow), std::clamp<int>(m.col, 1, kLastCol)};
      if (!b.dragging && at != *b.pressedAt) {
        b.mark = *b.pressedAt;
        b.dragging = true;
      }
      if (b.dragging) d.s.moveCursor(at);
      if (m.mouse == MouseAction::Release) {
        b.pressedAt.reset();
        b.dragging = false;
      }
      return Entry::EditLoopTop;
    }
    case MouseAction::RightPress:
      if (onDrawing(m)) pickUpColoursOf(d, m.row, m.col);
      return Entry::PollForKey;
    case MouseAction::None:
      break;
  }
  return Entry::PollForKey;
}

}  // namespace

std::optional<Entry> dispatchBlockKey(Designer& d, std::uint8_t scanCode) {
  switch (scanCode) {
    case scan::AltB: return toggleMark(d);
    case scan::AltK: return blockOperation(d, copyMarked);
    case scan::AltW: return blockOperation(d, cutMarked);
    case scan::AltF: return blockOperation(d, paintMarked);
    case scan::AltR: return blockOperation(d, fillMarked);
    case scan::AltP: return paste(d);
    case scan::Mouse: return mouse(d);
    default: return std::nullopt;
  }
}

[[gnu::hot]] void dropMark(Designer& d) {
  d.blocks.mark.reset();
  d.blocks.dragging = false;
  d.con.setHighlight(std::nullopt);
}

[[gnu::hot]] void showMark(Designer& d) {
  if (!d.blocks.mark) return d.con.setHighlight(std::nullopt);
  d.con.setHighlight(markedBlock(d));
}

}  // namespace designer

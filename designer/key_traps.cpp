// The handler table the edit loop arms, and the handlers of the cursor keys and F6 to F9.
#include <array>

#include "designer/designer.h"
#include "designer/layout.h"
#include "designer/menus/menu_frame.h"
#include "designer/page_edits.h"

namespace designer {
namespace {

using Handler = void (*)(Designer&);

// Trap 1-14: F1 to F10, then Up, Left, Right, Down.
// clang-format off
constexpr std::array<Handler, console::kTrapCount> kHandlerTable{
    screenMenu, colourMenu, fileMenu, alignMenu, helpViewer,
    spareKeyHandler, spareKeyHandler, spareKeyHandler, spareKeyHandler,
    quitProgram,
    cursorUp, cursorLeft, cursorRight, cursorDown,
};
// clang-format on

}  // namespace

void armKeyTrapHandlers(Designer& d) {
  for (int n = 1; n <= console::kTrapCount; ++n) {
    Handler handler = kHandlerTable[static_cast<std::size_t>(n - 1)];
    // The menus and the help (F1 to F5) drop a marked block; the cursor keys stretch it.
    const bool dropsMark = n <= 5;
    d.keys.setTrapHandler(n, [&d, handler, dropsMark] {
      actionBoundary(d);
      actionBegins(d, ActionKind::Other);
      if (dropsMark) dropMark(d);
      handler(d);
    });
  }
}

void cursorUp(Designer& d) {
  if (d.s.row() > 1) --d.s.row();
  continueAt(d, Entry::EditLoopTop);
}

void cursorDown(Designer& d) {
  if (d.s.row() < kLastDrawRow) ++d.s.row();
  continueAt(d, Entry::EditLoopTop);
}

void cursorLeft(Designer& d) {
  d.s.moveCursor(previousCell(d.s.cursor()));
  continueAt(d, Entry::EditLoopTop);
}

void cursorRight(Designer& d) {
  d.s.moveCursor(nextCell(d.s.cursor()));
  continueAt(d, Entry::EditLoopTop);
}

void spareKeyHandler(Designer& d) {
  beeps(d, 2);
  continueAt(d, Entry::RestartEditing);
}

}  // namespace designer

// The handler table the edit loop arms, and the handlers of the cursor keys and F6 to F9.
#include <array>

#include "designer/designer.h"
#include "designer/layout.h"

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
    d.keys.setTrapHandler(n, [&d, handler] {
      actionBoundary(d);
      actionBegins(d, ActionKind::Other);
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
  EditSession& s = d.s;
  if (s.col() > 1) {
    --s.col();
  } else if (s.row() > 1) {
    s.col() = kLastCol;
    --s.row();
  }
  continueAt(d, Entry::EditLoopTop);
}

void cursorRight(Designer& d) {
  EditSession& s = d.s;
  if (s.col() < kLastCol) {
    ++s.col();
  } else if (s.row() < kLastDrawRow) {
    s.col() = 1;
    ++s.row();
  }
  continueAt(d, Entry::EditLoopTop);
}

void spareKeyHandler(Designer& d) {
  d.con.beep();
  d.con.beep();
  continueAt(d, Entry::RestartEditing);
}

}  // namespace designer

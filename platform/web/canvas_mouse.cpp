/*
 * Subtracts the border and leaves the event to one MouseCells kept across calls.
 */
#include "platform/web/canvas_mouse.h"

#include "platform/window/text_area.h"

namespace platform::web {

std::optional<console::KeyEvent> CanvasMouse::event(console::MouseAction action, int x, int y) {
  // Not range-checked here: x = 0 goes in as -kBorderPixelsX.
  return cells_.event(action, x - kBorderPixelsX, y - kBorderPixelsY, font::kPcGlyphWidth,
                      font::kPcGlyphHeight);
}

}  // namespace platform::web

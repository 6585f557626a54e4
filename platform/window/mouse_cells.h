// The mouse over the PC's text area, as the window and the web page take it: a point to the cell
// under it, and the console's mouse event for what the button did there.
#pragma once

#include <optional>

#include "console/key_event.h"

namespace platform {

class MouseCells {
 public:
  // x, y: the point in pixels from the text area's top-left corner; cellWidth, cellHeight: a
  // cell's size in those pixels. A press off the text area is nobody's; a drag or a release off
  // it is held at the area's edge, so that a drag that leaves the area still ends. Moves within
  // one cell are one place: only a move to another cell is a drag.
  std::optional<console::KeyEvent> event(console::MouseAction action, long x, long y,
                                         long cellWidth, long cellHeight);

 private:
  int lastRow_ = 0;  // the cell of the last event
  int lastCol_ = 0;
};

}  // namespace platform

// The mouse on the page's canvas, as the window takes its own: a pixel of the canvas (the PC's
// pixels, the border around the text area included) to the console's mouse event at the text
// area's cell under it. A press on the border is nobody's; a drag or a release there, or past
// the canvas, is held at the text area's edge.
#pragma once

#include <optional>

#include "console/key_event.h"
#include "platform/window/mouse_cells.h"

namespace platform::web {

class CanvasMouse {
 public:
  std::optional<console::KeyEvent> event(console::MouseAction action, int x, int y);

 private:
  MouseCells cells_;
};

}  // namespace platform::web

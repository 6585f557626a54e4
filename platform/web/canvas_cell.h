// Where a click on the page's canvas lands: the text area's cell under a pixel of the canvas (the
// PC's pixels, the border around the text area included), for the mouse, which the page hands to
// its platform as a cell.
#pragma once

#include <optional>

namespace platform::web {

struct CanvasCell {
  int row = 1;  // 1-25
  int col = 1;  // 1-80
  friend bool operator==(const CanvasCell&, const CanvasCell&) = default;
};

// Nothing over the border.
std::optional<CanvasCell> cellAtCanvasPixel(int x, int y);

}  // namespace platform::web

/*
 * Turns a canvas pixel into a 1-based text cell by integer division.
 */
#include "platform/web/canvas_cell.h"

#include "platform/window/text_area.h"

namespace platform::web {

std::optional<CanvasCell> cellAtCanvasPixel(int x, int y) {
  const int ax = x - kBorderPixelsX, ay = y - kBorderPixelsY;
  // Must precede the division, which would truncate -1 to 0, giving cell 1.
  if (ax < 0 || ay < 0 || ax >= kTextAreaWidth || ay >= kTextAreaHeight) return std::nullopt;
  return CanvasCell{ay / font::kPcGlyphHeight + 1, ax / font::kPcGlyphWidth + 1};
}

}  // namespace platform::web

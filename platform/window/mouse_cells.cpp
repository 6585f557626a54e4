/*
 * Turns pixel points into 1-based cells of an 80x25 area and remembers the last cell reported.
 */
#include "platform/window/mouse_cells.h"

#include <algorithm>

namespace platform {

std::optional<console::KeyEvent> MouseCells::event(console::MouseAction action, long x, long y,
                                                   long cellWidth, long cellHeight) {
  if (cellWidth <= 0 || cellHeight <= 0) return std::nullopt;
  // With 8-pixel cells, x = 17 gives column 3. Negatives need their own case: -3 / 8 truncates to
  // 0 and would pass as column 1.
  long col = x >= 0 ? x / cellWidth + 1 : 0;
  long row = y >= 0 ? y / cellHeight + 1 : 0;
  const bool onArea = row >= 1 && row <= 25 && col >= 1 && col <= 80;
  if (!onArea && action != console::MouseAction::Drag && action != console::MouseAction::Release)
    return std::nullopt;
  row = std::clamp(row, 1L, 25L);
  col = std::clamp(col, 1L, 80L);
  // Compared after clamping, so drags outside along one edge cell stay quiet.
  if (action == console::MouseAction::Drag && row == lastRow_ && col == lastCol_) return std::nullopt;
  lastRow_ = static_cast<int>(row);
  lastCol_ = static_cast<int>(col);
  return console::mouseEvent(action, static_cast<int>(row), static_cast<int>(col));
}

}  // namespace platform

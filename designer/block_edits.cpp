/*
 * Reads and writes rectangles of page cells, each cell a character byte at an even offset with its
 * attribute in the byte after. blockBetween limits the corners to the drawing; copyBlock,
 * fillBlock and paintBlock then walk the rectangle, edges included, without checking it again.
 * copyBlock sets the row-by-row order that pasteBlock and clipRows index by.
 */
#include "designer/block_edits.h"

#include <algorithm>

#include "designer/layout.h"

namespace designer {

console::CellRect blockBetween(Cursor a, Cursor b) {
  // A corner outside is pulled to the nearest edge, so row 25 becomes 24 and column 0 becomes 1.
  auto row = [](int r) { return std::clamp(r, 1, kLastDrawRow); };
  auto col = [](int c) { return std::clamp(c, 1, kLastCol); };
  return console::CellRect::spanning(row(a.row), col(a.col), row(b.row), col(b.col));
}

Clip copyBlock(PageCells& page, const console::CellRect& rect) {
  Clip clip{rect.rows(), rect.cols(), {}};
  clip.cells.reserve(static_cast<std::size_t>(2 * clip.rows * clip.cols));
  for (int r = rect.top; r <= rect.bottom; ++r)
    for (int c = rect.left; c <= rect.right; ++c) {
      const int at = console::cellOffset(r, c);
      clip.cells.push_back(static_cast<std::uint8_t>(page.peek(at)));
      clip.cells.push_back(static_cast<std::uint8_t>(page.peek(at + 1)));
    }
  return clip;
}

void fillBlock(PageCells& page, const console::CellRect& rect, int ch, int attr) {
  for (int r = rect.top; r <= rect.bottom; ++r)
    for (int c = rect.left; c <= rect.right; ++c) {
      const int at = console::cellOffset(r, c);
      page.poke(at, ch);
      page.poke(at + 1, attr);
    }
}

void paintBlock(PageCells& page, const console::CellRect& rect, int attr) {
  for (int r = rect.top; r <= rect.bottom; ++r)
    for (int c = rect.left; c <= rect.right; ++c) page.poke(console::cellOffset(r, c) + 1, attr);
}

void pasteBlock(PageCells& page, const Clip& clip, Cursor at) {
  // Pasting 5 rows at row 23 leaves min(5, 24 - 23 + 1) = 2.
  const int rows = std::min(clip.rows, kLastDrawRow - at.row + 1);
  const int cols = std::min(clip.cols, kLastCol - at.col + 1);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      // The stride is the clip's full width, not the trimmed cols, or rows after the first would
      // shift when the right side is cut.
      const auto from = static_cast<std::size_t>(2 * (r * clip.cols + c));
      const int to = console::cellOffset(at.row + r, at.col + c);
      page.poke(to, clip.cells[from]);
      page.poke(to + 1, clip.cells[from + 1]);
    }
}

std::vector<std::string> clipRows(const Clip& clip) {
  std::vector<std::string> rows;
  for (int r = 0; r < clip.rows; ++r) {
    std::string row;
    for (int c = 0; c < clip.cols; ++c)
      row.push_back(static_cast<char>(clip.cells[static_cast<std::size_t>(2 * (r * clip.cols + c))]));
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace designer

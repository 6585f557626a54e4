/*
 * Edits a drawing in place through PageCells and works out cursor moves as plain values. Shifts go
 * through copyCell and fills through setCell, both treating a cell as two adjacent bytes,
 * character then attribute. Nothing is kept between calls, and row and column arguments are not
 * range-checked, so callers must pass 1-based positions inside the drawing.
 */
#include "designer/page_edits.h"

#include "designer/layout.h"

namespace designer {
namespace {

constexpr int kBlank = ' ';

void copyCell(PageCells& page, int fromRow, int fromCol, int toRow, int toCol) {
  const int from = console::cellOffset(fromRow, fromCol);
  const int to = console::cellOffset(toRow, toCol);
  page.poke(to, page.peek(from));
  page.poke(to + 1, page.peek(from + 1));
}

void setCell(PageCells& page, int row, int col, int ch, int attr) {
  const int at = console::cellOffset(row, col);
  page.poke(at, ch);
  page.poke(at + 1, attr);
}

}  // namespace

void deleteCharacter(PageCells& page, int row, int col) {
  // Left to right, so each cell is read before it is overwritten: for col 78, 79 goes to 78, then
  // 80 to 79.
  for (int k = col; k < kLastCol; ++k) copyCell(page, row, k + 1, row, k);
  page.poke(console::cellOffset(row, kLastCol), kBlank);
}

void insertBlank(PageCells& page, int row, int col, int blankAttr) {
  // Runs from the right edge; going up from col would smear one cell across the rest of the row.
  for (int k = kLastCol; k > col; --k) copyCell(page, row, k - 1, row, k);
  setCell(page, row, col, kBlank, blankAttr);
}

void deleteRow(PageCells& page, int row, int blankAttr) {
  for (int r = row; r < kLastDrawRow; ++r)
    for (int c = 1; c <= kLastCol; ++c) copyCell(page, r + 1, c, r, c);
  for (int c = 1; c < kLastCol; ++c) setCell(page, kLastDrawRow, c, kBlank, blankAttr);
  // Must follow the loop above: read earlier, column 79 would still hold the old row's attribute.
  const int before = console::cellOffset(kLastDrawRow, kLastCol - 1) + 1;
  setCell(page, kLastDrawRow, kLastCol, kBlank, page.peek(before));
}

void insertRow(PageCells& page, int row, int blankAttr) {
  // Without this the loop would copy nothing, but the fill would still blank row 24.
  if (row == kLastDrawRow) return;
  for (int r = kLastDrawRow; r > row; --r)
    for (int c = kLastCol; c >= 1; --c) copyCell(page, r - 1, c, r, c);
  fillRowToEnd(page, row, 1, kBlank, blankAttr);
}

void fillRowToEnd(PageCells& page, int row, int fromCol, int ch, int attr) {
  for (int c = fromCol; c <= kLastCol; ++c) setCell(page, row, c, ch, attr);
}

void fillColumnToEnd(PageCells& page, int col, int fromRow, int ch, int attr) {
  for (int r = fromRow; r <= kLastDrawRow; ++r) setCell(page, r, col, ch, attr);
}

Cursor diagonalMove(Cursor at, int rowStep, int colStep) {
  const int row = at.row + rowStep, col = at.col + colStep;
  // Each axis is tested alone: (1,5) stepped by -1,+1 refuses row 0 but takes column 6.
  if (row >= 1 && row <= kLastDrawRow) at.row = row;
  if (col >= 1 && col <= kLastCol) at.col = col;
  return at;
}

Cursor eightColumnsLeft(Cursor at) {
  // Column 9 still subtracts to 1; column 8 would give 0, so it is set to 1.
  at.col = at.col > 8 ? at.col - 8 : 1;
  return at;
}

Cursor afterHorizontalLine(Cursor at) {
  if (at.row < kLastDrawRow) ++at.row;
  return at;
}

[[gnu::hot]] Cursor nextCell(Cursor at) {
  if (at.col < kLastCol) {
    ++at.col;
  } else if (at.row < kLastDrawRow) {
    at = {at.row + 1, 1};
  }
  return at;
}

Cursor previousCell(Cursor at) {
  if (at.col > 1) {
    --at.col;
  } else if (at.row > 1) {
    at = {at.row - 1, kLastCol};
  }
  return at;
}

}  // namespace designer

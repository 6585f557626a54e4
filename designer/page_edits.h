// What the editing keys do to a drawing, as functions of the page and the cursor alone: cells
// moved in place one at a time in an order that never overwrites a cell before it is copied,
// runs of cells filled, and the cursor moves. They touch rows 1 to 24 only, and write every
// cell by direct access, so a control code is stored as it is and nothing ever scrolls.
#pragma once

#include "console/text_console.h"
#include "designer/edit_session.h"

namespace designer {

// Rows 1 to 24 of a page, byte by byte at page offsets (console::cellOffset).
class PageCells {
 public:
  virtual int peek(int offset) = 0;
  virtual void poke(int offset, int value) = 0;

 protected:
  ~PageCells() = default;
};

// Del: columns col+1..80 of the row move one left; the character of column 80 becomes a blank
// and its attribute stays.
void deleteCharacter(PageCells& page, int row, int col);
// Ins: columns col..79 move one right (column 80's cell is lost); (row, col) becomes a blank.
void insertBlank(PageCells& page, int row, int col, int blankAttr);
// Alt-D: rows row+1..24 move up one row; row 24 becomes blanks (its last cell takes the
// attribute of the cell before it, as the edit loop's blankLastCell gives it).
void deleteRow(PageCells& page, int row, int blankAttr);
// Alt-I: rows row..23 move down one row (row 24 is lost); row becomes blanks. On row 24
// nothing changes.
void insertRow(PageCells& page, int row, int blankAttr);
// Columns fromCol..80 of the row, or rows fromRow..24 of the column, get one cell's two bytes.
void fillRowToEnd(PageCells& page, int row, int fromCol, int ch, int attr);
void fillColumnToEnd(PageCells& page, int col, int fromRow, int ch, int attr);

// The one step of the cursor on and back through the drawing: typing and Right step on (from
// column 80 to column 1 of the next row; at (24,80) it stays), Backspace and Left step back
// (from column 1 to column 80 of the row above; at (1,1) it stays).
Cursor nextCell(Cursor at);
Cursor previousCell(Cursor at);

// One row and one column at once; along an edge it meets, only the other way; in the corner
// it does not move. No wrap-around.
Cursor diagonalMove(Cursor at, int rowStep, int colStep);
// Shift-Tab: eight columns left, to column 1 at the least.
Cursor eightColumnsLeft(Cursor at);
// Where the cursor goes after Alt-H: down a row, but not past row 24 (after Alt-V: nextCell).
Cursor afterHorizontalLine(Cursor at);

}  // namespace designer

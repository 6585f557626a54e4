// A rectangle of the visible page shown highlighted, as a marked block is: the frame shows its
// cells with their colours swapped, while text memory keeps them as they are, so that saves,
// image files, dumps and the work kept on a hang-up never see the highlight.
#pragma once

#include <algorithm>
#include <cstdint>

namespace console {

// Rows and columns 1-based, both corners included.
struct CellRect {
  int top = 1;
  int left = 1;
  int bottom = 1;
  int right = 1;

  // The rectangle with two opposite corners at (rowA, colA) and (rowB, colB), in either order.
  static constexpr CellRect spanning(int rowA, int colA, int rowB, int colB) {
    return {std::min(rowA, rowB), std::min(colA, colB), std::max(rowA, rowB),
            std::max(colA, colB)};
  }
  constexpr int rows() const { return bottom - top + 1; }
  constexpr int cols() const { return right - left + 1; }
  constexpr bool contains(int row, int col) const {
    return row >= top && row <= bottom && col >= left && col <= right;
  }
  friend bool operator==(const CellRect&, const CellRect&) = default;
};

// A cell's attribute as a highlight shows it: character and background colours swapped (the
// blink bit kept, intensity given up, as the background has none). Where both colours are the
// same the swap would show nothing, so the colours are inverted instead.
constexpr std::uint8_t highlightedAttribute(std::uint8_t attr) {
  const int fg = attr & 0x07;
  const int bg = (attr >> 4) & 0x07;
  if (fg == bg) return static_cast<std::uint8_t>(attr ^ 0x77);
  return static_cast<std::uint8_t>((attr & 0x80) | (fg << 4) | bg);
}

}  // namespace console

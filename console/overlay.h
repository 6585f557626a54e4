// Cells shown over the visible page that are not in text memory, such as a picker's table: the
// frame shows them, while saves, image files, dumps and the work kept on a hang-up see only the
// page under them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "console/platform.h"

namespace console {

struct Overlay {
  static constexpr int kRows = 25, kCols = 80;
  std::array<std::uint8_t, kPageBytes> cells{};  // as a page holds them: character, attribute
  std::array<bool, kRows * kCols> covers{};      // which cells the overlay shows
  // The cursor the frame shows while the overlay is up.
  int cursorRow = 1;
  int cursorCol = 1;
  bool cursorShown = false;

  void put(int row, int col, std::uint8_t ch, std::uint8_t attr) {
    const auto cell = static_cast<std::size_t>((row - 1) * kCols + (col - 1));
    cells[2 * cell] = ch;
    cells[2 * cell + 1] = attr;
    covers[cell] = true;
  }
};

}  // namespace console

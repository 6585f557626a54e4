// The align menu's decision: one row moved left, to the centre or right, as a pure function.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "designer/layout.h"

namespace designer {

struct RowCells {
  std::array<std::uint8_t, kLastCol> chars{};
  std::array<std::uint8_t, kLastCol> attrs{};
  friend bool operator==(const RowCells&, const RowCells&) = default;
};

enum class Alignment { Left = 1, Centre, Right };

struct AlignResult {
  enum class Outcome { Unchanged, OneSpareBlank, Moved };
  Outcome outcome = Outcome::Unchanged;
  RowCells row;  // the new row when Moved
};

// The column of the row's first blank (code 32), or nothing.
std::optional<int> firstBlank(const RowCells& row);

// The text from the first to the last non-blank cell, moved as one block with its colours; the
// blanks around it take padAttr.
AlignResult alignRow(const RowCells& row, Alignment how, std::uint8_t padAttr);

}  // namespace designer

// F4: aligns the cursor row left, centre or right. The row is read before the bar is shown and
// written back cell by cell, (24,80) included, without ever scrolling.
#include "designer/menus/align_menu.h"

#include <array>

#include "designer/menus/menu_frame.h"

namespace designer {
namespace {

using namespace colours;

constexpr std::array<BarItem, 8> kAlignBar{{
    {"F1", KeyLabel}, {"LEFT JUSTIFY      ", ItemLabel},
    {"F2", KeyLabel}, {"CENTER      ", ItemLabel},
    {"F3", KeyLabel}, {"RIGHT JUSTIFY                     ", ItemLabel},
    {"F10", AbortKey}, {" ABORT", AbortLabel},
}};
static_assert(barLength(kAlignBar) == kBarLength);

constexpr std::uint8_t kBlank = ' ';

// new row = lead blanks, the text's n cells from column from (0-based), blanks to the end.
RowCells placed(const RowCells& row, int from, int n, int lead, std::uint8_t padAttr) {
  RowCells out;
  out.chars.fill(kBlank);
  out.attrs.fill(padAttr);
  for (int i = 0; i < n; ++i) {
    out.chars[static_cast<std::size_t>(lead + i)] = row.chars[static_cast<std::size_t>(from + i)];
    out.attrs[static_cast<std::size_t>(lead + i)] = row.attrs[static_cast<std::size_t>(from + i)];
  }
  return out;
}

}  // namespace

std::optional<int> firstBlank(const RowCells& row) {
  for (int k = 0; k < kLastCol; ++k)
    if (row.chars[static_cast<std::size_t>(k)] == kBlank) return k + 1;
  return std::nullopt;
}

AlignResult alignRow(const RowCells& row, Alignment how, std::uint8_t padAttr) {
  using Outcome = AlignResult::Outcome;
  int lead = 0;
  while (lead < kLastCol && row.chars[static_cast<std::size_t>(lead)] == kBlank) ++lead;
  if (lead == kLastCol) return {};  // all blanks
  int trail = 0;
  while (row.chars[static_cast<std::size_t>(kLastCol - 1 - trail)] == kBlank) ++trail;
  const int n = kLastCol - lead - trail;
  switch (how) {
    case Alignment::Left:
      if (lead == 0) return {};
      return {Outcome::Moved, placed(row, lead, n, 0, padAttr)};
    case Alignment::Centre: {
      if (lead == trail) return {};
      if (lead + trail < 2) return {Outcome::OneSpareBlank, {}};
      // An odd blank goes to the right.
      return {Outcome::Moved, placed(row, lead, n, (lead + trail) / 2, padAttr)};
    }
    case Alignment::Right:
      if (trail == 0) return {};
      return {Outcome::Moved, placed(row, lead, n, kLastCol - n, padAttr)};
  }
  return {};
}

void alignMenu(Designer& d) {
  disarmAllTraps(d);
  const int r = d.s.row();
  RowCells row;
  for (int k = 1; k <= kLastCol; ++k) {
    row.chars[static_cast<std::size_t>(k - 1)] = static_cast<std::uint8_t>(d.con.readCellChar(r, k));
    row.attrs[static_cast<std::size_t>(k - 1)] = static_cast<std::uint8_t>(d.con.readCellAttr(r, k));
  }
  const std::optional<int> blank = firstBlank(row);
  if (!blank) {
    beeps(d, 2);
    continueAt(d, Entry::RestartEditing);
  }
  const std::uint8_t padAttr = row.attrs[static_cast<std::size_t>(*blank - 1)];
  drawBar(d, kAlignBar);
  const int choice = readChoice(d, 3);
  if (choice == 0) continueAt(d, Entry::RestartEditing);

  const AlignResult result = alignRow(row, static_cast<Alignment>(choice), padAttr);
  if (result.outcome == AlignResult::Outcome::OneSpareBlank) beeps(d, 1);
  if (result.outcome == AlignResult::Outcome::Moved) {
    // Direct cell access: codes below 32 stay glyphs and (24,80) never scrolls the page.
    const int base = d.s.page() + console::cellOffset(r, 1);
    for (int k = 0; k < kLastCol; ++k) {
      d.con.pokeText(base + 2 * k, result.row.chars[static_cast<std::size_t>(k)]);
      d.con.pokeText(base + 2 * k + 1, result.row.attrs[static_cast<std::size_t>(k)]);
    }
  }
  continueAt(d, Entry::RestartEditing);
}

}  // namespace designer

/*
 * Converts between PC colour numbers, ANSI indexes and RGB values by an inverted table, a
 * nearest-colour search and the xterm palette's arithmetic.
 */
#include "tools/bldtool/pc_colours.h"

#include <array>

namespace bldtool {
namespace {

// Inverts ansiIndex by storing each PC colour at the place its ANSI index names; this relies on no
// two colours sharing an index.
struct AnsiToPc {
  std::array<int, platform::kPcColours> pc{};
  AnsiToPc() {
    for (int c = 0; c < platform::kPcColours; ++c)
      pc[static_cast<std::size_t>(platform::ansiIndex(c))] = c;
  }
};

int squaredDistance(platform::Rgb a, platform::Rgb b) {
  const int dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
  return dr * dr + dg * dg + db * db;
}

}  // namespace

int pcFromAnsi(int ansi) {
  static const AnsiToPc table;
  // The mask keeps the index inside the table: 17 reads entry 1.
  return table.pc[static_cast<std::size_t>(ansi & 15)];
}

// The strict comparison leaves a tie with the lower colour number. A count of 1 or less gives 0.
int nearestPcColour(platform::Rgb rgb, int count) {
  int best = 0;
  for (int c = 1; c < count; ++c)
    if (squaredDistance(rgb, platform::pcColourRgb(c)) <
        squaredDistance(rgb, platform::pcColourRgb(best)))
      best = c;
  return best;
}

platform::Rgb xtermColour(int index) {
  if (index < 16) return platform::pcColourRgb(pcFromAnsi(index));
  if (index < 232) {
    // Index 208 gives n = 192: red 192 / 36 = 5, green 32 % 6 = 2, blue 192 % 6 = 0, so the colour
    // is 255, 135, 0.
    constexpr std::array<int, 6> kLevels{0, 95, 135, 175, 215, 255};
    const int n = index - 16;
    return {static_cast<std::uint8_t>(kLevels[static_cast<std::size_t>(n / 36)]),
            static_cast<std::uint8_t>(kLevels[static_cast<std::size_t>(n / 6 % 6)]),
            static_cast<std::uint8_t>(kLevels[static_cast<std::size_t>(n % 6)])};
  }
  // The ramp runs from 8 at index 232 to 238 at index 255.
  const auto grey = static_cast<std::uint8_t>(8 + 10 * (index - 232));
  return {grey, grey, grey};
}

}  // namespace bldtool

#include "platform/terminal/palette.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

// PC colour numbers put red and blue the other way round from ANSI's, and the bright colours
// are the dim ones plus 8 on both sides.
TEST(Palette, AnsiIndexAndSgrForms) {
  constexpr int kAnsiOfDim[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  for (int pc = 0; pc < 16; ++pc) {
    const int ansi = kAnsiOfDim[pc % 8] + (pc >= 8 ? 8 : 0);
    EXPECT_EQ(ansiIndex(pc), ansi) << pcColourName(pc);
    EXPECT_EQ(sgrForeground16(pc), pc < 8 ? 30 + ansi : 90 + ansi - 8) << pcColourName(pc);
    EXPECT_EQ(sgrBackground16(pc), pc < 8 ? 40 + ansi : 100 + ansi - 8) << pcColourName(pc);
  }
}

TEST(Palette, PcRgbValues) {
  EXPECT_EQ(pcColourRgb(6), (Rgb{170, 85, 0})) << "brown, not dark yellow";
  for (int pc = 0; pc < 8; ++pc) {
    const Rgb dim = pcColourRgb(pc);
    const Rgb bright = pcColourRgb(pc + 8);
    for (auto [d, b] : {std::pair{dim.r, bright.r}, {dim.g, bright.g}, {dim.b, bright.b}}) {
      EXPECT_TRUE(d == 0 || d == 170 || (pc == 6 && d == 85)) << pcColourName(pc);
      EXPECT_EQ(b, pc == 6 && d == 85 ? 255 : d + 85) << pcColourName(pc + 8);
    }
  }
}

}  // namespace
}  // namespace platform

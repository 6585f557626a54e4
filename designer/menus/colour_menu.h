// The colour menu's decisions, apart from its bars: which colour an answer gives for a kind,
// and whether the result would hide the characters.
#pragma once

#include <array>

namespace designer {

enum class ColourKind { Bright = 1, Dim, BrightBlink, DimBlink, Background };

struct DrawColours {
  int fg;  // 0-31
  int bg;  // 0-7
  friend bool operator==(const DrawColours&, const DrawColours&) = default;
};

// The colours after colour answer 1-9 for the kind; answer 8 is not offered for the
// background (the caller refuses it first).
DrawColours applyColourAnswer(DrawColours now, ColourKind kind, int answer,
                              const std::array<int, 10>& colourForChoice);

// Characters in fg on bg would not show: the same colour, or a dim blinking one over its own
// colour.
constexpr bool makesCharactersInvisible(DrawColours c) {
  return c.fg == c.bg || c.fg - 16 == c.bg;
}

}  // namespace designer

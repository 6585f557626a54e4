// The PC's colour numbers, as setColours takes them: character colours 0-15, plus kBlink for a
// blinking character; backgrounds 0-7. They are not ANSI's numbers (PC 1 is blue, 4 is red).
#pragma once

namespace console::colour {

constexpr int Black = 0, Blue = 1, Green = 2, Cyan = 3, Red = 4, Magenta = 5, Brown = 6,
              White = 7, DarkGrey = 8, LightBlue = 9, LightGreen = 10, LightCyan = 11,
              LightRed = 12, LightMagenta = 13, Yellow = 14, BrightWhite = 15;

// Added to a character colour: the character blinks.
constexpr int Blink = 16;

// The bright form of a colour 0-7 (dark grey for black).
constexpr int bright(int c) { return c + 8; }

}  // namespace console::colour

// The PC's sixteen display colours: their exact RGB values, for terminals that take 24-bit
// colour and for the window, and the ANSI colour each one is drawn with on a 16-colour
// terminal. PC colour numbers are not ANSI's: PC 1 is blue where ANSI 1 is red, and PC 6 is
// brown, not dark yellow. A terminal that lets its palette be set is given the PC's colours in
// those ANSI slots, so that the 16-colour forms show them exactly.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/terminal/terminal_caps.h"

namespace platform {

struct Rgb {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

constexpr int kPcColours = 16;

// Colour 0-15 (other values are taken mod 16).
Rgb pcColourRgb(int colour);
std::string_view pcColourName(int colour);
// The ANSI colour index 0-15 that shows PC colour 0-15 on a 16-colour terminal.
int ansiIndex(int colour);
// SGR parameters of the 16-colour forms: 30-37 / 90-97 for characters, 40-47 / 100-107 for
// backgrounds.
int sgrForeground16(int colour);
int sgrBackground16(int colour);
// The colour 0-15 a border colour 0-31 shows: the intensity flag (16) brightens colours 0-7.
int borderShade(int borderColour);

// The bytes that set the PC's colours into the terminal's palette, and those that put its own
// back; both empty when the caps say its palette is not to be set.
struct PaletteChange {
  std::string set;
  std::string undo;
};
PaletteChange pcPaletteChange(const TerminalCaps& caps);

}  // namespace platform

// The PC's colours as the outside formats name them: ANSI colour indexes (whose order is not the
// PC's) and RGB values, taken back to the nearest PC colour.
#pragma once

#include "platform/terminal/palette.h"

namespace bldtool {

// The PC colour 0-15 that an ANSI colour index 0-15 stands for (the inverse of ansiIndex).
int pcFromAnsi(int ansi);
// The nearest of the first `count` PC colours (16 for characters, 8 for backgrounds).
int nearestPcColour(platform::Rgb rgb, int count = 16);
// The RGB value of an xterm 256-colour index: the 16 ANSI colours as the PC shows them, the
// 6x6x6 cube, the grey ramp.
platform::Rgb xtermColour(int index);

}  // namespace bldtool

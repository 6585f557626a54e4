// The cell inspector (Alt-Q): what the cell under the cursor holds, in one row-25 line of at
// most 79 characters, for a BASIC program that PEEKs and POKEs the screen: the cell's row and
// column, its character in decimal and hexadecimal with the glyph, its attribute split into
// the colours' names and blink, and where the character byte is in the text memory segment
// (the attribute follows it).
#pragma once

#include <string>
#include <string_view>

#include "designer/page_edits.h"

namespace designer {

// "BLACK" ... "BRIGHT WHITE" for the colour numbers 0-15.
std::string_view colourName(int colour);

// page: the page's offset in text memory (0, 4096, 8192, 12288).
std::string inspectorLine(int page, Cursor at, int ch, int attr);

}  // namespace designer

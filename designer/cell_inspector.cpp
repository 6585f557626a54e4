#include "designer/cell_inspector.h"

#include <array>
#include <cstdio>

#include "console/text_console.h"

namespace designer {
namespace {

constexpr std::array<std::string_view, 16> kColourNames{
    "BLACK",     "BLUE",       "GREEN",       "CYAN",       "RED",      "MAGENTA",
    "BROWN",     "WHITE",      "DARK GREY",   "LIGHT BLUE", "LIGHT GREEN", "LIGHT CYAN",
    "LIGHT RED", "LIGHT MAGENTA", "YELLOW",   "BRIGHT WHITE",
};

// The segment of colour text memory, as a BASIC program's DEF SEG names it.
constexpr std::string_view kSegment = "&HB800";

}  // namespace

std::string_view colourName(int colour) { return kColourNames.at(static_cast<std::size_t>(colour)); }

std::string inspectorLine(int page, Cursor at, int ch, int attr) {
  char text[64];
  std::snprintf(text, sizeof text, "AT %d,%d  CHR %d &H%02X ", at.row, at.col, ch, ch);
  std::string line = text;
  line += static_cast<char>(ch);  // the glyph, whatever the code: row 25 is written cell by cell
  std::snprintf(text, sizeof text, "  ATTR %d ", attr);
  line += text;
  const console::CellColours colours = console::coloursOf(attr);
  line += colourName(colours.charColour % console::colour::Blink);
  line += " ON ";
  line += colourName(colours.backColour);
  if (colours.charColour >= console::colour::Blink) line += " BLINK";
  line += "  ";
  line += kSegment;
  line += ":" + std::to_string(page + console::cellOffset(at.row, at.col));
  return line;
}

}  // namespace designer

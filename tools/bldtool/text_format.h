// The screen as UTF-8 text with colour escapes, for today's terminals (bldtool show and .TXT
// files), and plain text read onto a screen.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "tools/bldtool/ansi_reader.h"
#include "tools/bldtool/screen_page.h"

namespace bldtool {

struct ColourTextOptions {
  bool trueColour = true;  // SGR 38;2 / 48;2 with the PC's exact colours; else the 16 ANSI ones
  int border = -1;         // -1: none; else the border colour 0-31 around the screen
};

// 24 lines, each ending in a newline: the cells' glyphs (the PC character set as Unicode) in their
// colours, blinking cells with SGR 5. Without a border, a row's trailing blanks on black are left
// out; with one, the screen is framed by a row above and below and two columns either side in
// the border colour.
std::string writeColourText(const ScreenPage& page, const ColourTextOptions& options);

// Text onto a screen: UTF-8 (bytes that are not UTF-8 are taken as PC codes), each character as
// the PC code with its glyph ('?' for one the set lacks), lines longer than 80 wrapping, tab
// stops every 8 columns. Colour escapes in it are followed, so a .TXT this program wrote comes
// back in its colours. Screen 1 is the first 24 lines, 2 the next 24, ...
ScreenPage readText(std::span<const std::uint8_t> bytes, int screen = 1);
// How text is read (ansi_reader.h), for reading it a piece at a time.
AnsiReadOptions textReadOptions(int screen);

// A glyph as UTF-8.
std::string utf8Glyph(std::uint8_t code);

}  // namespace bldtool

// The picture of the PC's text area, drawn in software: 80x25 cells of 8x16 pixels, each glyph
// from the PC font in its cell's colours, blinking glyphs hidden in the off phase, the cursor
// over its cell. And where that 640x400 picture goes in a window of any size: scaled by whole
// numbers, taller than wide as the PC's display shows it, centred in the border.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "console/platform.h"
#include "platform/font/psf_font.h"

namespace platform {

constexpr int kTextAreaWidth = 80 * font::kPcGlyphWidth;    // 640
constexpr int kTextAreaHeight = 25 * font::kPcGlyphHeight;  // 400
constexpr std::size_t kTextAreaPixels =
    static_cast<std::size_t>(kTextAreaWidth) * static_cast<std::size_t>(kTextAreaHeight);

// Scan lines of the cursors in a 16-line cell: the underline is the last two, the insert
// cursor the lower half (lines 4-7 of the PC's 8-line cell).
constexpr int kUnderlineFirstLine = 14;
constexpr int kHalfBlockFirstLine = 8;

// A colour as 0xAARRGGBB, alpha opaque.
std::uint32_t argbOfPcColour(int colour);

struct BlinkPhases {
  bool glyphsOn = true;  // blinking glyphs are visible
  bool cursorOn = true;  // the cursor (when shown) is drawn
};

// Draws the frame's page and cursor into pixels, row by row from the top-left.
void drawTextArea(const console::Frame& frame, const font::PcGlyphs& glyphs, BlinkPhases phases,
                  std::span<std::uint32_t, kTextAreaPixels> pixels);

// How the text area is scaled and where its top-left corner lies in an output of the given
// size (left and top are negative when even the smallest scale does not fit).
struct Placement {
  int scaleX = 1;
  int scaleY = 1;
  int left = 0;
  int top = 0;
  friend bool operator==(const Placement&, const Placement&) = default;
};
Placement placeTextArea(int outputWidth, int outputHeight);

// The border shown around the text area in a new window, in the PC's pixels.
constexpr int kBorderPixelsX = 16;
constexpr int kBorderPixelsY = 16;
struct PixelSize {
  int width = 0;
  int height = 0;
  friend bool operator==(const PixelSize&, const PixelSize&) = default;
};
// A new window's size: the largest scale whose text area and border fit in the space given
// (the desktop's usable area), the smallest scale when none does.
PixelSize windowSizeFor(int spaceWidth, int spaceHeight);
// The vertical scale that goes with a horizontal one: 640x400 pixels fill a 4:3 screen, so a
// pixel is 1.2 times as tall as it is wide, rounded to whole numbers.
constexpr int verticalScaleFor(int scaleX) { return (scaleX * 12 + 5) / 10; }

}  // namespace platform

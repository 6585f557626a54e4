// The picture of the PC's text area, drawn in software: 80x25 cells of 8x16 pixels, each glyph
// from the PC font in its cell's colours, blinking glyphs hidden in the off phase, the cursor
// over its cell. Where that 640x400 picture goes in a window of any size: scaled by whole
// numbers, taller than wide as the PC's display shows it, centred in the border. And the canvas
// that paints it so into the window's pixels, cell by cell, only where the picture changed.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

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

struct BlinkPhases {
  bool glyphsOn = true;  // blinking glyphs are visible
  bool cursorOn = true;  // the cursor (when shown) is drawn
};

// A rectangle of pixels.
struct PixelRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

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

// Paints the text area, placed for the canvas's size, into 32-bit pixels, and the border
// around it. It remembers what each cell and the border show, so that an update paints only the
// cells that look different and says which rectangles changed: a blink phase repaints the
// blinking cells, a cursor phase one cell, an unchanged frame nothing.
class TextAreaCanvas {
 public:
  // pitch: pixels from one row to the next. colours: the 16 PC colours as pixel values. What
  // the pixels show is unknown: the next update paints them all.
  void attach(std::uint32_t* pixels, int width, int height, int pitch,
              const std::array<std::uint32_t, 16>& colours);
  void detach() { pixels_ = nullptr; }
  bool attached() const { return pixels_ != nullptr; }
  // The next update paints everything again.
  void forget() { known_ = false; }

  // Paints what differs from what the pixels show; the rectangles painted are appended to
  // changed (nothing when the picture is the same).
  void update(const console::Frame& frame, const font::PcGlyphs& glyphs, BlinkPhases phases,
              std::vector<PixelRect>& changed);

  const Placement& placement() const { return place_; }
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  // What a cell shows: its glyph in its colours, with the cursor's lines from cursorFrom
  // (kNoCursor: none) in colour cursorFg.
  struct Look {
    std::uint8_t code = 0;
    std::uint8_t fg = 0;
    std::uint8_t bg = 0;
    std::uint8_t cursorFrom = 0;
    std::uint8_t cursorFg = 0;
    friend bool operator==(const Look&, const Look&) = default;
  };
  static constexpr std::uint8_t kNoCursor = 16;
  void paintCell(int row, int col, Look look, const font::PcGlyphs& glyphs);
  void fill(PixelRect rect, std::uint32_t colour);
  PixelRect clipped(PixelRect rect) const;

  std::uint32_t* pixels_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  int pitch_ = 0;
  std::array<std::uint32_t, 16> colours_{};
  Placement place_;
  std::vector<std::uint8_t> bitOfColumn_;  // the glyph bit each pixel column of a cell shows
  bool known_ = false;
  int border_ = -1;
  std::array<Look, 80 * 25> shown_{};
};

// The whole picture at once, in 0xAARRGGBB pixels (alpha opaque) of the given size, rows one
// after the other: the text area placed as in a window of that size, the border around it where
// there is room (none in exactly 640x400).
void paintTextArea(const console::Frame& frame, const font::PcGlyphs& glyphs, BlinkPhases phases,
                   std::span<std::uint32_t> pixels, int width, int height);

}  // namespace platform

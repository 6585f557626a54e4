// The screen as a picture: each cell's glyph from an 8x16 font of the PC character set in the
// cell's colours, scaled 1x or 2x, optionally framed by the border colour. PNG files hold the 16
// PC colours as a palette; a blinking screen can be a two-frame animated PNG (APNG) that shows
// the blinking cells in one frame and hides them in the other.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/font/psf_font.h"
#include "tools/bldtool/screen_page.h"

namespace bldtool {

// A picture in PC colours 0-15, one byte a pixel, rows top to bottom.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;
  std::uint8_t at(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)];
  }
};

struct PictureOptions {
  int scale = 1;           // 1 or 2
  int border = -1;         // -1: none; else the border colour 0-31, kBorderPixels wide
  bool blinkShown = true;  // the blink phase: blinking glyphs shown, or drawn in their background
};

constexpr int kBorderPixels = 16;  // at scale 1

Picture drawPage(const ScreenPage& page, const platform::font::PcGlyphs& glyphs,
                 const PictureOptions& options);

// A palette PNG of the 16 PC colours.
std::vector<std::uint8_t> encodePng(const Picture& picture);
// An animated PNG of two frames of the same size, shown in turn for frameMs each, forever. Its
// first frame is also what a viewer without animation shows.
std::vector<std::uint8_t> encodeTwoFramePng(const Picture& first, const Picture& second,
                                            int frameMs);

// A PNG file's pixels as RGB, three bytes a pixel; empty on a file libpng cannot read.
struct RgbPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;
};
RgbPicture decodePngRgb(const std::vector<std::uint8_t>& file);

}  // namespace bldtool

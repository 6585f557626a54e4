#include "platform/window/text_area.h"

#include <algorithm>

#include "platform/terminal/palette.h"

namespace platform {
namespace {

constexpr int kGlyphWidth = font::kPcGlyphWidth;
constexpr int kGlyphHeight = font::kPcGlyphHeight;
constexpr int kMaxScale = 16;

static_assert(verticalScaleFor(1) == 1 && verticalScaleFor(2) == 2 && verticalScaleFor(3) == 4 &&
              verticalScaleFor(4) == 5 && verticalScaleFor(5) == 6);

}  // namespace

std::uint32_t argbOfPcColour(int colour) {
  const Rgb rgb = pcColourRgb(colour);
  return 0xFF000000u | static_cast<std::uint32_t>(rgb.r) << 16 |
         static_cast<std::uint32_t>(rgb.g) << 8 | rgb.b;
}

void drawTextArea(const console::Frame& frame, const font::PcGlyphs& glyphs, BlinkPhases phases,
                  std::span<std::uint32_t, kTextAreaPixels> pixels) {
  std::array<std::uint32_t, 16> argb{};
  for (int c = 0; c < 16; ++c) argb[static_cast<std::size_t>(c)] = argbOfPcColour(c);
  const auto width = static_cast<std::size_t>(kTextAreaWidth);

  for (int row = 0; row < 25; ++row) {
    for (int col = 0; col < 80; ++col) {
      const auto cell = static_cast<std::size_t>((row * 80 + col) * 2);
      const std::uint8_t code = frame.cells[cell];
      const std::uint8_t attr = frame.cells[cell + 1];
      const std::uint32_t bg = argb[(attr >> 4) & 7];
      const std::uint32_t fg = ((attr & 0x80) && !phases.glyphsOn) ? bg : argb[attr & 15];
      std::uint32_t* out = pixels.data() + static_cast<std::size_t>(row * kGlyphHeight) * width +
                           static_cast<std::size_t>(col * kGlyphWidth);
      for (int line = 0; line < kGlyphHeight; ++line, out += width) {
        const std::uint8_t bits = glyphs[code][static_cast<std::size_t>(line)];
        for (int x = 0; x < kGlyphWidth; ++x) out[x] = (bits >> (7 - x)) & 1 ? fg : bg;
      }
    }
  }

  if (!frame.cursorShown || !phases.cursorOn) return;
  const int row = std::clamp(frame.cursorRow, 1, 25) - 1;
  const int col = std::clamp(frame.cursorCol, 1, 80) - 1;
  const std::uint8_t attr = frame.cells[static_cast<std::size_t>((row * 80 + col) * 2 + 1)];
  const std::uint32_t colour = argb[attr & 15];
  const int first = frame.cursorShape == console::CursorShape::HalfBlock ? kHalfBlockFirstLine
                                                                         : kUnderlineFirstLine;
  for (int line = first; line < kGlyphHeight; ++line) {
    std::uint32_t* out = pixels.data() +
                         static_cast<std::size_t>(row * kGlyphHeight + line) * width +
                         static_cast<std::size_t>(col * kGlyphWidth);
    std::fill(out, out + kGlyphWidth, colour);
  }
}

Placement placeTextArea(int outputWidth, int outputHeight) {
  int scaleX = 1;
  for (int s = kMaxScale; s > 1; --s) {
    if (kTextAreaWidth * s <= outputWidth &&
        kTextAreaHeight * verticalScaleFor(s) <= outputHeight) {
      scaleX = s;
      break;
    }
  }
  const int scaleY = verticalScaleFor(scaleX);
  // Halves rounded down on both sides, so the picture stays put while the size is odd.
  return {scaleX, scaleY, (outputWidth - kTextAreaWidth * scaleX) / 2,
          (outputHeight - kTextAreaHeight * scaleY) / 2};
}

PixelSize windowSizeFor(int spaceWidth, int spaceHeight) {
  constexpr int w = kTextAreaWidth + 2 * kBorderPixelsX;
  constexpr int h = kTextAreaHeight + 2 * kBorderPixelsY;
  for (int s = kMaxScale; s > 1; --s)
    if (w * s <= spaceWidth && h * verticalScaleFor(s) <= spaceHeight)
      return {w * s, h * verticalScaleFor(s)};
  return {w, h};
}

}  // namespace platform

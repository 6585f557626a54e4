/*
 * Paints an 80x25 character frame into 32-bit pixels and works out the whole-number scale and
 * centring for an output's size. attach() takes a pixel buffer, lays out the text area in it and
 * marks the contents unknown, so the update() after it paints everything; later updates compare
 * each cell's Look with the remembered one and repaint the differences. Rectangles pass through
 * clipped() before they are painted, so an output smaller than 640x400 cuts the picture's edges.
 * paintTextArea() runs a canvas once over a caller's buffer.
 */
#include "platform/window/text_area.h"

#include <algorithm>

#include "platform/terminal/palette.h"

namespace platform {
namespace {

constexpr int kGlyphWidth = font::kPcGlyphWidth;
constexpr int kGlyphHeight = font::kPcGlyphHeight;
// Both searches below count down from here, so no output is scaled beyond 16, a text area 10240
// pixels wide.
constexpr int kMaxScale = 16;

// Integer division does the rounding: 3 gives 41 / 10 = 4, and 4 gives 53 / 10 = 5.
static_assert(verticalScaleFor(1) == 1 && verticalScaleFor(2) == 2 && verticalScaleFor(3) == 4 &&
              verticalScaleFor(4) == 5 && verticalScaleFor(5) == 6);

}  // namespace

// Keeps the pointer and not a copy, so the pixels must stay valid until detach() or the next
// attach().
void TextAreaCanvas::attach(std::uint32_t* pixels, int width, int height, int pitch,
                            const std::array<std::uint32_t, 16>& colours) {
  pixels_ = pixels;
  width_ = width;
  height_ = height;
  pitch_ = pitch;
  colours_ = colours;
  place_ = placeTextArea(width, height);
  // One mask for each pixel column of a scaled cell, the top bit leftmost: at scaleX 2 the 16
  // entries run 0x80, 0x80, 0x40, 0x40 down to 0x01, 0x01. paintCell() then needs no division per
  // pixel.
  bitOfColumn_.resize(static_cast<std::size_t>(kGlyphWidth * place_.scaleX));
  for (std::size_t x = 0; x < bitOfColumn_.size(); ++x)
    bitOfColumn_[x] = static_cast<std::uint8_t>(0x80 >> (x / static_cast<std::size_t>(place_.scaleX)));
  known_ = false;
}

// A rectangle wholly outside comes back with a size of 0, never a negative one: x 700 and width 8
// on a canvas 640 wide give x0 700, x1 640, width 0.
PixelRect TextAreaCanvas::clipped(PixelRect r) const {
  const int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
  const int x1 = std::min(r.x + r.width, width_), y1 = std::min(r.y + r.height, height_);
  return {x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0)};
}

void TextAreaCanvas::fill(PixelRect rect, std::uint32_t colour) {
  const PixelRect r = clipped(rect);
  for (int y = r.y; y < r.y + r.height; ++y) {
    std::uint32_t* line = pixels_ + static_cast<std::ptrdiff_t>(y) * pitch_ + r.x;
    std::fill(line, line + r.width, colour);
  }
}

// Walks the clipped part of the cell but counts glyph lines and columns from the unclipped corner,
// so a cell cut at the left or top shows its remaining part in place.
void TextAreaCanvas::paintCell(int row, int col, Look look, const font::PcGlyphs& glyphs) {
  const int cellWidth = kGlyphWidth * place_.scaleX;
  const int cellHeight = kGlyphHeight * place_.scaleY;
  const PixelRect cell{place_.left + col * cellWidth, place_.top + row * cellHeight, cellWidth,
                       cellHeight};
  const PixelRect r = clipped(cell);
  const std::uint32_t fg = colours_[look.fg];
  const std::uint32_t bg = colours_[look.bg];
  for (int y = r.y; y < r.y + r.height; ++y) {
    const int line = (y - cell.y) / place_.scaleY;
    std::uint32_t* out = pixels_ + static_cast<std::ptrdiff_t>(y) * pitch_;
    // kNoCursor is 16, one past the last line, so a cell without the cursor never takes this
    // branch.
    if (line >= look.cursorFrom) {
      std::fill(out + r.x, out + r.x + r.width, colours_[look.cursorFg]);
      continue;
    }
    const std::uint8_t bits = glyphs[look.code][static_cast<std::size_t>(line)];
    for (int x = r.x; x < r.x + r.width; ++x)
      out[x] = bits & bitOfColumn_[static_cast<std::size_t>(x - cell.x)] ? fg : bg;
  }
}

void TextAreaCanvas::update(const console::Frame& frame, const font::PcGlyphs& glyphs,
                            BlinkPhases phases, std::vector<PixelRect>& changed) {
  if (pixels_ == nullptr) return;
  const PixelRect area{place_.left, place_.top, kTextAreaWidth * place_.scaleX,
                       kTextAreaHeight * place_.scaleY};
  const int border = borderShade(frame.borderColour);
  const bool all = !known_;
  if (all) {
    // Covers the text area too; the loop below paints all cells over it, and this one rectangle
    // already reports them.
    fill({0, 0, width_, height_}, colours_[static_cast<std::size_t>(border)]);
    changed.push_back({0, 0, width_, height_});
  } else if (border != border_) {
    // The four bands around the text area.
    const PixelRect bands[] = {{0, 0, width_, area.y},
                               {0, area.y + area.height, width_, height_ - area.y - area.height},
                               {0, area.y, area.x, area.height},
                               {area.x + area.width, area.y, width_ - area.x - area.width,
                                area.height}};
    // In an output of 640x400 or less, bands have zero or negative sizes; clipping empties them
    // and they are not reported.
    for (const PixelRect& band : bands) {
      const PixelRect r = clipped(band);
      if (r.width == 0 || r.height == 0) continue;
      fill(r, colours_[static_cast<std::size_t>(border)]);
      changed.push_back(r);
    }
  }
  border_ = border;

  const bool cursorOn = frame.cursorShown && phases.cursorOn;
  // Frame positions count from 1, and one out of range lands on the edge: column 81 is drawn at
  // column 80.
  const int cursorRow = std::clamp(frame.cursorRow, 1, 25) - 1;
  const int cursorCol = std::clamp(frame.cursorCol, 1, 80) - 1;
  const auto cursorFrom = static_cast<std::uint8_t>(
      frame.cursorShape == console::CursorShape::HalfBlock ? kHalfBlockFirstLine
                                                           : kUnderlineFirstLine);
  const int cellWidth = kGlyphWidth * place_.scaleX;
  const int cellHeight = kGlyphHeight * place_.scaleY;
  for (int row = 0; row < 25; ++row) {
    int first = 80, last = -1;
    for (int col = 0; col < 80; ++col) {
      const auto i = static_cast<std::size_t>(row * 80 + col);
      // Cells are pairs of character and attribute. Attribute 0x9E is a blinking glyph in colour
      // 14 on background 1.
      const std::uint8_t attr = frame.cells[2 * i + 1];
      Look look{frame.cells[2 * i], static_cast<std::uint8_t>(attr & 15),
                static_cast<std::uint8_t>((attr >> 4) & 7), kNoCursor};
      // Hiding the glyph through its colour makes the phase part of the Look, so the comparison
      // below finds the blinking cells.
      if ((attr & 0x80) && !phases.glyphsOn) look.fg = look.bg;
      if (cursorOn && row == cursorRow && col == cursorCol) {
        look.cursorFrom = cursorFrom;
        look.cursorFg = static_cast<std::uint8_t>(attr & 15);  // the glyph's colour, steady
      }
      if (!all && look == shown_[i]) continue;
      shown_[i] = look;
      paintCell(row, col, look, glyphs);
      first = std::min(first, col);
      last = col;
    }
    // A row reports one span from its first to its last changed cell, with the unchanged ones
    // between: columns 3 and 10 give a rectangle of 8 cells.
    if (all || last < 0) continue;
    const PixelRect r = clipped({area.x + first * cellWidth, area.y + row * cellHeight,
                                 (last - first + 1) * cellWidth, cellHeight});
    if (r.width > 0 && r.height > 0) changed.push_back(r);
  }
  known_ = true;
}

void paintTextArea(const console::Frame& frame, const font::PcGlyphs& glyphs, BlinkPhases phases,
                   std::span<std::uint32_t> pixels, int width, int height) {
  std::array<std::uint32_t, 16> argb{};
  for (int c = 0; c < 16; ++c) {
    const Rgb rgb = pcColourRgb(c);
    argb[static_cast<std::size_t>(c)] = 0xFF000000u | static_cast<std::uint32_t>(rgb.r) << 16 |
                                        static_cast<std::uint32_t>(rgb.g) << 8 | rgb.b;
  }
  // A buffer too small for the given size is left untouched.
  if (pixels.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
    return;
  TextAreaCanvas canvas;
  canvas.attach(pixels.data(), width, height, width, argb);
  std::vector<PixelRect> changed;
  canvas.update(frame, glyphs, phases, changed);
}

// Takes the largest scale that fits both ways. 1920x1080 is wide enough for 3, but that needs 1600
// rows, so it gets 2 by 2 with left 320 and top 140.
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

// The border grows with the text: 672x432 at scale 1, 1344x864 at scale 2. A space of 1920x1080
// gets the latter, as scale 3 needs a width of 2016.
PixelSize windowSizeFor(int spaceWidth, int spaceHeight) {
  constexpr int w = kTextAreaWidth + 2 * kBorderPixelsX;
  constexpr int h = kTextAreaHeight + 2 * kBorderPixelsY;
  for (int s = kMaxScale; s > 1; --s)
    if (w * s <= spaceWidth && h * verticalScaleFor(s) <= spaceHeight)
      return {w * s, h * verticalScaleFor(s)};
  return {w, h};
}

}  // namespace platform

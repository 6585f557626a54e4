// The window's canvas paints only what changed: an update after any change gives the same pixels
// as painting the frame from scratch, and names just the rectangles it painted.
#include <gtest/gtest.h>

#include <vector>

#include "platform/window/text_area.h"

namespace platform {
namespace {

// A font of distinct patterns, so every glyph line differs from its neighbours'.
font::PcGlyphs patternFont() {
  font::PcGlyphs glyphs{};
  for (int code = 0; code < 256; ++code)
    for (int line = 0; line < 16; ++line)
      glyphs[static_cast<std::size_t>(code)][static_cast<std::size_t>(line)] =
          static_cast<std::uint8_t>(code * 7 + line * 13);
  return glyphs;
}

std::array<std::uint32_t, 16> colours() {
  std::array<std::uint32_t, 16> c{};
  for (std::uint32_t i = 0; i < 16; ++i) c[i] = 0xFF000000u | (i * 0x111111u);
  return c;
}

// The canvas draws into pixels through the pointer given to attach, so the vector must not be
// resized or moved afterwards.
struct Painted {
  int width, height;
  std::vector<std::uint32_t> pixels;
  TextAreaCanvas canvas;
  Painted(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w * h)) {
    canvas.attach(pixels.data(), w, h, w, colours());
  }
};

void setCell(console::StoredFrame& f, int row, int col, std::uint8_t code, std::uint8_t attr) {
  // Rows and columns count from 1, and a cell is two bytes, code then attribute: row 3, column 5
  // starts at ((2 * 80) + 4) * 2 = 328.
  const auto i = static_cast<std::size_t>(((row - 1) * 80 + col - 1) * 2);
  f.cells[i] = code;
  f.cells[i + 1] = attr;
}

struct Step {
  const char* what;
  void (*change)(console::StoredFrame&, BlinkPhases&);
  // Compared by index, so they stand in the order update reports them. The origin is the centring
  // margin: (1400 - 80 * 16) / 2 = 60 and (1000 - 25 * 32) / 2 = 100.
  std::vector<PixelRect> rects;  // at scale 2 in a 1400x1000 canvas: cells 16x32 from (60,100)
};

bool operator==(const PixelRect& a, const PixelRect& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// One canvas lives through all the steps while a new one paints each result whole. The rectangles
// catch painting too much, the pixel comparison painting too little.
TEST(WindowCanvas, PaintsOnlyWhatChangedAndTheSameAsFromScratch) {
  const font::PcGlyphs glyphs = patternFont();
  console::StoredFrame frame;
  for (int i = 0; i < 2000; ++i) setCell(frame, i / 80 + 1, i % 80 + 1, static_cast<std::uint8_t>('A' + i % 26), 0x17);
  // Bit 0x80 makes the cell blink. The two cells share row 3, so their phase change is expected as
  // one rectangle over columns 5 to 70, 66 cells wide, steady cells between them included.
  setCell(frame, 3, 5, 'B', 0x80 | 0x1E);   // blinking
  setCell(frame, 3, 70, 'C', 0x80 | 0x4A);  // blinking, the same row
  frame.cursorShown = true;
  frame.cursorRow = 10;
  frame.cursorCol = 40;
  BlinkPhases phases{true, true};

  // Order matters: frame and phases carry over from step to step. The cursor is off when its shape
  // changes, and still off when it leaves row 10, column 40, so the move paints only the new cell.
  const Step steps[] = {
      {"nothing changed", [](console::StoredFrame&, BlinkPhases&) {}, {}},
      {"one cell", [](console::StoredFrame& f, BlinkPhases&) { setCell(f, 1, 1, 'z', 0x07); },
       {{60, 100, 16, 32}}},
      {"glyph blink phase: the blinking cells' span",
       [](console::StoredFrame&, BlinkPhases& p) { p.glyphsOn = false; },
       {{60 + 4 * 16, 100 + 2 * 32, 66 * 16, 32}}},
      {"cursor phase: its cell", [](console::StoredFrame&, BlinkPhases& p) { p.cursorOn = false; },
       {{60 + 39 * 16, 100 + 9 * 32, 16, 32}}},
      {"cursor shape, cursor off: nothing",
       [](console::StoredFrame& f, BlinkPhases&) { f.cursorShape = console::CursorShape::HalfBlock; },
       {}},
      {"cursor moved, on", [](console::StoredFrame& f, BlinkPhases& p) {
         p.cursorOn = true;
         f.cursorRow = 25;
         f.cursorCol = 80;
       },
       {{60 + 79 * 16, 100 + 24 * 32, 16, 32}}},
      {"border: the four bands", [](console::StoredFrame& f, BlinkPhases&) { f.borderColour = 20; },
       {{0, 0, 1400, 100}, {0, 900, 1400, 100}, {0, 100, 60, 800}, {1340, 100, 60, 800}}},
  };
  Painted live(1400, 1000);
  std::vector<PixelRect> changed;
  // This canvas has nothing earlier to compare with, so the whole area is due; the steps below
  // need this update as their starting point.
  live.canvas.update(frame.view(), glyphs, phases, changed);
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_TRUE(changed[0] == (PixelRect{0, 0, 1400, 1000})) << "the first update paints it all";
  for (const Step& step : steps) {
    step.change(frame, phases);
    changed.clear();
    live.canvas.update(frame.view(), glyphs, phases, changed);
    // Stops the test on a wrong count, as the loop below indexes step.rects by the size of
    // changed.
    ASSERT_EQ(changed.size(), step.rects.size()) << step.what;
    for (std::size_t i = 0; i < changed.size(); ++i)
      EXPECT_TRUE(changed[i] == step.rects[i])
          << step.what << ": " << changed[i].x << "," << changed[i].y << " " << changed[i].width
          << "x" << changed[i].height;
    // A new canvas has no history, so its first update paints everything and serves as the
    // reference.
    Painted fresh(1400, 1000);
    std::vector<PixelRect> all;
    fresh.canvas.update(frame.view(), glyphs, phases, all);
    EXPECT_TRUE(live.pixels == fresh.pixels) << step.what;
  }
}

TEST(WindowCanvas, ACanvasSmallerThanTheTextAreaIsCut) {
  const font::PcGlyphs glyphs = patternFont();
  console::StoredFrame frame;
  setCell(frame, 1, 1, 'x', 0x1F);
  setCell(frame, 25, 80, 'y', 0x2E);
  // At scale 1 the text area is 640x400, so centring gives (600 - 640) / 2 = -20 and (380 - 400) /
  // 2 = -10.
  Painted small(600, 380);  // scale 1, the text area 20 and 10 pixels past each side
  ASSERT_EQ(small.canvas.placement(), (Placement{1, 1, -20, -10}));
  std::vector<PixelRect> changed;
  small.canvas.update(frame.view(), glyphs, {true, true}, changed);
  // Column 1 covers x -20 to -12, left of the canvas.
  setCell(frame, 1, 1, 'q', 0x1F);  // wholly outside: nothing to paint
  changed.clear();
  small.canvas.update(frame.view(), glyphs, {true, true}, changed);
  EXPECT_TRUE(changed.empty());
  // The 8x16 cell loses 4 pixels on the left and 10 at the top, which leaves 4x6 at the corner.
  setCell(frame, 1, 3, 'q', 0x1F);  // x -4 to 4, y -10 to 6
  small.canvas.update(frame.view(), glyphs, {true, true}, changed);
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_TRUE(changed[0] == (PixelRect{0, 0, 4, 6})) << "the visible part";
}

}  // namespace
}  // namespace platform

/*
 * Draws console frames on the page's canvas, keeps them blinking while the program waits, and
 * passes keys, tones and clipboard text between program and page. present stores the frame and
 * show paints it, sending only the changed rectangle. fetchKeys does the blinking: it sleeps until
 * a key, the caller's deadline or the next phase change, and repaints from the stored frame when a
 * visible phase has flipped. The phases come from the time since epoch_, unless held_ fixes them.
 */
#include "platform/web/web_platform.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/charset/cp437.h"
#include "platform/terminal/palette.h"

// The page's side (page/vidpad.js): each call hands over to a function of the page's.
EM_JS(void, vidpad_js_draw, (const std::uint8_t* rgba, int x, int y, int width, int height), {
  Module.vidpadPage.draw(HEAPU8.subarray(rgba, rgba + width * height * 4), x, y, width, height);
});
EM_JS(void, vidpad_js_tone, (double frequencyHz, double durationMs),
      { Module.vidpadPage.tone(frequencyHz, durationMs); });
EM_JS(void, vidpad_js_stop_tone, (), { Module.vidpadPage.stopTone(); });
EM_JS(void, vidpad_js_copy, (const char* utf8), { Module.vidpadPage.copy(UTF8ToString(utf8)); });
// Suspends the program until a key arrives or ms milliseconds pass (ms < 0: until a key).
EM_ASYNC_JS(void, vidpad_js_wait, (double ms), { await Module.vidpadPage.wait(ms); });

namespace platform::web {

void drawCanvas(const console::Frame& frame, const font::PcGlyphs& glyphs, BlinkPhases phases,
                std::vector<std::uint32_t>& area, std::vector<std::uint8_t>& canvas) {
  area.resize(static_cast<std::size_t>(kCanvasWidth) * kCanvasHeight);
  canvas.resize(static_cast<std::size_t>(kCanvasWidth) * kCanvasHeight * 4);
  paintTextArea(frame, glyphs, phases, area, kCanvasWidth, kCanvasHeight);
  for (int y = 0; y < kCanvasHeight; ++y) {
    for (int x = 0; x < kCanvasWidth; ++x) {
      const std::uint32_t p =
          area[static_cast<std::size_t>(y) * kCanvasWidth + static_cast<std::size_t>(x)];
      std::uint8_t* out = &canvas[(static_cast<std::size_t>(y) * kCanvasWidth +
                                   static_cast<std::size_t>(x)) * 4];
      // The canvas takes bytes in the order red, green, blue, alpha, so 0xFFAA5500 becomes AA 55
      // 00 FF. Alpha is set to 255 whatever the source holds.
      out[0] = static_cast<std::uint8_t>(p >> 16);
      out[1] = static_cast<std::uint8_t>(p >> 8);
      out[2] = static_cast<std::uint8_t>(p);
      out[3] = 255;
    }
  }
}

WebPlatform::WebPlatform(const font::PcGlyphs& glyphs, MemoryFileStore& files)
    : glyphs_(glyphs), files_(files), epoch_(now()) {}

console::Micros WebPlatform::now() {
  return static_cast<console::Micros>(std::llround(emscripten_get_now() * 1000.0));
}

// Even periods since epoch_ are on, odd ones off. At 300,000 microseconds the glyphs are in period
// 1 (off) and the cursor in period 2 (on).
BlinkPhases WebPlatform::phasesAt(console::Micros t) const {
  if (held_) return *held_;
  return {((t - epoch_) / kBlinkPhase) % 2 == 0, ((t - epoch_) / kCursorPhase) % 2 == 0};
}

console::Micros WebPlatform::nextPhaseChange(console::Micros t) const {
  if (held_) return console::kForever;
  console::Micros next = console::kForever;
  // The first phase boundary strictly after t, so a wait for it can't be empty. At 300,000 past
  // the epoch that is 534,000 for the glyphs and 399,000 for the cursor.
  auto after = [&](console::Micros phase) { return epoch_ + ((t - epoch_) / phase + 1) * phase; };
  // Only what is on the screen counts: with no blinking cell and no cursor there is nothing to
  // wake for.
  if (blinking_) next = std::min(next, after(kBlinkPhase));
  if (frame_.cursorShown) next = std::min(next, after(kCursorPhase));
  return next;
}

void WebPlatform::show(BlinkPhases phases) {
  // The new picture is drawn beside the old one, so that the two can be compared before they swap.
  // The first time there is no old one, and the whole canvas goes out.
  drawCanvas(frame_.view(), glyphs_, phases, area_, next_);
  // Only the rectangle that changed goes to the canvas: a blink phase is a cell or a few.
  const std::optional<PixelRect> changed =
      drawn_ ? changedRect(canvas_, next_) : PixelRect{0, 0, kCanvasWidth, kCanvasHeight};
  std::swap(canvas_, next_);
  // Recorded even when no pixel changed, or fetchKeys would take the phase as still to be drawn
  // and paint again.
  shown_ = phases;
  drawn_ = true;
  if (!changed) return;
  // The page reads width * height * 4 bytes in one run, so the rectangle's rows are packed without
  // the canvas's stride.
  const auto rowBytes = static_cast<std::size_t>(changed->width) * 4;
  rect_.resize(rowBytes * static_cast<std::size_t>(changed->height));
  for (int y = 0; y < changed->height; ++y)
    std::memcpy(&rect_[static_cast<std::size_t>(y) * rowBytes],
                &canvas_[(static_cast<std::size_t>(changed->top + y) * kCanvasWidth +
                          static_cast<std::size_t>(changed->left)) * 4],
                rowBytes);
  vidpad_js_draw(rect_.data(), changed->left, changed->top, changed->width, changed->height);
}

std::optional<PixelRect> changedRect(const std::vector<std::uint8_t>& before,
                                     const std::vector<std::uint8_t>& after) {
  int top = kCanvasHeight, bottom = -1, left = kCanvasWidth, right = -1;
  const std::size_t rowBytes = static_cast<std::size_t>(kCanvasWidth) * 4;
  for (int y = 0; y < kCanvasHeight; ++y) {
    const std::uint8_t* a = &before[static_cast<std::size_t>(y) * rowBytes];
    const std::uint8_t* b = &after[static_cast<std::size_t>(y) * rowBytes];
    if (std::memcmp(a, b, rowBytes) == 0) continue;
    top = std::min(top, y);
    bottom = y;
    // The rows are known to differ, so both searches stop at a differing pixel and need no bounds
    // check.
    int x0 = 0, x1 = kCanvasWidth - 1;
    while (std::memcmp(a + x0 * 4, b + x0 * 4, 4) == 0) ++x0;
    while (std::memcmp(a + x1 * 4, b + x1 * 4, 4) == 0) --x1;
    left = std::min(left, x0);
    right = std::max(right, x1);
  }
  if (bottom < 0) return std::nullopt;
  // The edges are inclusive, hence the + 1: a change in columns 8 to 15 is 8 wide.
  return PixelRect{left, top, right - left + 1, bottom - top + 1};
}

void WebPlatform::holdPhases(std::optional<BlinkPhases> phases) {
  held_ = phases;
  show(phasesAt(now()));
}

void WebPlatform::present(const console::Frame& frame) {
  frame_.assign(frame);
  blinking_ = false;
  // Cells are pairs of character and attribute, so the odd bytes are the attributes, whose bit
  // 0x80 makes a cell blink.
  for (std::size_t i = 1; i < frame_.cells.size() && !blinking_; i += 2)
    blinking_ = (frame_.cells[i] & 0x80) != 0;
  show(phasesAt(now()));
}

void WebPlatform::fetchKeys(std::vector<console::KeyEvent>& out, console::Micros waitUntil) {
  // Keys are taken before the time is checked, so a deadline already past still collects what has
  // arrived. A wake-up for a phase change finds no key and goes round again.
  for (;;) {
    const bool any = !arrived_.empty();
    out.insert(out.end(), arrived_.begin(), arrived_.end());
    arrived_.clear();
    const console::Micros t = now();
    const BlinkPhases phases = phasesAt(t);
    if (drawn_ && ((blinking_ && phases.glyphsOn != shown_.glyphsOn) ||
                   (frame_.cursorShown && phases.cursorOn != shown_.cursorOn)))
      show(phases);
    if (any || waitUntil <= t) return;
    const console::Micros deadline = std::min(waitUntil, nextPhaseChange(t));
    // The page takes milliseconds, with a negative value for no time limit.
    const double ms = deadline == console::kForever
                          ? -1.0
                          : static_cast<double>(std::max<console::Micros>(deadline - t, 0)) / 1000.0;
    // The browser has the thread during this call, so its handlers can add to arrived_, which the
    // next round empties.
    vidpad_js_wait(ms);
  }
}

void WebPlatform::startTone(double frequencyHz, console::Micros duration) {
  vidpad_js_tone(frequencyHz, static_cast<double>(duration) / 1000.0);
}

void WebPlatform::stopTone() { vidpad_js_stop_tone(); }

void WebPlatform::copyToClipboard(std::span<const std::string> rows) {
  // The temporary string lives until the call returns, and the page's side has made its own string
  // from it by then.
  vidpad_js_copy(cp437LinesUtf8(rows).c_str());
}

}  // namespace platform::web

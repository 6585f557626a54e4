// The console's platform in a web page: the PC's display drawn on a canvas, as the window draws
// it (the text area from the PC font, the border colour around it, blinking on our own clock at
// the PC's rates), keys and the mouse from the page's handlers, tones through the page's sound, and
// files in the page's store. The page runs one thread, so a wait for keys gives the browser the
// thread back until a key or the deadline comes (emscripten's asyncify suspends the program).
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "console/platform.h"
#include "platform/font/psf_font.h"
#include "platform/web/memory_file_store.h"
#include "platform/window/text_area.h"

namespace platform::web {

// The canvas: the text area with a border of the window's width around it, in the PC's pixels.
constexpr int kCanvasWidth = kTextAreaWidth + 2 * kBorderPixelsX;    // 672
constexpr int kCanvasHeight = kTextAreaHeight + 2 * kBorderPixelsY;  // 432

class WebPlatform final : public console::Platform {
 public:
  // The window's rates (window_platform.h): glyphs in phases of 16 frames of 60 Hz, the cursor 8.
  static constexpr console::Micros kBlinkPhase = 267'000;
  static constexpr console::Micros kCursorPhase = 133'000;

  WebPlatform(const font::PcGlyphs& glyphs, MemoryFileStore& files);

  console::Micros now() override;
  void present(const console::Frame& frame) override;
  void fetchKeys(std::vector<console::KeyEvent>& out, console::Micros waitUntil) override;
  void startTone(double frequencyHz, console::Micros duration) override;
  void stopTone() override;
  console::FileStore& files() override { return files_; }

  // The block's text to the desktop's clipboard, where the browser lets the page write it.
  void copyToClipboard(std::span<const std::string> rows) override;

  // Keys and mouse events from the page, taken at the next fetch.
  void arrive(const console::KeyEvent& key) { arrived_.push_back(key); }
  // For tests: both blink phases held (glyphs shown, cursor drawn), or the clock's again.
  void holdPhases(std::optional<BlinkPhases> phases);

 private:
  BlinkPhases phasesAt(console::Micros t) const;
  console::Micros nextPhaseChange(console::Micros t) const;
  void show(BlinkPhases phases);

  const font::PcGlyphs& glyphs_;
  MemoryFileStore& files_;
  console::Micros epoch_;
  console::StoredFrame frame_;
  bool blinking_ = false;
  bool drawn_ = false;
  BlinkPhases shown_{};
  std::optional<BlinkPhases> held_;
  std::deque<console::KeyEvent> arrived_;
  std::vector<std::uint32_t> area_;   // the text area, 0xAARRGGBB
  std::vector<std::uint8_t> canvas_;  // the canvas as shown, RGBA bytes
  std::vector<std::uint8_t> next_;    // the canvas being drawn
  std::vector<std::uint8_t> rect_;    // the part of it that changed, handed to the page
};

struct PixelRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};
// Where two canvases (RGBA, kCanvasWidth x kCanvasHeight) differ: the smallest rectangle that
// holds every pixel that changed, or nothing.
std::optional<PixelRect> changedRect(const std::vector<std::uint8_t>& before,
                                     const std::vector<std::uint8_t>& after);

// The canvas's pixels (RGBA bytes, kCanvasWidth x kCanvasHeight) for a frame in given phases.
void drawCanvas(const console::Frame& frame, const font::PcGlyphs& glyphs, BlinkPhases phases,
                std::vector<std::uint32_t>& area, std::vector<std::uint8_t>& canvas);

}  // namespace platform::web

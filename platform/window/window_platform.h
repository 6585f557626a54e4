// The console's platform in a window of its own (SDL2): the PC's display rather than a
// terminal's picture of it. The 80x25 text area is drawn from the PC font in the PC's colours,
// scaled by whole numbers and centred in the border colour; blinking glyphs and the cursor
// blink on our own clock at the PC's rates. The picture is painted in software straight into the
// window's own surface (no GPU context and its threads), only the cells that change, and shown
// only when something did; between changes the program sleeps in the event wait until the next
// blink or cursor phase. Keys come from the physical keys through the PC keyboard's table, typed
// text as code page 437; tones are square waves on the sound device, opened at the first tone.
// Closing the window ends the program as a terminal's hang-up does (TerminalClosed).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "console/platform.h"
#include "platform/files/posix_file_store.h"
#include "platform/font/psf_font.h"
#include "platform/window/hang_up_watcher.h"
#include "platform/window/mouse_cells.h"
#include "platform/window/sdl_tones.h"
#include "platform/window/text_area.h"
#include "platform/window/x11_picture.h"

struct SDL_Window;
struct SDL_Surface;
union SDL_Event;

namespace platform {

// There is no display to open the window on, or the window cannot be made.
class WindowUnavailable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class WindowPlatform final : public console::Platform {
 public:
  // The PC's rates: glyphs blink in phases of 16 frames of its 60 Hz display, the cursor in
  // phases of 8.
  static constexpr console::Micros kBlinkPhase = 267'000;
  static constexpr console::Micros kCursorPhase = 133'000;

  struct Options {
    std::string title = "VIDPAD";
    std::string fontPath = font::kDefaultFontPath;
    // The window's size in pixels; by default the largest scale that fits the desktop.
    std::optional<PixelSize> windowSize;
    // Called whenever the platform is about to sleep until input arrives, with nothing
    // arrived: tests and tools look at what is shown then, or send events.
    std::function<void(WindowPlatform&)> whenIdle;
    // SIGHUP and SIGTERM end the program in order (TerminalClosed with the signal, at the next
    // look for keys) rather than at once, so that it can keep its work.
    bool endInOrderOnHangUp = false;
    // Clicks and drags on the text area come as mouse events at its cells.
    bool mouse = true;
    // Called once, at the first tone, when there is no sound device (why not).
    std::function<void(const std::string&)> whenNoSound;
  };

  // Throws font::FontError when the PC font cannot be read and WindowUnavailable when no window
  // can be opened.
  WindowPlatform();
  explicit WindowPlatform(Options options);
  ~WindowPlatform() override;
  WindowPlatform(const WindowPlatform&) = delete;
  WindowPlatform& operator=(const WindowPlatform&) = delete;

  console::Micros now() override;
  void present(const console::Frame& frame) override;
  void fetchKeys(std::vector<console::KeyEvent>& out, console::Micros waitUntil) override;
  void startTone(double frequencyHz, console::Micros duration) override;
  void stopTone() override;
  console::FileStore& files() override { return files_; }
  // The rows go to the desktop's clipboard as UTF-8 lines.
  void copyToClipboard(std::span<const std::string> rows) override;

  // What the window shows, as 0xAARRGGBB pixels row by row; with phases given, drawn in those
  // blink phases rather than the current ones.
  struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    std::uint32_t at(int x, int y) const {
      return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                    static_cast<std::size_t>(x)];
    }
  };
  Picture capture(std::optional<BlinkPhases> phases = std::nullopt);
  // Where the text area lies in the window's pixels now.
  Placement placement() const;
  const console::StoredFrame& lastFrame() const { return frame_; }
  SDL_Window* window() const { return window_; }
  // The sound device, open only while tones sound and for a short while after.
  const SdlTones& tones() const { return *tones_; }

 private:
  void release();
  BlinkPhases phasesAt(console::Micros t) const;
  console::Micros nextPhaseChange(console::Micros t) const;
  // Takes the window's surface (again, after a resize) and paints into it from scratch.
  void attachSurface();
  // Paints what changed for the phases given and puts it on the screen.
  void show(BlinkPhases phases);
  void takeEvents(std::vector<console::KeyEvent>& out);
  void handle(const SDL_Event& event, std::vector<console::KeyEvent>& out);
  // The mouse event for a button or a move at a window's point; nothing off the text area
  // for a press (a drag or release there is held at its edge).
  void addMouseEvent(console::MouseAction action, int x, int y,
                     std::vector<console::KeyEvent>& out);

  Options options_;
  font::PcGlyphs glyphs_;
  bool videoStarted_ = false;
  SDL_Window* window_ = nullptr;
  std::unique_ptr<X11Picture> x11_;  // on X11: pixels of our own, put up by Xlib
  SDL_Surface* surface_ = nullptr;   // elsewhere the window's, owned by SDL
  SDL_Surface* shadow_ = nullptr;   // 32-bit pixels painted for a surface of another depth
  TextAreaCanvas canvas_;
  std::vector<PixelRect> changed_;
  std::optional<HangUpWatcher> hangUp_;  // before SDL starts, so its threads block the signals
  std::optional<SdlTones> tones_;
  PosixFileStore files_;
  console::Micros epoch_;

  console::StoredFrame frame_;
  bool blinking_ = false;        // some cell of the frame blinks
  bool surfaceStale_ = true;     // resized: the surface must be taken again
  bool exposed_ = false;         // the window's contents were lost: put them up again
  BlinkPhases shown_{};          // the phases last drawn
  bool textFollows_ = false;  // the last key pressed gave its own event; drop the text it types
  static constexpr console::Micros kInputCheckInterval = 1'000;
  console::Micros lastInputCheck_ = 0;
  MouseCells mouseCells_;
};

}  // namespace platform

// The window's picture put on an X11 display with Xlib itself, for the common 24-bit TrueColor
// visual: from pixels of our own, a rectangle at a time, flushed and not waited for. SDL's own
// window surface waits for the server's answer after every update, which costs the program a
// second wake-up for each blink of the cursor.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/window/text_area.h"

struct SDL_Window;

namespace platform {

class X11Picture {
 public:
  // Nothing when the window is not on X11 or its visual is not 24-bit TrueColor.
  static std::unique_ptr<X11Picture> forWindow(SDL_Window* window);
  ~X11Picture();
  X11Picture(const X11Picture&) = delete;
  X11Picture& operator=(const X11Picture&) = delete;

  // Pixels for a window of this size, 0x00RRGGBB, row by row; false when they cannot be had.
  bool resize(int width, int height);
  std::uint32_t* pixels() { return pixels_.data(); }
  // Puts the rectangles of the pixels on the screen.
  void put(const std::vector<PixelRect>& rects);

  struct Handles;

 private:
  explicit X11Picture(std::unique_ptr<Handles> x);
  void dropImage();

  std::unique_ptr<Handles> x_;
  std::vector<std::uint32_t> pixels_;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace platform

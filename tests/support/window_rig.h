// For the window platform's tests: SDL on its dummy display with the software renderer (no X
// server needed; the offscreen display would load a GL library that leaks as it is unloaded),
// the PC font when it is installed, SDL events made by hand, and a check of the window's pixels
// against the font's bitmaps and the PC palette.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "platform/font/psf_font.h"
#include "platform/terminal/palette.h"
#include "platform/window/window_platform.h"
#include "tests/support/pc_font.h"

namespace testing_support {

inline void useOffscreenSdl(const char* audioDriver = "dummy") {
  ::setenv("SDL_VIDEODRIVER", "dummy", 1);
  ::setenv("SDL_RENDER_DRIVER", "software", 1);
  ::setenv("SDL_AUDIODRIVER", audioDriver, 1);
}

inline void pushKey(SDL_Scancode scancode, Uint16 mods) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.state = SDL_PRESSED;
  e.key.keysym.scancode = scancode;
  e.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
  e.key.keysym.mod = mods;
  SDL_PushEvent(&e);
}

inline void pushText(const char* utf8) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  SDL_strlcpy(e.text.text, utf8, sizeof e.text.text);
  SDL_PushEvent(&e);
}

inline void pushQuit() {
  SDL_Event e{};
  e.type = SDL_QUIT;
  SDL_PushEvent(&e);
}

inline std::uint32_t argb(int pcColour) {
  const platform::Rgb c = platform::pcColourRgb(pcColour);
  return 0xFF000000u | static_cast<std::uint32_t>(c.r) << 16 |
         static_cast<std::uint32_t>(c.g) << 8 | c.b;
}

// The colour the PC shows at pixel (x, y) of its 640x400 text area.
inline std::uint32_t expectedPixel(const console::StoredFrame& frame,
                                   const platform::font::PcGlyphs& font,
                                   platform::BlinkPhases phases, int x, int y) {
  const int row = y / 16, col = x / 8, line = y % 16;
  const auto i = static_cast<std::size_t>((row * 80 + col) * 2);
  const std::uint8_t code = frame.cells[i];
  const std::uint8_t attr = frame.cells[i + 1];
  const int bg = (attr >> 4) & 7;
  const int fg = attr & 15;
  if (frame.cursorShown && phases.cursorOn && row == frame.cursorRow - 1 &&
      col == frame.cursorCol - 1) {
    // The underline is the cell's last two scan lines, the insert cursor its lower half.
    const int first = frame.cursorShape == console::CursorShape::Underline ? 14 : 8;
    if (line >= first) return argb(fg);
  }
  if ((attr & 0x80) && !phases.glyphsOn) return argb(bg);
  const bool lit = (font[code][static_cast<std::size_t>(line)] >> (7 - x % 8)) & 1;
  return argb(lit ? fg : bg);
}

// The first few pixels of the picture that differ from what the PC shows for the frame, placed
// as given, with the border colour all around; empty when every pixel is right.
inline std::string pictureDifferences(const platform::WindowPlatform::Picture& picture,
                                      const platform::Placement& at,
                                      const console::StoredFrame& frame,
                                      const platform::font::PcGlyphs& font,
                                      platform::BlinkPhases phases) {
  std::ostringstream out;
  int count = 0;
  const std::uint32_t border = argb(platform::borderShade(frame.borderColour));
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const int tx = x - at.left, ty = y - at.top;
      const bool inside = tx >= 0 && ty >= 0 && tx < 640 * at.scaleX && ty < 400 * at.scaleY;
      const std::uint32_t want =
          inside ? expectedPixel(frame, font, phases, tx / at.scaleX, ty / at.scaleY) : border;
      const std::uint32_t got = picture.at(x, y) | 0xFF000000u;
      if (got != want && ++count <= 5)
        out << "pixel " << x << "," << y << (inside ? " (text area)" : " (border)") << ": "
            << std::hex << got << " for " << want << std::dec << "\n";
    }
  }
  if (count > 5) out << count << " pixels differ\n";
  return out.str();
}

}  // namespace testing_support

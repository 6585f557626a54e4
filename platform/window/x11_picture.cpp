/*
 * Draws a window's picture through Xlib from pixels this class keeps. forWindow checks the
 * window's visual and makes the graphics context, resize makes the pixel buffer with an XImage
 * wrapped round it, and put sends rectangles of that image. The XImage borrows the memory of
 * pixels_, so the two are replaced together, and put does nothing until a resize has succeeded.
 * Without VIDPAD_WITH_X11 the same members are stubs and forWindow returns null.
 */
#include "platform/window/x11_picture.h"

#ifdef VIDPAD_WITH_X11

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <bit>

namespace platform {

struct X11Picture::Handles {
  Display* display = nullptr;
  Window window = 0;
  Visual* visual = nullptr;
  int depth = 0;
  GC gc = nullptr;
  XImage* image = nullptr;
};

std::unique_ptr<X11Picture> X11Picture::forWindow(SDL_Window* window) {
  SDL_SysWMinfo info;
  // SDL reads this version to know the layout of the struct it is to fill, so it must be set
  // before the call.
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
  auto x = std::make_unique<Handles>();
  x->display = info.info.x11.display;
  x->window = info.info.x11.window;
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(x->display, x->window, &attributes)) return nullptr;
  const Visual* v = attributes.visual;
  // With these masks a 0x00RRGGBB word is already a pixel of the window, so put needs no
  // conversion of colours.
  if (attributes.depth != 24 || v == nullptr || v->red_mask != 0xFF0000 ||
      v->green_mask != 0xFF00 || v->blue_mask != 0xFF)
    return nullptr;
  x->visual = attributes.visual;
  x->depth = attributes.depth;
  x->gc = XCreateGC(x->display, x->window, 0, nullptr);
  if (x->gc == nullptr) return nullptr;
  return std::unique_ptr<X11Picture>(new X11Picture(std::move(x)));
}

X11Picture::X11Picture(std::unique_ptr<Handles> x) : x_(std::move(x)) {}

// The display and the window are SDL's; the image and the graphics context are freed here, while
// SDL's display must still be open.
X11Picture::~X11Picture() {
  dropImage();
  XFreeGC(x_->display, x_->gc);
}

// XDestroyImage frees the data pointer with the image, but that memory belongs to the vector, so
// the pointer is cleared first.
void X11Picture::dropImage() {
  if (x_->image == nullptr) return;
  x_->image->data = nullptr;  // the pixels are ours
  XDestroyImage(x_->image);
  x_->image = nullptr;
}

bool X11Picture::resize(int width, int height) {
  // The old image points into pixels_, whose storage assign may move, so it goes first.
  dropImage();
  pixels_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
  width_ = width;
  height_ = height;
  x_->image = XCreateImage(x_->display, x_->visual, static_cast<unsigned>(x_->depth), ZPixmap, 0,
                           reinterpret_cast<char*>(pixels_.data()), static_cast<unsigned>(width),
                           static_cast<unsigned>(height), 32, width * 4);
  // A server may pack depth 24 into 3 bytes a pixel, which would not fit rows of width * 4 bytes.
  if (x_->image == nullptr || x_->image->bits_per_pixel != 32) {
    dropImage();
    return false;
  }
  // The pixels are 32-bit words in this machine's order; Xlib swaps them for the server.
  x_->image->byte_order = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
  return true;
}

void X11Picture::put(const std::vector<PixelRect>& rects) {
  if (x_->image == nullptr) return;
  for (const PixelRect& r : rects)
    XPutImage(x_->display, x_->window, x_->gc, x_->image, r.x, r.y, r.x, r.y,
              static_cast<unsigned>(r.width), static_cast<unsigned>(r.height));
  XFlush(x_->display);
}

}  // namespace platform

#else  // built without Xlib: SDL's window surface serves every display

namespace platform {

struct X11Picture::Handles {};
std::unique_ptr<X11Picture> X11Picture::forWindow(SDL_Window*) { return nullptr; }
X11Picture::X11Picture(std::unique_ptr<Handles> x) : x_(std::move(x)) {}
X11Picture::~X11Picture() = default;
void X11Picture::dropImage() {}
bool X11Picture::resize(int, int) { return false; }
void X11Picture::put(const std::vector<PixelRect>&) {}

}  // namespace platform

#endif

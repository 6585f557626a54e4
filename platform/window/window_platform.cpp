/*
 * Runs the console in an SDL window: draws frames through a TextAreaCanvas, turns SDL events into
 * key events and passes tones on. The canvas paints into an X11 picture where there is one, else
 * into the window's surface or a 32-bit shadow of it. present() stores a frame and shows it;
 * fetchKeys() is the waiting loop, which takes events, redraws when a visible phase turns and
 * sleeps until the earliest deadline. handle() just flags a resize or an exposure, and the next
 * show() acts on the flag.
 */
#include "platform/window/window_platform.h"

#include <SDL.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <string_view>
#include <utility>

#include "platform/charset/cp437.h"
#include "platform/terminal/palette.h"
#include "platform/terminal/terminal_platform.h"
#include "platform/window/sdl_keys.h"

namespace platform {
namespace {

// SDL falls back to these when it finds no display; they show nothing to anyone.
bool isHeadlessDriver(std::string_view driver) {
  return driver == "offscreen" || driver == "dummy";
}

// A headless driver named in SDL_VIDEODRIVER was chosen on purpose, so the constructor accepts it.
// The whole value must match.
bool driverAskedFor(std::string_view driver) {
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  return asked != nullptr && driver == asked;
}

std::string noDisplayMessage() {
  const bool x = std::getenv("DISPLAY") != nullptr;
  const bool wayland = std::getenv("WAYLAND_DISPLAY") != nullptr;
  std::string message = "no display to open a window on";
  if (!x && !wayland) message += " (neither DISPLAY nor WAYLAND_DISPLAY is set)";
  return message + "; without --window VIDPAD runs in the terminal";
}

PixelSize defaultWindowSize() {
  SDL_Rect usable{0, 0, 1024, 768};
  // When SDL cannot report the desktop, 1024x768 is assumed: 972x691 after the allowance below,
  // which gives a window of 672x432.
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, 1024, 768};
  // Room for the window's frame and title bar.
  return windowSizeFor(usable.w * 95 / 100, usable.h * 90 / 100);
}

}  // namespace

WindowPlatform::WindowPlatform() : WindowPlatform(Options{}) {}

// The font is read before SDL is touched, so a font error leaves no SDL state to undo. epoch_
// starts the blink clock, with both phases on.
WindowPlatform::WindowPlatform(Options options)
    : options_(std::move(options)),
      glyphs_(font::loadPcGlyphs(options_.fontPath)),
      files_("."),
      epoch_(now()) {
  if (options_.endInOrderOnHangUp) hangUp_.emplace();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    throw WindowUnavailable(std::string("cannot open a window: ") + SDL_GetError());
  videoStarted_ = true;
  // A constructor that throws gets no destructor call, so what is opened from here on is undone in
  // the catch block.
  try {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr || (isHeadlessDriver(driver) && !driverAskedFor(driver)))
      throw WindowUnavailable(noDisplayMessage());
    // Where the display has a framebuffer of its own (X11's shared images), the window's surface
    // is kept there rather than in a texture of a GPU context that SDL would otherwise make to
    // hold it, with its libraries and threads. Elsewhere (Wayland) that texture is SDL's only way.
    if (std::string_view(driver) == "x11" || isHeadlessDriver(driver))
      SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    const PixelSize size = options_.windowSize.value_or(defaultWindowSize());
    window_ =
        SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         size.width, size.height, SDL_WINDOW_RESIZABLE);
    if (window_ == nullptr)
      throw WindowUnavailable(std::string("cannot open a window: ") + SDL_GetError());
    // The text area at scale 1 needs this much; a smaller window would cut its edges.
    SDL_SetWindowMinimumSize(window_, kTextAreaWidth, kTextAreaHeight);
    x11_ = X11Picture::forWindow(window_);
    // Done here and not left to the first show(), so a window that cannot be drawn in fails the
    // constructor, and placement() has an answer at once.
    attachSurface();
    // Characters arrive as SDL_TEXTINPUT events, which SDL sends while text input is on.
    SDL_StartTextInput();
    tones_.emplace(options_.whenNoSound);
  } catch (...) {
    release();
    throw;
  }
}

WindowPlatform::~WindowPlatform() {
  hangUp_.reset();  // its thread pushes SDL events: it goes before SDL does
  release();
}

// Serves both the destructor and a constructor that failed midway: what was never made is skipped,
// and what is freed is cleared, so a second call does nothing. The canvas and the X11 picture let
// go before the window is destroyed; surface_ is merely forgotten, since it belongs to SDL.
void WindowPlatform::release() {
  tones_.reset();
  canvas_.detach();
  x11_.reset();
  if (shadow_) SDL_FreeSurface(shadow_);
  shadow_ = nullptr;
  surface_ = nullptr;
  if (window_) SDL_DestroyWindow(window_);
  window_ = nullptr;
  if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  videoStarted_ = false;
}

// Binds the canvas to pixels of the window's present size. The canvas then counts its contents as
// unknown, so the update() that follows repaints everything.
void WindowPlatform::attachSurface() {
  surfaceStale_ = false;
  if (x11_) {
    int width = 0, height = 0;
    SDL_GetWindowSize(window_, &width, &height);
    if (x11_->resize(width, height)) {
      std::array<std::uint32_t, 16> colours{};
      for (int c = 0; c < 16; ++c) {
        const Rgb rgb = pcColourRgb(c);
        // The top byte stays 0 here; capture() sets the alpha when it copies these pixels.
        colours[static_cast<std::size_t>(c)] = static_cast<std::uint32_t>(rgb.r) << 16 |
                                               static_cast<std::uint32_t>(rgb.g) << 8 | rgb.b;
      }
      canvas_.attach(x11_->pixels(), width, height, width, colours);
      return;
    }
    // Nothing makes the X11 picture again, so after one failed resize the window stays with SDL's
    // surface.
    x11_.reset();  // SDL's surface after all
  }
  // A resize makes the former surface invalid, so it is asked for anew each time.
  surface_ = SDL_GetWindowSurface(window_);
  if (surface_ == nullptr)
    throw WindowUnavailable(std::string("cannot draw in the window: ") + SDL_GetError());
  SDL_Surface* target = surface_;
  if (surface_->format->BytesPerPixel != 4) {
    // A display of another depth: painted in 32 bits, converted as it is shown.
    if (shadow_ && (shadow_->w != surface_->w || shadow_->h != surface_->h)) {
      SDL_FreeSurface(shadow_);
      shadow_ = nullptr;
    }
    if (!shadow_)
      shadow_ = SDL_CreateRGBSurfaceWithFormat(0, surface_->w, surface_->h, 32,
                                               SDL_PIXELFORMAT_RGB888);
    if (!shadow_) throw WindowUnavailable(std::string("cannot draw: ") + SDL_GetError());
    target = shadow_;
  } else if (shadow_) {
    SDL_FreeSurface(shadow_);
    shadow_ = nullptr;
  }
  std::array<std::uint32_t, 16> colours{};
  for (int c = 0; c < 16; ++c) {
    const Rgb rgb = pcColourRgb(c);
    // Mapped through the target's own format, so the channel order is right whichever surface is
    // painted.
    colours[static_cast<std::size_t>(c)] = SDL_MapRGB(target->format, rgb.r, rgb.g, rgb.b);
  }
  // SDL's pitch is in bytes and the canvas counts pixels: 2560 bytes are 640 pixels.
  canvas_.attach(static_cast<std::uint32_t*>(target->pixels), target->w, target->h,
                 target->pitch / 4, colours);
}

// Microseconds on a clock that setting the system time does not move: 2 s and 500'000 ns give
// 2'000'500.
console::Micros WindowPlatform::now() {
  timespec ts{};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<console::Micros>(ts.tv_sec) * 1'000'000 + ts.tv_nsec / 1'000;
}

// Even phases are on, odd ones off. 300'000 after epoch_, glyphs are in phase 1 and hidden, the
// cursor in phase 2 and drawn.
BlinkPhases WindowPlatform::phasesAt(console::Micros t) const {
  return {((t - epoch_) / kBlinkPhase) % 2 == 0, ((t - epoch_) / kCursorPhase) % 2 == 0};
}

// The next turn of a phase that can be seen, strictly later than t: 300'000 after epoch_ the
// cursor turns at 399'000 and glyphs at 534'000. With neither blinking glyphs nor a cursor it is
// kForever, which sets no limit to the sleep.
console::Micros WindowPlatform::nextPhaseChange(console::Micros t) const {
  console::Micros next = console::kForever;
  auto after = [&](console::Micros phase) { return epoch_ + ((t - epoch_) / phase + 1) * phase; };
  if (blinking_) next = std::min(next, after(kBlinkPhase));
  if (frame_.cursorShown) next = std::min(next, after(kCursorPhase));
  return next;
}

Placement WindowPlatform::placement() const { return canvas_.placement(); }

// A stale surface is replaced before painting, or the update would go into pixels that no longer
// belong to the window. With no changed rectangle nothing is sent to the screen.
void WindowPlatform::show(BlinkPhases phases) {
  if (surfaceStale_) attachSurface();
  changed_.clear();
  canvas_.update(frame_.view(), glyphs_, phases, changed_);
  shown_ = phases;
  // After an exposure the pixels are still right but the screen is not, so the whole window is put
  // up even if no cell changed.
  if (std::exchange(exposed_, false)) changed_.assign(1, {0, 0, canvas_.width(), canvas_.height()});
  if (changed_.empty()) return;
  if (x11_) {
    x11_->put(changed_);
    return;
  }
  std::vector<SDL_Rect> rects;
  rects.reserve(changed_.size());
  for (const PixelRect& r : changed_) rects.push_back({r.x, r.y, r.width, r.height});
  if (shadow_)
    for (SDL_Rect& r : rects) {
      // SDL_BlitSurface writes the clipped result back into the destination rectangle; the copy
      // keeps rects as they were for the update below.
      SDL_Rect to = r;
      SDL_BlitSurface(shadow_, &r, surface_, &to);
    }
  SDL_UpdateWindowSurfaceRects(window_, rects.data(), static_cast<int>(rects.size()));
}

// Draws in the real window first. Phases given here are recorded in shown_, so a later fetchKeys()
// sees where they differ from the current ones and redraws.
WindowPlatform::Picture WindowPlatform::capture(std::optional<BlinkPhases> phases) {
  show(phases.value_or(phasesAt(now())));
  Picture picture;
  picture.width = canvas_.width();
  picture.height = canvas_.height();
  picture.pixels.resize(static_cast<std::size_t>(picture.width) *
                        static_cast<std::size_t>(picture.height));
  if (x11_) {
    const std::uint32_t* from = x11_->pixels();
    for (std::size_t i = 0; i < picture.pixels.size(); ++i) picture.pixels[i] = from[i] | 0xFF000000u;
    return picture;
  }
  // Reads surface_ and not shadow_, so at another depth the picture has the colours left after
  // conversion.
  SDL_ConvertPixels(surface_->w, surface_->h, surface_->format->format, surface_->pixels,
                    surface_->pitch, SDL_PIXELFORMAT_ARGB8888, picture.pixels.data(),
                    picture.width * static_cast<int>(sizeof(std::uint32_t)));
  return picture;
}

void WindowPlatform::present(const console::Frame& frame) {
  frame_.assign(frame);
  blinking_ = false;
  // Attributes sit at the odd indices, and the first one with the blink bit ends the search. The
  // result decides whether glyph phases wake the wait in fetchKeys().
  for (std::size_t i = 1; i < frame_.cells.size() && !blinking_; i += 2)
    blinking_ = (frame_.cells[i] & 0x80) != 0;
  show(phasesAt(now()));
}

void WindowPlatform::handle(const SDL_Event& event, std::vector<console::KeyEvent>& out) {
  switch (event.type) {
    case SDL_QUIT:
      throw TerminalClosed(hangUp_ ? hangUp_->signal() : 0);
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          throw TerminalClosed();
        case SDL_WINDOWEVENT_SIZE_CHANGED:  // a new surface, painted from scratch
          surfaceStale_ = true;
          return;
        case SDL_WINDOWEVENT_EXPOSED:  // the surface holds the picture: put it up again
          exposed_ = true;
          return;
        default:  // moved, focus, the pointer: the picture is as it was
          return;
      }
    case SDL_KEYDOWN: {
      const SDL_Keysym& k = event.key.keysym;
      const auto key = pcKeyForSdl(k.scancode, k.mod);
      // A key that gave its own event, or a command key the PC has no code for, types nothing.
      const bool command = (k.mod & (KMOD_CTRL | KMOD_ALT)) != 0 && (k.mod & KMOD_MODE) == 0;
      // SDL reports a key's text in a separate event after the key press. The flag drops that one
      // text, so a key is not entered twice; the next press sets it afresh, so a flag whose text
      // never came does not swallow another key's.
      textFollows_ = typesText(k.scancode) && (key.has_value() || command);
      if (key) out.push_back(*key);
      return;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (!options_.mouse) return;
      const bool down = event.type == SDL_MOUSEBUTTONDOWN;
      const std::uint8_t button = event.button.button;
      if (button == SDL_BUTTON_LEFT)
        addMouseEvent(down ? console::MouseAction::Press : console::MouseAction::Release,
                      event.button.x, event.button.y, out);
      if (button == SDL_BUTTON_RIGHT && down)
        addMouseEvent(console::MouseAction::RightPress, event.button.x, event.button.y, out);
      return;
    }
    case SDL_MOUSEMOTION:
      if (options_.mouse && (event.motion.state & SDL_BUTTON_LMASK) != 0)
        addMouseEvent(console::MouseAction::Drag, event.motion.x, event.motion.y, out);
      return;
    case SDL_TEXTINPUT:
      if (std::exchange(textFollows_, false)) return;
      for (const console::KeyEvent& key : pcKeysForText(event.text.text)) out.push_back(key);
      return;
    default:
      return;
  }
}

void WindowPlatform::addMouseEvent(console::MouseAction action, int x, int y,
                                   std::vector<console::KeyEvent>& out) {
  // Window points to the surface's pixels (they differ on a high-density display), then cells.
  int windowW = 0, windowH = 0;
  SDL_GetWindowSize(window_, &windowW, &windowH);
  const int outputW = canvas_.width(), outputH = canvas_.height();
  // The window's sizes are divisors below, and a canvas without pixels has no cells to hit.
  if (windowW <= 0 || windowH <= 0 || outputW <= 0 || outputH <= 0) return;
  const Placement p = placement();
  // At x 400 in a window 800 points and 1600 pixels wide, with left 160, px is 800 - 160 = 640, or
  // 40 cells of 16 pixels. A negative result lies left of the text area.
  const long px = static_cast<long>(x) * outputW / windowW - p.left;
  const long py = static_cast<long>(y) * outputH / windowH - p.top;
  const std::optional<console::KeyEvent> e =
      mouseCells_.event(action, px, py, static_cast<long>(font::kPcGlyphWidth) * p.scaleX,
                        static_cast<long>(font::kPcGlyphHeight) * p.scaleY);
  if (e) out.push_back(*e);
}

void WindowPlatform::copyToClipboard(std::span<const std::string> rows) {
  SDL_SetClipboardText(cp437LinesUtf8(rows).c_str());
}

void WindowPlatform::takeEvents(std::vector<console::KeyEvent>& out) {
  SDL_Event event;
  while (SDL_PollEvent(&event)) handle(event, out);
}

// Returns once an event has added a key or waitUntil has passed; a time already past makes it a
// single look without sleeping. Throws TerminalClosed when the window is closed or a signal came.
void WindowPlatform::fetchKeys(std::vector<console::KeyEvent>& out, console::Micros waitUntil) {
  // The caller's list may already hold keys, so only its growth counts as input.
  const std::size_t before = out.size();
  // The console looks for keys at every step; between waits, once a millisecond is enough.
  const console::Micros start = now();
  if (waitUntil <= start && start - lastInputCheck_ < kInputCheckInterval) return;
  lastInputCheck_ = start;
  bool hookRan = false;
  for (;;) {
    // Checked on each pass, so a signal ends the wait whether or not an event for it has been
    // taken.
    if (hangUp_ && hangUp_->signal()) throw TerminalClosed(hangUp_->signal());
    takeEvents(out);
    const console::Micros t = now();
    const BlinkPhases phases = phasesAt(t);
    // Compares with what was last drawn, so several phases missed during a long sleep cost one
    // redraw, and a phase that shows nowhere costs none.
    if (surfaceStale_ || exposed_ || (blinking_ && phases.glyphsOn != shown_.glyphsOn) ||
        (frame_.cursorShown && phases.cursorOn != shown_.cursorOn))
      show(phases);
    if (out.size() > before || waitUntil <= t) return;
    if (options_.whenIdle && !hookRan) {
      hookRan = true;  // once per wait: blink changes wake the loop again
      options_.whenIdle(*this);
      // The hook may have sent events or presented a frame, so the queue is looked at again before
      // sleeping.
      continue;
    }
    const console::Micros deadline =
        std::min({waitUntil, nextPhaseChange(t), tones_->service(t)});
    SDL_Event event;
    int got = 0;
    if (deadline == console::kForever) {
      got = SDL_WaitEvent(&event);
    } else {
      // Rounded up, so that the sleep does not end short of the deadline and spin: 200
      // microseconds left become 1 ms. The cap is there because SDL takes an int.
      const console::Micros ms = (std::max<console::Micros>(deadline - t, 0) + 999) / 1000;
      got = SDL_WaitEventTimeout(&event, static_cast<int>(std::min<console::Micros>(ms, INT_MAX)));
    }
    // The wait has already taken this event off the queue, so it is handled here; the next pass
    // takes the others.
    if (got) handle(event, out);
  }
}

// Uses the same clock whose time fetchKeys() hands to service(), so a tone's start and the closing
// of the device are reckoned alike.
void WindowPlatform::startTone(double frequencyHz, console::Micros duration) {
  tones_->start(now(), frequencyHz, duration);
}

void WindowPlatform::stopTone() { tones_->stop(); }

}  // namespace platform

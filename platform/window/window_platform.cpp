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
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, 1024, 768};
  // Room for the window's frame and title bar.
  return windowSizeFor(usable.w * 95 / 100, usable.h * 90 / 100);
}

}  // namespace

WindowPlatform::WindowPlatform() : WindowPlatform(Options{}) {}

WindowPlatform::WindowPlatform(Options options)
    : options_(std::move(options)),
      glyphs_(font::loadPcGlyphs(options_.fontPath)),
      pixels_(kTextAreaPixels),
      files_("."),
      epoch_(now()) {
  if (options_.endInOrderOnHangUp) hangUp_.emplace();
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    throw WindowUnavailable(std::string("cannot open a window: ") + SDL_GetError());
  videoStarted_ = true;
  try {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr || (isHeadlessDriver(driver) && !driverAskedFor(driver)))
      throw WindowUnavailable(noDisplayMessage());
    const PixelSize size = options_.windowSize.value_or(defaultWindowSize());
    window_ =
        SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         size.width, size.height, SDL_WINDOW_RESIZABLE);
    if (window_ == nullptr)
      throw WindowUnavailable(std::string("cannot open a window: ") + SDL_GetError());
    SDL_SetWindowMinimumSize(window_, kTextAreaWidth, kTextAreaHeight);
    renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (renderer_ == nullptr)
      throw WindowUnavailable(std::string("cannot draw in the window: ") + SDL_GetError());
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                 kTextAreaWidth, kTextAreaHeight);
    if (texture_ == nullptr)
      throw WindowUnavailable(std::string("cannot draw in the window: ") + SDL_GetError());
    SDL_StartTextInput();
    tones_.emplace();
    show();
  } catch (...) {
    release();
    throw;
  }
}

WindowPlatform::~WindowPlatform() {
  hangUp_.reset();  // its thread pushes SDL events: it goes before SDL does
  release();
}

void WindowPlatform::release() {
  tones_.reset();
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  texture_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
  if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  videoStarted_ = false;
}

console::Micros WindowPlatform::now() {
  timespec ts{};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<console::Micros>(ts.tv_sec) * 1'000'000 + ts.tv_nsec / 1'000;
}

BlinkPhases WindowPlatform::phasesAt(console::Micros t) const {
  return {((t - epoch_) / kBlinkPhase) % 2 == 0, ((t - epoch_) / kCursorPhase) % 2 == 0};
}

console::Micros WindowPlatform::nextPhaseChange(console::Micros t) const {
  console::Micros next = console::kForever;
  auto after = [&](console::Micros phase) { return epoch_ + ((t - epoch_) / phase + 1) * phase; };
  if (blinking_) next = std::min(next, after(kBlinkPhase));
  if (frame_.cursorShown) next = std::min(next, after(kCursorPhase));
  return next;
}

Placement WindowPlatform::placement() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  return placeTextArea(w, h);
}

void WindowPlatform::drawScene(BlinkPhases phases) {
  drawTextArea(frame_.view(), glyphs_, phases, std::span<std::uint32_t, kTextAreaPixels>(pixels_));
  SDL_UpdateTexture(texture_, nullptr, pixels_.data(),
                    kTextAreaWidth * static_cast<int>(sizeof(std::uint32_t)));
  const Rgb border = pcColourRgb(borderShade(frame_.borderColour));
  SDL_SetRenderDrawColor(renderer_, border.r, border.g, border.b, 255);
  SDL_RenderClear(renderer_);
  const Placement p = placement();
  const SDL_Rect to{p.left, p.top, kTextAreaWidth * p.scaleX, kTextAreaHeight * p.scaleY};
  SDL_RenderCopy(renderer_, texture_, nullptr, &to);
}

void WindowPlatform::show() {
  const BlinkPhases phases = phasesAt(now());
  drawScene(phases);
  SDL_RenderPresent(renderer_);
  shown_ = phases;
  needsDraw_ = false;
}

WindowPlatform::Picture WindowPlatform::capture(std::optional<BlinkPhases> phases) {
  const BlinkPhases drawn = phases.value_or(phasesAt(now()));
  drawScene(drawn);
  Picture picture;
  SDL_GetRendererOutputSize(renderer_, &picture.width, &picture.height);
  picture.pixels.resize(static_cast<std::size_t>(picture.width) *
                        static_cast<std::size_t>(picture.height));
  SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, picture.pixels.data(),
                       picture.width * static_cast<int>(sizeof(std::uint32_t)));
  SDL_RenderPresent(renderer_);
  shown_ = drawn;
  needsDraw_ = phases.has_value();  // drawn in other phases than now's: draw again when idle
  return picture;
}

void WindowPlatform::present(const console::Frame& frame) {
  frame_.assign(frame);
  blinking_ = false;
  for (std::size_t i = 1; i < frame_.cells.size() && !blinking_; i += 2)
    blinking_ = (frame_.cells[i] & 0x80) != 0;
  show();
}

void WindowPlatform::handle(const SDL_Event& event, std::vector<console::KeyEvent>& out) {
  switch (event.type) {
    case SDL_QUIT:
      throw TerminalClosed(hangUp_ ? hangUp_->signal() : 0);
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) throw TerminalClosed();
      needsDraw_ = true;  // exposed, resized, shown again: draw it anew
      return;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      needsDraw_ = true;
      return;
    case SDL_KEYDOWN: {
      const SDL_Keysym& k = event.key.keysym;
      const auto key = pcKeyForSdl(k.scancode, k.mod);
      // A key that gave its own event, or a command key the PC has no code for, types nothing.
      const bool command = (k.mod & (KMOD_CTRL | KMOD_ALT)) != 0 && (k.mod & KMOD_MODE) == 0;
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
  // Window points to the renderer's pixels (they differ on a high-density display), then cells.
  int windowW = 0, windowH = 0, outputW = 0, outputH = 0;
  SDL_GetWindowSize(window_, &windowW, &windowH);
  SDL_GetRendererOutputSize(renderer_, &outputW, &outputH);
  if (windowW <= 0 || windowH <= 0) return;
  const Placement p = placement();
  const long px = static_cast<long>(x) * outputW / windowW - p.left;
  const long py = static_cast<long>(y) * outputH / windowH - p.top;
  const long cellW = static_cast<long>(font::kPcGlyphWidth) * p.scaleX;
  const long cellH = static_cast<long>(font::kPcGlyphHeight) * p.scaleY;
  long col = px >= 0 ? px / cellW + 1 : 0;
  long row = py >= 0 ? py / cellH + 1 : 0;
  const bool onArea = row >= 1 && row <= 25 && col >= 1 && col <= 80;
  if (!onArea && action != console::MouseAction::Drag && action != console::MouseAction::Release)
    return;
  row = std::clamp(row, 1L, 25L);
  col = std::clamp(col, 1L, 80L);
  // Moves within one cell are one place: only a move to another cell is a drag.
  if (action == console::MouseAction::Drag && row == lastMouseRow_ && col == lastMouseCol_) return;
  lastMouseRow_ = static_cast<int>(row);
  lastMouseCol_ = static_cast<int>(col);
  out.push_back(console::mouseEvent(action, static_cast<int>(row), static_cast<int>(col)));
}

void WindowPlatform::copyToClipboard(std::span<const std::string> rows) {
  std::string text;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    if (r > 0) text += '\n';
    for (char code : rows[r]) text += cp437GlyphUtf8(static_cast<std::uint8_t>(code));
  }
  SDL_SetClipboardText(text.c_str());
}

void WindowPlatform::takeEvents(std::vector<console::KeyEvent>& out) {
  SDL_Event event;
  while (SDL_PollEvent(&event)) handle(event, out);
}

void WindowPlatform::fetchKeys(std::vector<console::KeyEvent>& out, console::Micros waitUntil) {
  const std::size_t before = out.size();
  // The console looks for keys at every step; between waits, once a millisecond is enough.
  const console::Micros start = now();
  if (waitUntil <= start && start - lastInputCheck_ < kInputCheckInterval) return;
  lastInputCheck_ = start;
  bool hookRan = false;
  for (;;) {
    if (hangUp_ && hangUp_->signal()) throw TerminalClosed(hangUp_->signal());
    takeEvents(out);
    const console::Micros t = now();
    const BlinkPhases phases = phasesAt(t);
    if (needsDraw_ || (blinking_ && phases.glyphsOn != shown_.glyphsOn) ||
        (frame_.cursorShown && phases.cursorOn != shown_.cursorOn))
      show();
    if (out.size() > before || waitUntil <= t) return;
    if (options_.whenIdle && !hookRan) {
      hookRan = true;  // once per wait: blink changes wake the loop again
      options_.whenIdle(*this);
      continue;
    }
    const console::Micros deadline = std::min(waitUntil, nextPhaseChange(t));
    SDL_Event event;
    int got = 0;
    if (deadline == console::kForever) {
      got = SDL_WaitEvent(&event);
    } else {
      const console::Micros ms = (std::max<console::Micros>(deadline - t, 0) + 999) / 1000;
      got = SDL_WaitEventTimeout(&event, static_cast<int>(std::min<console::Micros>(ms, INT_MAX)));
    }
    if (got) handle(event, out);
  }
}

void WindowPlatform::startTone(double frequencyHz, console::Micros duration) {
  if (tones_) tones_->start(now(), frequencyHz, duration);
}

void WindowPlatform::stopTone() {
  if (tones_) tones_->stop();
}

}  // namespace platform

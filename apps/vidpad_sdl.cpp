// VIDPAD's window and sound, through SDL: built into `vidpad-sdl`.
#include <SDL.h>

#include <cstdio>
#include <string>
#include <utility>

#include "apps/vidpad_run.h"
#include "console/visible_text.h"
#include "platform/window/sdl_tones.h"
#include "platform/window/window_platform.h"

namespace vidpad {

Outcome runInWindow(char**, bool mouse) {
  // A hang-up (the terminal it was started from closed) or SIGTERM arrives as TerminalClosed at
  // the next fetch, as on the terminal, so the work can be kept.
  platform::WindowPlatform::Options options;
  options.endInOrderOnHangUp = true;
  options.mouse = mouse;
  // The sound device opens at the first tone; without one a line says so, once.
  options.whenNoSound = [](const std::string& why) {
    std::fprintf(stderr, "vidpad: no sound device (%s); tones are silent\n", why.c_str());
  };
  platform::WindowPlatform window(std::move(options));
  return runDesigner(window);
}

std::unique_ptr<platform::ToneOutput> openSoundDevice(char**) {
  // Opened before the terminal is taken, so that whatever the sound system prints lands on the
  // ordinary screen; SDL leaves the signals to the terminal session.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  auto tones = std::make_unique<platform::SdlTones>();
  if (tones->open()) return tones;
  std::fprintf(stderr, "vidpad: no sound device (%s); tones ring the terminal's bell\n",
               console::visibleText(SDL_GetError()).c_str());
  return nullptr;
}

void endSdl() { SDL_Quit(); }

}  // namespace vidpad

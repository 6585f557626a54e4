// The window's picture of the screen a key script leaves, for the web page's tests to compare the
// page with: the script is played headless over the files of a folder (as `vidpad --play`), its
// last frame is shown in a window of the given size (SDL's dummy display) and captured with the
// blinking glyphs and the cursor shown.
//   web_window_picture SCRIPT FOLDER WIDTH HEIGHT OUT.png
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "apps/play_runner.h"
#include "platform/script/key_script.h"
#include "platform/window/png_file.h"
#include "platform/window/window_platform.h"

int main(int argc, char** argv) {
  if (argc != 6) {
    std::fprintf(stderr, "usage: web_window_picture SCRIPT FOLDER WIDTH HEIGHT OUT.png\n");
    return 2;
  }
  try {
    std::ifstream in(argv[1]);
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    const auto outcome = vidpad::play(platform::script::parseKeyScript(text), argv[2]);
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ::setenv("SDL_RENDER_DRIVER", "software", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    platform::WindowPlatform::Options options;
    options.windowSize = platform::PixelSize{std::atoi(argv[3]), std::atoi(argv[4])};
    platform::WindowPlatform window(options);
    window.present(outcome.frame.view());
    const auto picture = window.capture(platform::BlinkPhases{true, true});
    platform::writePngFile(argv[5], picture.width, picture.height, picture.pixels);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "web_window_picture: %s\n", e.what());
    return 1;
  }
  return 0;
}

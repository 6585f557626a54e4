// The window on a real X server (Xvfb): what the server shows, read back with XGetImage, is the
// PC's picture of the frame, after a first frame, a change of a few cells and a resize. Skips
// without Xvfb or Xlib.
#include <gtest/gtest.h>

#ifdef VIDPAD_WITH_X11

#include <SDL.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/window/window_platform.h"
#include "tests/support/window_rig.h"

// Last: Xlib's macros (None, CursorShape, ...) would clash with the names above.
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

// SDL's X11 display connects to D-Bus (for the screen saver), whose library keeps a buffer
// to the end of the process: not ours to free, so the leak checker lets it be.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

namespace platform {
namespace {

// An Xvfb of its own for the test's life; the display's name, empty when it would not start.
class Xvfb {
 public:
  Xvfb() {
    int fds[2];
    if (::pipe(fds) != 0) return;
    pid_t pid = ::fork();
    if (pid == 0) {
      ::close(fds[0]);
      const int quiet = ::open("/dev/null", O_WRONLY);
      if (quiet >= 0) ::dup2(quiet, 2);
      const std::string fd = std::to_string(fds[1]);
      ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1920x1080x24",
               "-nolisten", "tcp", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(fds[1]);
    pid_ = pid;
    char buf[16] = {};
    ssize_t n = 0, got = 0;
    while (got < 15 && (n = ::read(fds[0], buf + got, 15 - static_cast<std::size_t>(got))) > 0) {
      got += n;
      if (buf[got - 1] == '\n') break;
    }
    ::close(fds[0]);
    if (got > 1) display_ = ":" + std::string(buf, static_cast<std::size_t>(got - 1));
  }
  ~Xvfb() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }
  const std::string& display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

extern "C" int ignoreXError(Display*, XErrorEvent*) { return 0; }

// What the X server shows in the window (nothing when it cannot be read).
WindowPlatform::Picture serverPicture(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  WindowPlatform::Picture picture;
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return picture;
  Display* display = info.info.x11.display;
  XSetErrorHandler(ignoreXError);  // a failed read fails the test, not the whole program
  XWindowAttributes a{};
  XGetWindowAttributes(display, info.info.x11.window, &a);
  XImage* image = XGetImage(display, info.info.x11.window, 0, 0, static_cast<unsigned>(a.width),
                            static_cast<unsigned>(a.height), AllPlanes, ZPixmap);
  if (image == nullptr) return picture;
  picture.width = a.width;
  picture.height = a.height;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x)
      picture.pixels.push_back(static_cast<std::uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFF);
  XDestroyImage(image);
  return picture;
}

TEST(WindowOnX11, TheServerShowsThePcPicture) {
  SKIP_WITHOUT_PC_FONT();
  if (std::system("command -v Xvfb >/dev/null") != 0) GTEST_SKIP() << "Xvfb is not installed";
  Xvfb xvfb;
  ASSERT_FALSE(xvfb.display().empty()) << "Xvfb did not start";
  ::setenv("DISPLAY", xvfb.display().c_str(), 1);
  ::setenv("SDL_VIDEODRIVER", "x11", 1);
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  const font::PcGlyphs font = font::loadPcGlyphs();
  {
    WindowPlatform::Options options;
    options.windowSize = PixelSize{1400, 1000};
    WindowPlatform window(options);
    console::StoredFrame page;
    for (int i = 0; i < 2000; ++i) {
      page.cells[static_cast<std::size_t>(2 * i)] = static_cast<std::uint8_t>(i % 256);
      page.cells[static_cast<std::size_t>(2 * i + 1)] = static_cast<std::uint8_t>(i % 128);
    }
    page.borderColour = 3;
    auto check = [&](const char* what) {
      std::vector<console::KeyEvent> keys;
      window.fetchKeys(keys, window.now() + 200'000);  // mapped, exposed, resized: all shown
      window.present(page.view());
      EXPECT_EQ(testing_support::pictureDifferences(serverPicture(window.window()),
                                                    window.placement(), page, font, {}),
                "")
          << what;
    };
    window.present(page.view());
    check("the first frame");
    page.cells[0] = 'Z';
    page.cells[2 * 1999 + 1] = 0x4E;
    page.borderColour = 21;
    check("a changed frame");
    SDL_SetWindowSize(window.window(), 1700, 1050);
    check("resized");
  }
  ::setenv("SDL_VIDEODRIVER", "dummy", 1);
  ::unsetenv("DISPLAY");
}

}  // namespace
}  // namespace platform

#else

TEST(WindowOnX11, TheServerShowsThePcPicture) { GTEST_SKIP() << "built without Xlib"; }

#endif

// `vidpad` without SDL: a window or sound is asked of `vidpad-sdl`, which is given the whole
// command line and takes the process over. It is beside `vidpad` in the build folder and in the
// install tree's lib/vidpad, found from vidpad's own place.
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

#include "apps/vidpad_run.h"
#include "platform/files/folder_paths.h"

namespace vidpad {
namespace {

[[noreturn]] void handOver(char** argv) {
  int error = 0;
  const std::string self = platform::readLink("/proc/self/exe", error);
  if (error)
    throw std::runtime_error("a window and sound need vidpad-sdl, which cannot be found: " +
                             std::string(std::strerror(error)));
  const std::string folder = platform::parentPath(self);
  const std::string beside = platform::joinPath(folder, "vidpad-sdl");
  const std::string installed = platform::lexicallyNormal(
      platform::joinPath(platform::joinPath(folder, VIDPAD_SDL_FROM_PROGRAM), "vidpad-sdl"));
  const std::string& sdl = ::access(beside.c_str(), X_OK) == 0 ? beside : installed;
  ::execv(sdl.c_str(), argv);
  throw std::runtime_error("a window and sound need " + installed + " (or " + beside +
                           "): " + std::strerror(errno));
}

}  // namespace

Outcome runInWindow(char** argv, bool) { handOver(argv); }

std::unique_ptr<platform::ToneOutput> openSoundDevice(char** argv) { handOver(argv); }

void endSdl() {}

}  // namespace vidpad

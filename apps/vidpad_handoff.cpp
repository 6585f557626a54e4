// `vidpad` without SDL: a window or sound is asked of `vidpad-sdl`, which is given the whole
// command line and takes the process over. It is beside `vidpad` in the build folder and in the
// install tree's lib/vidpad, found from vidpad's own place.
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "apps/vidpad_run.h"

namespace vidpad {
namespace {

[[noreturn]] void handOver(char** argv) {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error)
    throw std::runtime_error("a window and sound need vidpad-sdl, which cannot be found: " +
                             error.message());
  const std::filesystem::path beside = self.parent_path() / "vidpad-sdl";
  const std::filesystem::path installed =
      (self.parent_path() / VIDPAD_SDL_FROM_PROGRAM / "vidpad-sdl").lexically_normal();
  const std::filesystem::path sdl = ::access(beside.c_str(), X_OK) == 0 ? beside : installed;
  ::execv(sdl.c_str(), argv);
  throw std::runtime_error("a window and sound need " + installed.string() + " (or " +
                           beside.string() + "): " + std::strerror(errno));
}

}  // namespace

Outcome runInWindow(char** argv, bool) { handOver(argv); }

std::unique_ptr<platform::ToneOutput> openSoundDevice(char** argv) { handOver(argv); }

void endSdl() {}

}  // namespace vidpad

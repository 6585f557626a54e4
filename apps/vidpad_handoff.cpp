// `vidpad` without SDL: a window or sound is asked of `vidpad-sdl` beside it, which is given the
// whole command line and takes the process over.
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
  const std::string sdl = (self.parent_path() / "vidpad-sdl").string();
  if (!error) ::execv(sdl.c_str(), argv);
  throw std::runtime_error("a window and sound need " + (error ? std::string("vidpad-sdl") : sdl) +
                           " beside vidpad: " + std::strerror(error ? error.value() : errno));
}

}  // namespace

Outcome runInWindow(char** argv, bool) { handOver(argv); }

std::unique_ptr<platform::ToneOutput> openSoundDevice(char** argv) { handOver(argv); }

void endSdl() {}

}  // namespace vidpad

/*
 * Moves a process that was started in the home or root folder into a data folder of its own. The
 * entry point reads the environment and the current folder, a separate decision step picks the
 * target or declines, and only then is the folder made, filled and entered. Declining leaves the
 * working folder as it was. Failures to make, fill or enter the folder are thrown as
 * std::runtime_error.
 */
#include "apps/desktop_folder.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include "console/basic_error.h"
#include "console/screen_image_file.h"
#include "console/text_console.h"
#include "platform/files/folder_paths.h"
#include "platform/files/posix_file_store.h"

namespace apps {
namespace {

constexpr std::uint8_t kBlank = ' ';
constexpr std::uint8_t kWhiteOnBlack = 0x07;

// Each slot's file names its own text page, as VIDPAD saves it; the notes pad the first page.
struct BlankFile {
  const char* name;
  int pageOffset;
};
constexpr std::array<BlankFile, 5> kBlankFiles{{
    {"SCRNA.BLD", 0 * console::kPageStride},
    {"SCRNB.BLD", 1 * console::kPageStride},
    {"SCRNC.BLD", 2 * console::kPageStride},
    {"SCRND.BLD", 3 * console::kPageStride},
    {"SCRNOTES.BLD", 0},
}};

// The same folder on disk; two names of which neither can be reached, when they read the same.
bool sameFolder(const std::string& a, const std::string& b) {
  struct stat sa {
  }, sb{};
  const bool reachA = ::stat(a.c_str(), &sa) == 0;
  const bool reachB = ::stat(b.c_str(), &sb) == 0;
  // Device and inode together identify a folder, so a symbolic link to the home folder matches it
  // though the paths differ.
  if (reachA && reachB) return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
  // If just one of the two can be reached, they count as different.
  return !reachA && !reachB && platform::lexicallyNormal(a) == platform::lexicallyNormal(b);
}

bool isAbsolute(const std::string& path) { return !path.empty() && path.front() == '/'; }

std::string homeFolder() {
  // An empty HOME counts as unset and falls through to the password entry.
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir) return entry->pw_dir;
  return {};
}

}  // namespace

std::optional<std::string> desktopFolder(const std::string& current, const std::string& home,
                                         const char* xdgDataHome) {
  // Also covers the empty string homeFolder gives when it finds nothing.
  if (!isAbsolute(home)) return std::nullopt;
  if (!sameFolder(current, home) && !sameFolder(current, "/")) return std::nullopt;
  if (xdgDataHome && isAbsolute(xdgDataHome)) return platform::joinPath(xdgDataHome, "vidpad");
  return platform::joinPath(home, ".local/share/vidpad");
}

void prepareDesktopFolder(const std::string& folder) {
  bool made = false;
  if (const int error = platform::makeFolders(folder, &made))
    throw std::runtime_error("cannot make the folder " + folder + ": " + std::strerror(error));
  // A folder that was already there is left alone, so slots saved in it are not overwritten with
  // blanks.
  if (!made) return;
  std::array<std::uint8_t, console::kTextMemoryBytes> memory{};
  // Text memory holds pairs: the character at the even offset, its attribute at the odd one after
  // it.
  for (std::size_t i = 0; i < memory.size(); i += 2) {
    memory[i] = kBlank;
    memory[i + 1] = kWhiteOnBlack;
  }
  platform::PosixFileStore store(folder);
  for (const BlankFile& file : kBlankFiles) {
    try {
      store.replaceFile(file.name,
                        console::encodeImage(memory, file.pageOffset, console::kImageBytes));
    } catch (const console::BasicError& e) {
      throw std::runtime_error("cannot write " + platform::joinPath(folder, file.name) + ": " +
                               e.what());
    }
  }
}

void enterDesktopFolder() {
  int error = 0;
  const std::string current = platform::currentFolder(error);
  // With no readable current folder there is nothing to compare, so the process stays put.
  if (error) return;
  const std::optional<std::string> folder =
      desktopFolder(current, homeFolder(), std::getenv("XDG_DATA_HOME"));
  if (!folder) return;
  prepareDesktopFolder(*folder);
  if (::chdir(folder->c_str()) != 0)
    throw std::runtime_error("cannot work in " + *folder + ": " + std::strerror(errno));
}

}  // namespace apps

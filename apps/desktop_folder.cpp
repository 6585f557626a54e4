#include "apps/desktop_folder.h"

#include <pwd.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <system_error>

#include "console/basic_error.h"
#include "console/screen_image_file.h"
#include "console/text_console.h"
#include "platform/files/posix_file_store.h"

namespace apps {
namespace {

namespace fs = std::filesystem;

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

bool sameFolder(const fs::path& a, const fs::path& b) {
  std::error_code error;
  const bool same = fs::equivalent(a, b, error);
  return error ? a.lexically_normal() == b.lexically_normal() : same;
}

fs::path homeFolder() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir) return entry->pw_dir;
  return {};
}

}  // namespace

std::optional<fs::path> desktopFolder(const fs::path& current, const fs::path& home,
                                      const char* xdgDataHome) {
  if (home.empty() || !home.is_absolute()) return std::nullopt;
  if (!sameFolder(current, home) && !sameFolder(current, "/")) return std::nullopt;
  if (xdgDataHome && fs::path(xdgDataHome).is_absolute()) return fs::path(xdgDataHome) / "vidpad";
  return home / ".local" / "share" / "vidpad";
}

void prepareDesktopFolder(const fs::path& folder) {
  std::error_code error;
  const bool made = fs::create_directories(folder, error);
  if (error)
    throw std::runtime_error("cannot make the folder " + folder.string() + ": " + error.message());
  if (!made) return;
  std::array<std::uint8_t, console::kTextMemoryBytes> memory{};
  for (std::size_t i = 0; i < memory.size(); i += 2) {
    memory[i] = kBlank;
    memory[i + 1] = kWhiteOnBlack;
  }
  platform::PosixFileStore store(folder.string());
  for (const BlankFile& file : kBlankFiles) {
    try {
      store.replaceFile(file.name,
                        console::encodeImage(memory, file.pageOffset, console::kImageBytes));
    } catch (const console::BasicError& e) {
      throw std::runtime_error("cannot write " + (folder / file.name).string() + ": " + e.what());
    }
  }
}

void enterDesktopFolder() {
  std::error_code error;
  const fs::path current = fs::current_path(error);
  if (error) return;
  const std::optional<fs::path> folder =
      desktopFolder(current, homeFolder(), std::getenv("XDG_DATA_HOME"));
  if (!folder) return;
  prepareDesktopFolder(*folder);
  fs::current_path(*folder, error);
  if (error)
    throw std::runtime_error("cannot work in " + folder->string() + ": " + error.message());
}

}  // namespace apps

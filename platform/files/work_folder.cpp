#include "platform/files/work_folder.h"

#include <filesystem>
#include <system_error>

namespace platform {

std::optional<std::string> makeWorkFolder(const std::string& path) {
  std::error_code error;
  if (path.empty()) return "no folder named";
  if (std::filesystem::is_directory(path, error)) return std::nullopt;
  if (std::filesystem::exists(path, error)) return path + " is not a folder";
  // A link that leads nowhere, at the name or on the way to it, is no place to make one.
  for (std::filesystem::path p = path; !p.empty() && p != p.parent_path(); p = p.parent_path())
    if (std::filesystem::is_symlink(p, error) &&
        std::filesystem::status(p, error).type() == std::filesystem::file_type::not_found)
      return p.string() + " is a symbolic link that leads to no folder";
  std::filesystem::create_directories(path, error);
  if (error) return "cannot make the folder " + path + ": " + error.message();
  return std::nullopt;
}

}  // namespace platform

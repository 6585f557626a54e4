#include "platform/files/work_folder.h"

#include <filesystem>
#include <system_error>

namespace platform {

std::optional<std::string> makeWorkFolder(const std::string& path) {
  std::error_code error;
  if (path.empty()) return "no folder named";
  if (std::filesystem::is_directory(path, error)) return std::nullopt;
  if (std::filesystem::exists(path, error)) return path + " is not a folder";
  std::filesystem::create_directories(path, error);
  if (error) return "cannot make the folder " + path + ": " + error.message();
  return std::nullopt;
}

}  // namespace platform

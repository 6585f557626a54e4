#include "platform/files/work_folder.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "platform/files/folder_paths.h"

namespace platform {

std::optional<std::string> makeWorkFolder(const std::string& path) {
  if (path.empty()) return "no folder named";
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0)
    return S_ISDIR(st.st_mode) ? std::nullopt
                               : std::optional<std::string>(path + " is not a folder");
  // A link that leads nowhere, at the name or on the way to it, is no place to make one.
  for (std::string p = path; !p.empty() && p != parentPath(p); p = parentPath(p)) {
    const int reached = ::stat(p.c_str(), &st) == 0 ? 0 : errno;
    if ((reached == ENOENT || reached == ENOTDIR) && ::lstat(p.c_str(), &st) == 0 &&
        S_ISLNK(st.st_mode))
      return p + " is a symbolic link that leads to no folder";
  }
  if (const int error = makeFolders(path))
    return "cannot make the folder " + path + ": " + std::strerror(error);
  return std::nullopt;
}

}  // namespace platform

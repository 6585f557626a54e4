/*
 * Wraps stat, mkdir, getcwd and readlink, reporting their failures as errno values, and does the
 * rest by string work alone. makeFolders climbs through parentPath until stat finds something,
 * then makes folders on the way back down. lexicallyNormal never asks the disk, so a symbolic link
 * followed by ".." is dropped like a plain folder.
 */
#include "platform/files/folder_paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <vector>

namespace platform {

int makeFolders(const std::string& named, bool* made) {
  if (made) *made = false;
  if (named.empty()) return EINVAL;
  std::string path = named;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
  if (errno != ENOENT && errno != ENOTDIR) return errno;
  // The folders above first, from the top. Only a path stat takes gets here (one longer than
  // PATH_MAX is refused above), so the depth is bounded.
  const std::string parent = parentPath(path);
  // A single relative name has the parent "" and "/" is its own parent; both end the climb.
  if (!parent.empty() && parent != path)
    if (const int error = makeFolders(parent)) return error;
  if (::mkdir(path.c_str(), 0777) == 0) {
    if (made) *made = true;
    return 0;
  }
  // Kept before stat can overwrite it. EEXIST still succeeds when a folder is there by now, such
  // as one another process made since the first stat; made then stays false.
  const int error = errno;
  return error == EEXIST && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? 0 : error;
}

std::string parentPath(const std::string& path) {
  if (path.find_first_not_of('/') == std::string::npos) return path.empty() ? "" : "/";
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return "";
  // Steps over the whole run of slashes: "a//b" has slash 2 and end 0, giving "a".
  const std::size_t end = path.find_last_not_of('/', slash);
  return end == std::string::npos ? "/" : path.substr(0, end + 1);
}

std::string lexicallyNormal(const std::string& path) {
  if (path.empty()) return "";
  const bool absolute = path.front() == '/';
  std::vector<std::string> names;
  bool trailing = false;  // the last name was empty, "." or ".."
  // Running up to at == size yields the empty name after a final slash, which sets trailing.
  for (std::size_t at = 0; at <= path.size();) {
    std::size_t slash = path.find('/', at);
    if (slash == std::string::npos) slash = path.size();
    const std::string name = path.substr(at, slash - at);
    at = slash + 1;
    trailing = name.empty() || name == "." || name == "..";
    if (name.empty() || name == ".") continue;
    if (name == "..") {
      // "a/../../b" gives "../b", but "/../b" gives "/b", as nothing lies above the root.
      if (!names.empty() && names.back() != "..")
        names.pop_back();
      else if (!absolute)
        names.push_back(name);
      continue;
    }
    names.push_back(name);
  }
  std::string out = absolute ? "/" : "";
  for (std::size_t i = 0; i < names.size(); ++i) out += (i ? "/" : "") + names[i];
  if (names.empty()) return absolute ? "/" : ".";
  if (trailing && names.back() != "..") out += "/";
  return out;
}

std::string joinPath(const std::string& a, const std::string& b) {
  if (a.empty()) return b;
  return a.back() == '/' ? a + b : a + "/" + b;
}

std::string currentFolder(int& error) {
  error = 0;
  std::vector<char> buffer(PATH_MAX);
  for (;;) {
    if (::getcwd(buffer.data(), buffer.size())) return buffer.data();
    if (errno != ERANGE) break;
    buffer.resize(buffer.size() * 2);
  }
  error = errno;
  return {};
}

std::string absolutePath(const std::string& path, int& error) {
  error = 0;
  if (!path.empty() && path.front() == '/') return path;
  const std::string current = currentFolder(error);
  return error ? std::string() : joinPath(current, path);
}

std::string readLink(const std::string& path, int& error) {
  error = 0;
  std::vector<char> buffer(PATH_MAX);
  for (;;) {
    const ssize_t got = ::readlink(path.c_str(), buffer.data(), buffer.size());
    if (got < 0) break;
    // readlink cuts a long target without an error and adds no terminating zero, so a full buffer
    // may hold a cut path and is doubled for another try.
    if (static_cast<std::size_t>(got) < buffer.size())
      return {buffer.data(), static_cast<std::size_t>(got)};
    buffer.resize(buffer.size() * 2);
  }
  error = errno;
  return {};
}

}  // namespace platform

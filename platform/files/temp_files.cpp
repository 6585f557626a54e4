#include "platform/files/temp_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace platform {
namespace {

constexpr std::string_view kEnd = ".tmp";
constexpr std::size_t kTagDigits = 6;

// Exactly the digits tempFileFor writes: a user's own ".notes.backup.tmp" or ".rc.Xy12Z9.tmp"
// is not ours to remove.
bool isTagDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

int lockFile(int fd, int how) {
  int rc;
  do rc = ::flock(fd, how);
  while (rc != 0 && errno == EINTR);
  return rc;
}

// Whether another process holds a record lock on the file, as other writers may take instead.
bool recordLocked(int fd) {
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  return ::fcntl(fd, F_GETLK, &lock) != 0 || lock.l_type != F_UNLCK;
}

}  // namespace

std::string tempFileFor(const std::string& target, unsigned tag) {
  const auto slash = target.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : target.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  char suffix[16];
  std::snprintf(suffix, sizeof suffix, ".%06x.tmp", tag & 0xFFFFFFu);
  return (slash == std::string::npos ? "./" : dir) + "." + base + suffix;
}

bool isTempFileName(std::string_view name) {
  // "." NAME "." six lowercase hexadecimal digits ".tmp", NAME not empty.
  if (name.size() < 1 + 1 + 1 + kTagDigits + kEnd.size() || name.front() != '.' ||
      !name.ends_with(kEnd))
    return false;
  const std::size_t tag = name.size() - kEnd.size() - kTagDigits;
  for (std::size_t i = tag; i < tag + kTagDigits; ++i)
    if (!isTagDigit(name[i])) return false;
  return name[tag - 1] == '.';
}

bool holdAsWriter(int fd) {
  // Where the file system takes no locks, the sweep cannot take one either and leaves the file.
  if (lockFile(fd, LOCK_EX) != 0) return true;
  struct stat st {};
  return ::fstat(fd, &st) != 0 || st.st_nlink > 0;
}

void removeAbandonedTempFiles(const std::string& folder) {
  DIR* d = ::opendir(folder.c_str());
  if (!d) return;
  const int dirFd = ::dirfd(d);
  while (const dirent* e = ::readdir(d)) {
    struct stat seen {};
    // Only plain files are opened: opening a device may do something of its own.
    if (!isTempFileName(e->d_name) ||
        ::fstatat(dirFd, e->d_name, &seen, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(seen.st_mode))
      continue;
    const int flags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    int fd = ::openat(dirFd, e->d_name, O_RDONLY | flags);
    if (fd < 0) fd = ::openat(dirFd, e->d_name, O_WRONLY | flags);
    if (fd < 0) continue;
    struct stat locked {}, named {};
    // Only once the lock is ours, and only the file it is on: a writer that made the file but
    // has not locked it yet sees it gone once it has, and makes another.
    if (::fstat(fd, &locked) == 0 && S_ISREG(locked.st_mode) &&
        lockFile(fd, LOCK_EX | LOCK_NB) == 0 && !recordLocked(fd) &&
        ::fstatat(dirFd, e->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        named.st_dev == locked.st_dev && named.st_ino == locked.st_ino)
      ::unlinkat(dirFd, e->d_name, 0);
    ::close(fd);
  }
  ::closedir(d);
}

}  // namespace platform

#include "platform/files/posix_file_store.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <random>
#include <utility>

#include "platform/files/short_name.h"

namespace platform {

using console::BasicError;
using console::ErrorCode;

namespace {

struct ErrnoRow {
  int err;
  ErrorCode code;
};

// What each failure of the system means to a program written for a PC disk. Anything not listed
// is a media error.
constexpr std::array<ErrnoRow, 19> kErrnoTable{{
    {ENOENT, ErrorCode::FileNotFound},      {ENOSPC, ErrorCode::DiskFull},
    {EDQUOT, ErrorCode::DiskFull},          {EFBIG, ErrorCode::DiskFull},
    {ENAMETOOLONG, ErrorCode::BadFileName}, {EINVAL, ErrorCode::BadFileName},
    {EISDIR, ErrorCode::BadFileName},       {ENOTDIR, ErrorCode::BadFileName},
    {ELOOP, ErrorCode::BadFileName},        {EMFILE, ErrorCode::TooManyFiles},
    {ENFILE, ErrorCode::TooManyFiles},      {EMLINK, ErrorCode::TooManyFiles},
    {EROFS, ErrorCode::DiskWriteProtect},   {EACCES, ErrorCode::DiskWriteProtect},
    {EPERM, ErrorCode::DiskWriteProtect},   {ENODEV, ErrorCode::DiskNotReady},
    {ENXIO, ErrorCode::DiskNotReady},       {ENOMEDIUM, ErrorCode::DiskNotReady},
    {ETIMEDOUT, ErrorCode::DiskNotReady},
}};

[[noreturn]] void fail(int err) { throw BasicError(fileErrorFromErrno(err)); }

// Closes a descriptor on every path out.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

std::string dirOf(const std::string& path) {
  auto slash = path.rfind('/');
  return slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
}

std::string baseOf(const std::string& path) {
  auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

console::ErrorCode fileErrorFromErrno(int err) {
  for (const auto& row : kErrnoTable)
    if (row.err == err) return row.code;
  return ErrorCode::DiskMediaError;
}

PosixFileStore::PosixFileStore(std::string directory) : directory_(std::move(directory)) {}

std::string PosixFileStore::path(const std::string& name) const {
  if (!name.empty() && name.front() == '/') return name;
  return directory_ == "." ? name : directory_ + "/" + name;
}

int PosixFileStore::injected(FileStep step, const std::string& name) const {
  return faultHook ? faultHook(step, name) : 0;
}

std::string PosixFileStore::resolveForRead(const std::string& name) const {
  std::string exact = path(name);
  struct stat st {};
  if (::lstat(exact.c_str(), &st) == 0) return exact;
  // Files copied from PC disks come in any case: take the entry that matches ignoring case (of
  // several, the first in byte order, so the choice does not depend on the directory's order).
  std::string dir = dirOf(exact);
  std::string base = baseOf(exact);
  DIR* d = ::opendir(dir.c_str());
  if (!d) return {};
  std::string found;
  while (dirent* e = ::readdir(d)) {
    if (::strcasecmp(e->d_name, base.c_str()) == 0 && (found.empty() || e->d_name < found))
      found = e->d_name;
  }
  ::closedir(d);
  if (found.empty()) return {};
  return dir == "." && exact.find('/') == std::string::npos ? found : dir + "/" + found;
}

std::vector<std::uint8_t> PosixFileStore::readFile(const std::string& name, std::size_t maxBytes) {
  requireShortName(baseOf(name));
  if (int err = injected(FileStep::Open, name)) fail(err);
  std::string resolved = resolveForRead(name);
  if (resolved.empty()) fail(ENOENT);
  Fd fd(::open(resolved.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (fd.get() < 0) fail(errno);
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) fail(errno);
  if (S_ISDIR(st.st_mode)) fail(EISDIR);
  if (!S_ISREG(st.st_mode)) throw BasicError(ErrorCode::BadFileName);  // a device or a pipe
  std::vector<std::uint8_t> bytes;
  std::array<std::uint8_t, 8192> chunk{};
  while (bytes.size() < maxBytes) {
    if (int err = injected(FileStep::Read, name)) fail(err);
    std::size_t want = std::min(chunk.size(), maxBytes - bytes.size());
    ssize_t got = ::read(fd.get(), chunk.data(), want);
    if (got < 0) {
      if (errno == EINTR) continue;
      fail(errno);
    }
    if (got == 0) break;
    bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + got);
  }
  return bytes;
}

void PosixFileStore::replaceFile(const std::string& name, std::span<const std::uint8_t> bytes) {
  requireShortName(baseOf(name));
  const std::string target = path(name);
  struct stat st {};
  if (::stat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    // A folder or a device stands where the file should be.
    fail(S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
  }
  // Write beside the old file and rename over it, so that a failure leaves the old file whole.
  static std::minstd_rand rng(static_cast<unsigned>(::getpid()));
  std::string temp;
  int fd = -1;
  for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, ".%06x.tmp", static_cast<unsigned>(rng() & 0xFFFFFF));
    temp = dirOf(target) + "/." + baseOf(target) + suffix;
    if (int err = injected(FileStep::Open, name)) fail(err);
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) fail(errno);
  }
  if (fd < 0) fail(EEXIST);
  Fd file(fd);
  auto abandon = [&](int err) {
    ::close(file.release());
    ::unlink(temp.c_str());
    fail(err);
  };
  std::size_t done = 0;
  while (done < bytes.size()) {
    if (int err = injected(FileStep::Write, name)) abandon(err);
    ssize_t put = ::write(file.get(), bytes.data() + done, bytes.size() - done);
    if (put < 0) {
      if (errno == EINTR) continue;
      abandon(errno);
    }
    done += static_cast<std::size_t>(put);
  }
  if (int err = injected(FileStep::Sync, name)) abandon(err);
  if (::fsync(file.get()) != 0 && errno != EINVAL) abandon(errno);
  // Keep the permissions of the file being replaced.
  if (::stat(target.c_str(), &st) == 0) ::fchmod(file.get(), st.st_mode & 07777);
  if (::close(file.release()) != 0) {
    int err = errno;
    ::unlink(temp.c_str());
    fail(err);
  }
  int err = injected(FileStep::Rename, name);
  if (err == 0 && ::rename(temp.c_str(), target.c_str()) != 0) err = errno;
  if (err != 0) {
    ::unlink(temp.c_str());
    fail(err);
  }
}

}  // namespace platform

#include "platform/files/posix_file_store.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <random>
#include <utility>

#include "platform/files/pending_temp_file.h"
#include "platform/files/short_name.h"
#include "platform/files/temp_files.h"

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

// What the system said went wrong, where the error's own message does not already say it.
std::string reasonOf(int err) {
  return err == ENOENT || err == ENOSPC ? std::string() : std::string(std::strerror(err));
}

[[noreturn]] void fail(int err) { throw BasicError(fileErrorFromErrno(err), reasonOf(err)); }
[[noreturn]] void failLoad(int err) { throw BasicError(loadErrorFromErrno(err), reasonOf(err)); }

constexpr const char* kNotAFile = "not a plain file but a device, a pipe or a socket";

// The signals that end a program politely, held back while a file is rewritten in place, so that
// it is never left half old, half new.
class EndingSignalsHeld {
 public:
  EndingSignalsHeld() {
    sigset_t set;
    sigemptyset(&set);
    for (int sig : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2, SIGPIPE, SIGALRM, SIGTSTP})
      sigaddset(&set, sig);
    ::sigprocmask(SIG_BLOCK, &set, &old_);
    setRewritingInPlace(true);
  }
  ~EndingSignalsHeld() {
    setRewritingInPlace(false);
    ::sigprocmask(SIG_SETMASK, &old_, nullptr);
  }
  EndingSignalsHeld(const EndingSignalsHeld&) = delete;
  EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

 private:
  sigset_t old_{};
};

// Writes all of bytes at offset; the errno of a failure, or 0.
int writeAllAt(int fd, std::span<const std::uint8_t> bytes, off_t offset) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t put =
        ::pwrite(fd, bytes.data() + done, bytes.size() - done, offset + static_cast<off_t>(done));
    if (put < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    done += static_cast<std::size_t>(put);
  }
  return 0;
}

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

console::ErrorCode loadErrorFromErrno(int err) {
  return err == EACCES || err == EPERM ? ErrorCode::PathFileAccess : fileErrorFromErrno(err);
}

bool mayWrite(const std::string& path, unsigned mode) {
  if (::geteuid() == 0) return (mode & 0222) != 0;
  return ::access(path.c_str(), W_OK) == 0 || errno != EACCES;
}

bool mayRead(const std::string& path, unsigned mode) {
  if (::geteuid() == 0) return (mode & 0444) != 0;
  return ::access(path.c_str(), R_OK) == 0 || errno != EACCES;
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

void PosixFileStore::setSuppliedFiles(std::vector<std::string> names,
                                      std::vector<std::string> folders) {
  suppliedNames_ = std::move(names);
  suppliedFolders_ = std::move(folders);
}

std::string PosixFileStore::findForRead(const std::string& name) const {
  std::string resolved = resolveForRead(name);
  const bool supplied = std::any_of(suppliedNames_.begin(), suppliedNames_.end(),
                                    [&](const std::string& s) {
                                      return ::strcasecmp(s.c_str(), name.c_str()) == 0;
                                    });
  for (std::size_t i = 0; resolved.empty() && supplied && i < suppliedFolders_.size(); ++i)
    resolved = PosixFileStore(suppliedFolders_[i]).resolveForRead(baseOf(name));
  return resolved;
}

std::vector<std::uint8_t> PosixFileStore::readFile(const std::string& name, std::size_t maxBytes) {
  checkName(name);
  if (int err = injected(FileStep::Open, name)) fail(err);
  const std::string resolved = findForRead(name);
  if (resolved.empty()) fail(ENOENT);
  Fd fd(::open(resolved.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (fd.get() < 0) failLoad(errno);
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) failLoad(errno);
  if (S_ISDIR(st.st_mode)) fail(EISDIR);
  if (!S_ISREG(st.st_mode)) throw BasicError(ErrorCode::BadFileName, kNotAFile);
  if (!mayRead(resolved, st.st_mode)) failLoad(EACCES);
  std::vector<std::uint8_t> bytes;
  std::array<std::uint8_t, 8192> chunk{};
  while (bytes.size() < maxBytes) {
    if (int err = injected(FileStep::Read, name)) fail(err);
    std::size_t want = std::min(chunk.size(), maxBytes - bytes.size());
    ssize_t got = ::read(fd.get(), chunk.data(), want);
    if (got < 0) {
      if (errno == EINTR) continue;
      failLoad(errno);
    }
    if (got == 0) break;
    bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + got);
  }
  return bytes;
}

std::optional<std::int64_t> PosixFileStore::modifiedAt(const std::string& name) {
  const std::string resolved = resolveForRead(name);
  struct stat st {};
  if (resolved.empty() || ::stat(resolved.c_str(), &st) != 0) return std::nullopt;
  return static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
}

std::vector<std::string> PosixFileStore::filesAmong(std::span<const std::string> names) {
  std::vector<std::string> entries;
  DIR* d = ::opendir(directory_.c_str());
  const bool readable = d != nullptr;
  if (readable) {
    while (dirent* e = ::readdir(d)) entries.emplace_back(e->d_name);
    ::closedir(d);
  }
  std::vector<std::string> found;
  for (const std::string& name : names) {
    // Only a plain name in a folder that could be read is settled by the listing.
    const bool listed = readable && !name.empty() && name.find('/') == std::string::npos &&
                        name != "." && name != "..";
    const bool maybe = !listed || std::any_of(entries.begin(), entries.end(),
                                              [&](const std::string& entry) {
                                                return ::strcasecmp(entry.c_str(),
                                                                    name.c_str()) == 0;
                                              });
    if (maybe && modifiedAt(name)) found.push_back(name);
  }
  return found;
}

bool PosixFileStore::hasEntry(const std::string& name) { return !resolveForRead(name).empty(); }

void PosixFileStore::checkName(const std::string& name) const {
  const std::string base = baseOf(name);
  if (pcNamesOnly) requireShortName(base);
  if (base.empty() || base == "." || base == "..") throw BasicError(ErrorCode::BadFileName);
}

bool PosixFileStore::sameFile(const std::string& input, const std::string& output) const {
  const std::string in = findForRead(input);
  const std::string existing = resolveForRead(output);
  const std::string out = existing.empty() ? path(output) : existing;
  struct stat a {}, b {};
  return !in.empty() && ::stat(in.c_str(), &a) == 0 && ::stat(out.c_str(), &b) == 0 &&
         a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

std::string PosixFileStore::writeTarget(const std::string& name) const {
  // On the PC a name in another case is the same file: the one a read of this name would take
  // is replaced, so that the next read sees what was written, never an older twin.
  const std::string existing = resolveForRead(name);
  const std::string named = existing.empty() ? path(name) : existing;
  struct stat st {};
  if (::lstat(named.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return named;
  // A symbolic link stays: the file it leads to (through any chain of links) is replaced.
  if (char* real = ::realpath(named.c_str(), nullptr)) {
    std::string target(real);
    std::free(real);
    return target;
  }
  const int err = errno;
  if (err == ELOOP)
    throw BasicError(ErrorCode::BadFileName, "its symbolic links go round in a loop");
  if (err != ENOENT) fail(err);
  // A link to nothing: what the user meant to write is not there to say, so nothing is made.
  std::string to(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255), '\0');
  const ssize_t n = ::readlink(named.c_str(), to.data(), to.size());
  to.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  throw BasicError(ErrorCode::PathFileAccess,
                   "a symbolic link to " + to + ", which leads to no file");
}

void PosixFileStore::replaceFile(const std::string& name, std::span<const std::uint8_t> bytes) {
  checkName(name);
  const std::string target = writeTarget(name);
  struct stat st {};
  const bool exists = ::stat(target.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) fail(EISDIR);  // a folder stands where the file should be
  if (exists && !S_ISREG(st.st_mode)) throw BasicError(ErrorCode::BadFileName, kNotAFile);
  // A file the user made read-only is kept as it is: the rename below would replace it anyway.
  if (exists && !mayWrite(target, st.st_mode)) fail(EACCES);
  // Where the folder takes no new file, a file that may be written is rewritten where it is.
  auto folderRefuses = [&](int err) {
    if (err == ENOENT)
      throw BasicError(ErrorCode::FileNotFound, "there is no folder " + dirOf(name));
    if (!(exists && (err == EACCES || err == EPERM))) fail(err);
    rewriteInPlace(name, target, bytes);
  };
  // Write beside the old file and rename over it, so that a failure leaves the old file whole.
  // Temporary files of earlier saves that were killed on the way go first.
  removeAbandonedTempFiles(dirOf(target));
  static std::minstd_rand rng(static_cast<unsigned>(::getpid()));
  std::string temp;
  std::optional<PendingTempFile> pending;
  int fd = -1;
  for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
    temp = tempFileFor(target, static_cast<unsigned>(rng()));
    if (int err = injected(FileStep::Open, name)) return folderRefuses(err);
    pending.emplace(temp);  // before it exists, so that no signal finds it unnamed
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      const int err = errno;
      pending.reset();
      if (err != EEXIST) return folderRefuses(err);
    } else if (!holdAsWriter(fd)) {  // another save's sweep took it before the lock was ours
      ::close(fd);
      fd = -1;
      pending.reset();
    }
  }
  if (fd < 0) fail(EEXIST);
  // Held open, and with it the lock, until the file has its name.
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
  if (exists) ::fchmod(file.get(), st.st_mode & 07777);
  int err = injected(FileStep::Rename, name);
  if (err == 0 && ::rename(temp.c_str(), target.c_str()) != 0) err = errno;
  if (err != 0) abandon(err);
  // The bytes are on the disk (fsync said so): closing now only gives the lock up.
}

void PosixFileStore::rewriteInPlace(const std::string& name, const std::string& target,
                                    std::span<const std::uint8_t> bytes) {
  EndingSignalsHeld held;
  Fd file(::open(target.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK));
  if (file.get() < 0) fail(errno);
  struct stat st {};
  if (::fstat(file.get(), &st) != 0) fail(errno);
  if (!S_ISREG(st.st_mode)) fail(EINVAL);
  // The old bytes, to put back if the new ones cannot all be written.
  std::vector<std::uint8_t> old(static_cast<std::size_t>(st.st_size));
  std::size_t have = 0;
  while (have < old.size()) {
    const ssize_t got =
        ::pread(file.get(), old.data() + have, old.size() - have, static_cast<off_t>(have));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) fail(errno);
    if (got == 0) break;
    have += static_cast<std::size_t>(got);
  }
  old.resize(have);
  auto putBack = [&](int err) {
    writeAllAt(file.get(), old, 0);
    ::ftruncate(file.get(), static_cast<off_t>(old.size()));
    ::fsync(file.get());
    fail(err);
  };
  int err = injected(FileStep::Write, name);
  if (err == 0) err = writeAllAt(file.get(), bytes, 0);
  if (err == 0 && ::ftruncate(file.get(), static_cast<off_t>(bytes.size())) != 0) err = errno;
  if (err == 0) err = injected(FileStep::Sync, name);
  if (err == 0 && ::fsync(file.get()) != 0 && errno != EINVAL) err = errno;
  if (err != 0) putBack(err);
}

}  // namespace platform

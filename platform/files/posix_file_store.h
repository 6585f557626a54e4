// The file store on a POSIX file system: names are looked up in one directory, a replaced file is
// written beside the old one and renamed over it, and the system's errors become file errors.
// The user's own permissions stand: a file without write permission is refused (70), not
// replaced; one without read permission is refused on load (75). Where the folder takes no new
// file but the file itself may be written, it is rewritten in place, and a failure puts its old
// bytes back. A temporary file does not outlive a signal that ends the program, and one left by
// a program killed outright is removed by the next save into its folder.
#pragma once

#include <functional>
#include <string>

#include "console/basic_error.h"

#include "console/platform.h"

namespace platform {

// The steps of a file operation at which a test can make the system fail.
enum class FileStep { Open, Read, Write, Sync, Rename };

class PosixFileStore : public console::FileStore {
 public:
  explicit PosixFileStore(std::string directory = ".");

  std::vector<std::uint8_t> readFile(const std::string& name, std::size_t maxBytes) override;
  // A symbolic link at the name stays a link: the file it leads to gets the new bytes, written
  // beside that file and renamed over it. A link to nothing is refused (75), a loop of links
  // too (64).
  void replaceFile(const std::string& name, std::span<const std::uint8_t> bytes) override;
  std::optional<std::int64_t> modifiedAt(const std::string& name) override;
  // One reading of the folder: a name no entry matches, ignoring case, is not there.
  std::vector<std::string> filesAmong(std::span<const std::string> names) override;
  // In any case, as a read looks the name up.
  bool hasEntry(const std::string& name) override;
  // The same file: by name, in another case, through a link or a hard link (device and inode).
  bool sameFile(const std::string& input, const std::string& output) const override;

  // The path a name resolves to for reading: the exact name, else an entry of the directory that
  // matches it ignoring case (the first in byte order). Empty when neither exists.
  std::string resolveForRead(const std::string& name) const;

  // Files the program brings with it (the help pages): where the folder has none of that name,
  // reading one looks in these folders in turn. Saving is never redirected.
  void setSuppliedFiles(std::vector<std::string> names, std::vector<std::string> folders);

  // Whether names must be the PC's short names, as screens and programs for the PC must. Files
  // only today's tools read (pictures, web pages) may be given any name.
  bool pcNamesOnly = true;

  // For tests: called before each step with the file name; a non-zero return is taken as the
  // errno of that step failing.
  std::function<int(FileStep, const std::string&)> faultHook;

 private:
  std::string path(const std::string& name) const;
  // What a read of the name opens: resolveForRead, then the supplied folders.
  std::string findForRead(const std::string& name) const;
  // What a save of the name replaces: the file a read would take, through any symbolic links.
  std::string writeTarget(const std::string& name) const;
  void checkName(const std::string& name) const;
  void rewriteInPlace(const std::string& name, const std::string& target,
                      std::span<const std::uint8_t> bytes);
  int injected(FileStep step, const std::string& name) const;
  std::string directory_;
  std::vector<std::string> suppliedNames_;
  std::vector<std::string> suppliedFolders_;
};

// The one table from the system's errno values to the numbered file errors. A load refused for
// lack of permission is 75 (Path/File access error); elsewhere that is 70 (Disk Write Protect).
console::ErrorCode fileErrorFromErrno(int err);
console::ErrorCode loadErrorFromErrno(int err);

// Whether the permission bits let this process write (read) the file. The superuser passes
// every check of the system, so for it a file is read-only (unreadable) when no one may write
// (read) it: the mode bits say what the user wants kept.
bool mayWrite(const std::string& path, unsigned mode);
bool mayRead(const std::string& path, unsigned mode);

}  // namespace platform

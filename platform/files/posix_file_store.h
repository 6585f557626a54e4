// The file store on a POSIX file system: names are looked up in one directory, a replaced file is
// written beside the old one and renamed over it, and the system's errors become file errors.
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
  void replaceFile(const std::string& name, std::span<const std::uint8_t> bytes) override;

  // The path a name resolves to for reading: the exact name, else an entry of the directory that
  // matches it ignoring case (the first in byte order). Empty when neither exists.
  std::string resolveForRead(const std::string& name) const;

  // For tests: called before each step with the file name; a non-zero return is taken as the
  // errno of that step failing.
  std::function<int(FileStep, const std::string&)> faultHook;

 private:
  std::string path(const std::string& name) const;
  int injected(FileStep step, const std::string& name) const;
  std::string directory_;
};

// The one table from the system's errno values to the numbered file errors.
console::ErrorCode fileErrorFromErrno(int err);

}  // namespace platform

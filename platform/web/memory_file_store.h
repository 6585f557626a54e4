// The file store of the page: files kept in memory by name, as one folder of the PC's short
// names, looked up ignoring case. The browser's storage mirrors it: every replaced file is
// handed to a listener that writes it through, and the page fills the store from its storage
// before the program starts. Files the page ships (the help pages) are read from it where the
// store has none of that name, as the programs read theirs from beside them; they never reach
// the storage, so the next version of the page brings its own.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "console/platform.h"

namespace platform::web {

class MemoryFileStore final : public console::FileStore {
 public:
  std::vector<std::uint8_t> readFile(const std::string& name, std::size_t maxBytes) override;
  void replaceFile(const std::string& name, std::span<const std::uint8_t> bytes) override;
  // One folder with no links: two names are the same file when they match ignoring case.
  bool sameFile(const std::string& input, const std::string& output) const override;

  // Files as the page's storage holds them, taken without telling the listener. Names that are
  // not short names are ignored.
  void restore(const std::string& name, std::vector<std::uint8_t> bytes);
  void supply(const std::string& name, std::vector<std::uint8_t> bytes);
  // A file that is there (or supplied) under the name in any case: its bytes, or nothing.
  const std::vector<std::uint8_t>* find(const std::string& name) const;
  void remove(const std::string& name);
  // The names of the user's files (not the supplied ones), in byte order.
  std::vector<std::string> names() const;

  // Told each file as it is replaced, under the name it is kept by.
  std::function<void(const std::string& name, const std::vector<std::uint8_t>& bytes)> onReplace;

 private:
  // The name a file is kept by: the existing file's, when one matches ignoring case.
  std::string keyFor(const std::string& name) const;
  std::map<std::string, std::vector<std::uint8_t>> files_;
  std::map<std::string, std::vector<std::uint8_t>> supplied_;  // by upper-case name
};

// The name in upper case, as the PC shows its names.
std::string upperName(const std::string& name);

}  // namespace platform::web

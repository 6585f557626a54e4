/*
 * Keeps byte arrays by name in two maps: files_ under the spelling first used, supplied_ under
 * upper case as a fallback. Lookups and changes in files_ go through keyFor, which settles the
 * spelling. Reading goes through find, which tries files_ before supplied_, so a user's file hides
 * a supplied one and removing it brings the supplied one back. Of the writers, only replaceFile
 * calls onReplace.
 */
#include "platform/web/memory_file_store.h"

#include <algorithm>
#include <cctype>

#include "console/basic_error.h"
#include "platform/files/short_name.h"

namespace platform::web {

using console::BasicError;
using console::ErrorCode;

std::string upperName(const std::string& name) {
  std::string upper = name;
  // toupper is undefined for negative values other than EOF, hence the unsigned char.
  std::transform(upper.begin(), upper.end(), upper.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return upper;
}

// With "Scrna.bld" kept, "SCRNA.BLD" gives "Scrna.bld", so a write replaces that entry instead of
// adding a second. A new name comes back as given.
std::string MemoryFileStore::keyFor(const std::string& name) const {
  const std::string upper = upperName(name);
  for (const auto& [key, bytes] : files_)
    if (upperName(key) == upper) return key;
  return name;
}

bool MemoryFileStore::sameFile(const std::string& input, const std::string& output) const {
  return upperName(input) == upperName(output);
}

// The pointer leads into the map's own vector, so it must not be used after that file is removed.
const std::vector<std::uint8_t>* MemoryFileStore::find(const std::string& name) const {
  if (auto it = files_.find(keyFor(name)); it != files_.end()) return &it->second;
  if (auto it = supplied_.find(upperName(name)); it != supplied_.end()) return &it->second;
  return nullptr;
}

std::vector<std::uint8_t> MemoryFileStore::readFile(const std::string& name, std::size_t maxBytes) {
  requireShortName(name);
  const std::vector<std::uint8_t>* bytes = find(name);
  if (bytes == nullptr) throw BasicError(ErrorCode::FileNotFound);
  // A file longer than maxBytes is cut there without an error.
  const std::size_t n = std::min(maxBytes, bytes->size());
  return {bytes->begin(), bytes->begin() + static_cast<std::ptrdiff_t>(n)};
}

void MemoryFileStore::replaceFile(const std::string& name, std::span<const std::uint8_t> bytes) {
  requireShortName(name);
  const std::string key = keyFor(name);
  std::vector<std::uint8_t>& kept = files_[key];
  kept.assign(bytes.begin(), bytes.end());
  if (onReplace) onReplace(key, kept);
}

void MemoryFileStore::restore(const std::string& name, std::vector<std::uint8_t> bytes) {
  if (!isValidShortName(name)) return;
  files_[keyFor(name)] = std::move(bytes);
}

void MemoryFileStore::supply(const std::string& name, std::vector<std::uint8_t> bytes) {
  supplied_[upperName(name)] = std::move(bytes);
}

void MemoryFileStore::remove(const std::string& name) { files_.erase(keyFor(name)); }

std::vector<std::string> MemoryFileStore::names() const {
  std::vector<std::string> out;
  for (const auto& [key, bytes] : files_) out.push_back(key);
  return out;
}

}  // namespace platform::web

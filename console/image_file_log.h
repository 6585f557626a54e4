// What each text page held when it was last loaded from or saved to a screen image file: for
// every file name, a digest of the page's rows 1 to 24 just after its last successful load or
// save, and which of the page's records is the latest. A program that must not lose work (on a
// hang-up) compares a page's digest now with these to learn whether it changed since.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace console {

// 64-bit FNV-1a: cheap, and a chance change that keeps it is out of the question in practice.
constexpr std::uint64_t imageDigest(std::span<const std::uint8_t> bytes) {
  std::uint64_t h = 0xcbf29ce484222325ULL;
  for (std::uint8_t b : bytes) h = (h ^ b) * 0x100000001b3ULL;
  return h;
}

class ImageFileLog {
 public:
  static constexpr int kPages = 4;

  struct Record {
    std::string name;            // as the program named the file
    bool saved = false;          // a save (else a load)
    std::uint64_t digest = 0;    // of the page's rows 1 to 24 just after it
    std::uint64_t sequence = 0;  // larger is later, over all pages
  };

  void note(int page, std::string_view name, bool saved, std::uint64_t digest) {
    if (page < 0 || page >= kPages) return;
    auto& records = pages_[static_cast<std::size_t>(page)];
    Record* r = find(records, name);
    if (!r) r = &records.emplace_back(Record{std::string(name), false, 0, 0});
    r->saved = saved;
    r->digest = digest;
    r->sequence = ++sequence_;
  }

  // The latest record of the file on the page, or null.
  const Record* of(int page, std::string_view name) const {
    if (page < 0 || page >= kPages) return nullptr;
    return find(pages_[static_cast<std::size_t>(page)], name);
  }
  // The page's latest record of any file, or null.
  const Record* latest(int page) const {
    if (page < 0 || page >= kPages) return nullptr;
    const Record* best = nullptr;
    for (const Record& r : pages_[static_cast<std::size_t>(page)])
      if (!best || r.sequence > best->sequence) best = &r;
    return best;
  }

 private:
  template <typename Records>
  static auto find(Records& records, std::string_view name) -> decltype(&records[0]) {
    for (auto& r : records)
      if (r.name == name) return &r;
    return nullptr;
  }

  std::array<std::vector<Record>, kPages> pages_;
  std::uint64_t sequence_ = 0;
};

}  // namespace console

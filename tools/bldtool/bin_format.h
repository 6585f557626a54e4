// BIN files: text memory as it is, 160 bytes a row (character, attribute, ...), no header.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "tools/bldtool/screen_page.h"

namespace bldtool {

// The 24 rows: 3840 bytes.
std::vector<std::uint8_t> writeBin(const ScreenPage& page);
// Screen 1 is the file's first 24 rows, 2 the next 24, ...; cells the file does not reach stay
// blank (a last character without its attribute included).
ScreenPage readBin(std::span<const std::uint8_t> bytes, int screen = 1);

// The same, fed a piece at a time, keeping only the screen asked for.
class BinReader {
 public:
  explicit BinReader(int screen = 1);
  void feed(std::span<const std::uint8_t> bytes);
  ScreenPage finish();
  // After finish: the screens the file's whole cells fill, at least 1.
  long long screens() const;

 private:
  std::uint64_t from_;   // the first byte of the screen kept
  std::uint64_t read_ = 0;
  ScreenPage page_;
};

}  // namespace bldtool

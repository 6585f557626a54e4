/*
 * Turns a screen into its plain cell bytes and back, with no header or escape codes. The reader
 * counts the bytes fed so far and copies those that fall into the chosen screen, so a piece may
 * end anywhere, even inside a cell.
 */
#include "tools/bldtool/bin_format.h"

#include <algorithm>

namespace bldtool {

std::vector<std::uint8_t> writeBin(const ScreenPage& page) { return {page.begin(), page.end()}; }

// A screen below 1 counts as 1; widening before the multiplication keeps a high screen number from
// overflowing int.
BinReader::BinReader(int screen)
    : from_(static_cast<std::uint64_t>(std::max(screen, 1) - 1) * console::kImageBytes),
      page_(blankPage()) {}

void BinReader::feed(std::span<const std::uint8_t> bytes) {
  const std::uint64_t start = read_;
  read_ += bytes.size();
  // The part of the piece that falls into the screen kept.
  const std::uint64_t lo = std::max(start, from_), hi = std::min(read_, from_ + console::kImageBytes);
  // A piece wholly before or after the screen gives lo >= hi, so nothing is copied.
  for (std::uint64_t at = lo; at < hi; ++at)
    page_[static_cast<std::size_t>(at - from_)] = bytes[static_cast<std::size_t>(at - start)];
}

ScreenPage BinReader::finish() {
  // Whole cells only: a last character without its attribute stays blank.
  if (read_ > from_ && read_ < from_ + console::kImageBytes && (read_ - from_) % 2 == 1) {
    // With 5 bytes in the screen this is index 4, the third cell's code.
    const auto last = static_cast<std::size_t>(read_ - from_ - 1);
    page_[last] = blankPage()[last];
  }
  return page_;
}

// Counts the whole input, not just the screen kept: 1921 cells make 2 screens, and an odd last
// byte adds no cell.
long long BinReader::screens() const {
  const std::uint64_t cells = read_ / 2;
  return std::max<long long>(static_cast<long long>((cells + kScreenRows * kScreenCols - 1) /
                                                    (kScreenRows * kScreenCols)),
                             1);
}

ScreenPage readBin(std::span<const std::uint8_t> bytes, int screen) {
  BinReader reader(screen);
  reader.feed(bytes);
  return reader.finish();
}

}  // namespace bldtool

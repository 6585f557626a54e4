#include "tools/bldtool/bin_format.h"

#include <algorithm>

namespace bldtool {

std::vector<std::uint8_t> writeBin(const ScreenPage& page) { return {page.begin(), page.end()}; }

ScreenPage readBin(std::span<const std::uint8_t> bytes, int screen) {
  ScreenPage page = blankPage();
  const std::size_t from = static_cast<std::size_t>(std::max(screen, 1) - 1) * page.size();
  if (from >= bytes.size()) return page;
  std::size_t n = std::min(bytes.size() - from, page.size());
  n -= n % 2;  // whole cells only
  std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(from), n, page.begin());
  return page;
}

}  // namespace bldtool

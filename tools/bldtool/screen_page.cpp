/*
 * Converts between a bare array of cells and the screen image file, leaving the file layout to the
 * console's encoder and decoder.
 */
#include "tools/bldtool/screen_page.h"

#include <algorithm>

#include "console/screen_image_file.h"

namespace bldtool {

ScreenPage blankPage(std::uint8_t attr) {
  ScreenPage page{};
  for (std::size_t i = 0; i < page.size(); i += 2) {
    page[i] = ' ';
    page[i + 1] = attr;
  }
  return page;
}

ScreenPage pageFromImageFile(std::span<const std::uint8_t> file) {
  const console::DecodedImage image = console::decodeImage(file);
  if (image.error) throw console::BasicError(*image.error);
  ScreenPage page = blankPage();
  // The copy stops at the shorter size: 160 bytes fill row 0 and leave rows 1 to 23 as blankPage
  // made them.
  std::copy_n(image.bytes.begin(), std::min(image.bytes.size(), page.size()), page.begin());
  return page;
}

std::vector<std::uint8_t> imageFileFromPage(const ScreenPage& page) {
  return console::encodeImage(page, 0, console::kImageBytes);
}

}  // namespace bldtool

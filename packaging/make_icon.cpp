// Draws the desktop icon from a screen image file: the square of cells whose top left cell is
// at COLUMN, ROW, drawn in the PC's font and colours as bldtool export draws a screen, and
// written as a PNG of exactly SIZE by SIZE pixels.
//   make_icon SCREEN.BLD OUT.png COLUMN ROW SIZE [SCALE]
// A cell is 8 by 16 pixels at scale 1, so SIZE must be a whole number of cells both ways.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/font/psf_font.h"
#include "tools/bldtool/png_format.h"
#include "tools/bldtool/screen_page.h"

namespace {

constexpr int kCellWidth = 8;
constexpr int kCellHeight = 16;

std::vector<std::uint8_t> readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bldtool::Picture crop(const bldtool::Picture& picture, int x0, int y0, int size) {
  bldtool::Picture out;
  out.width = size;
  out.height = size;
  for (int y = y0; y < y0 + size; ++y)
    for (int x = x0; x < x0 + size; ++x) out.pixels.push_back(picture.at(x, y));
  return out;
}

int run(const std::vector<std::string>& args) {
  if (args.size() != 5 && args.size() != 6)
    throw std::invalid_argument("usage: make_icon SCREEN.BLD OUT.png COLUMN ROW SIZE [SCALE]");
  const int column = std::stoi(args[2]);
  const int row = std::stoi(args[3]);
  const int size = std::stoi(args[4]);
  const int scale = args.size() == 6 ? std::stoi(args[5]) : 1;
  const int columns = size / (kCellWidth * scale);
  const int rows = size / (kCellHeight * scale);
  if (scale < 1 || scale > 2 || size <= 0 || columns * kCellWidth * scale != size ||
      rows * kCellHeight * scale != size)
    throw std::invalid_argument(std::to_string(size) + " pixels are not whole cells at scale " +
                                std::to_string(scale));
  if (column < 1 || row < 1 || column - 1 + columns > bldtool::kScreenCols ||
      row - 1 + rows > bldtool::kScreenRows)
    throw std::invalid_argument("the cells do not fit on the screen");
  const bldtool::ScreenPage page = bldtool::pageFromImageFile(readAll(args[0]));
  const bldtool::Picture screen =
      bldtool::drawPage(page, platform::font::loadPcGlyphs(), {scale, -1, true});
  const bldtool::Picture icon =
      crop(screen, (column - 1) * kCellWidth * scale, (row - 1) * kCellHeight * scale, size);
  const std::vector<std::uint8_t> png = bldtool::encodePng(icon);
  std::ofstream out(args[1], std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  if (!out.flush()) throw std::runtime_error("cannot write " + args[1]);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return run(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_icon: %s\n", e.what());
    return 1;
  }
}

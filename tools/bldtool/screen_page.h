// A screen as the image files hold it: rows 1 to 24 of a text page, 80 cells of a character byte
// and an attribute byte each (bits 0-3 character colour, 4-6 background, 7 blink).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "console/text_console.h"

namespace bldtool {

constexpr int kScreenRows = 24;
constexpr int kScreenCols = console::kCols;
constexpr int kRowBytes = 2 * kScreenCols;
static_assert(kScreenRows * kRowBytes == console::kImageBytes);

using ScreenPage = std::array<std::uint8_t, console::kImageBytes>;

// The attribute of an empty cell in the files other programs write: white (7) on black.
constexpr std::uint8_t kPlainAttribute = 0x07;
constexpr std::uint8_t kBlinkBit = 0x80;

struct Cell {
  std::uint8_t code = ' ';
  std::uint8_t attr = kPlainAttribute;
  int fg() const { return attr & 15; }
  int bg() const { return (attr >> 4) & 7; }
  bool blink() const { return (attr & kBlinkBit) != 0; }
  // Code 0 and the blank show nothing but the background.
  bool blank() const { return code == 0 || code == ' '; }
  friend bool operator==(const Cell&, const Cell&) = default;
};

// row 0-23, col 0-79.
inline Cell cellAt(const ScreenPage& page, int row, int col) {
  const auto at = static_cast<std::size_t>(row * kRowBytes + col * 2);
  return {page[at], page[at + 1]};
}
inline void setCell(ScreenPage& page, int row, int col, Cell cell) {
  const auto at = static_cast<std::size_t>(row * kRowBytes + col * 2);
  page[at] = cell.code;
  page[at + 1] = cell.attr;
}

// Every cell a blank in the given attribute.
ScreenPage blankPage(std::uint8_t attr = kPlainAttribute);

// The screen a screen image file holds: its first 3840 image bytes, whatever its offset word
// says (the loader places it, as VIDPAD and PAGEDATA do). An image of fewer bytes leaves the rest
// blank. Throws BasicError 54 for a file that is not a screen image, 62 for one cut short.
ScreenPage pageFromImageFile(std::span<const std::uint8_t> file);
// The file VIDPAD writes for a screen (header, 3840 bytes, end byte, filler).
std::vector<std::uint8_t> imageFileFromPage(const ScreenPage& page);

}  // namespace bldtool

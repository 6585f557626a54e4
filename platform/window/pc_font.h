// The PC's 8x16 character set as bitmaps, read at run time from a console font file (PSF1 or
// PSF2, gzip-compressed or not) whose first 256 glyphs are in code page 437 order.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

namespace platform {

// Where Debian's console-data package puts the PC font.
inline constexpr const char* kPcFontPath = "/usr/share/consolefonts/default8x16.psf.gz";
inline constexpr const char* kPcFontPackage = "console-data";

class FontError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct PcFont {
  static constexpr int kWidth = 8;
  static constexpr int kHeight = 16;
  static constexpr int kGlyphs = 256;
  // One byte per scan line, the leftmost pixel in bit 7.
  std::array<std::uint8_t, kGlyphs * kHeight> rows{};

  std::uint8_t row(std::uint8_t code, int line) const {
    return rows[static_cast<std::size_t>(code * kHeight + line)];
  }
  bool pixel(std::uint8_t code, int x, int line) const { return (row(code, line) >> (7 - x)) & 1; }
};

// The glyphs of a PSF file's bytes. Throws FontError when they are not a PSF font of 8x16
// glyphs with at least 256 of them.
PcFont parsePsfFont(std::span<const std::uint8_t> bytes);
// Reads and parses the file; a missing file's message names the package that brings it.
PcFont loadPcFont(const std::string& path = kPcFontPath);

}  // namespace platform

// Console fonts in the PC screen font format (PSF1 and PSF2), read at run time from the system's
// font folder, gzip-compressed or not. A font is a row of glyph bitmaps, one bit a pixel, most
// significant bit leftmost, each row padded to whole bytes; a font may carry a table that says
// which Unicode characters each glyph shows.
//
// The programs draw the PC character set from an 8x16 font: loadPcGlyphs gives the 16 rows of
// each code 0-255, the same for VIDPAD's window and bldtool's pictures.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform::font {

// The font the programs draw with, and the package that installs it.
inline constexpr const char* kDefaultFontPath = "/usr/share/consolefonts/default8x16.psf.gz";
inline constexpr const char* kDefaultFontPackage = "console-data";

// A font that cannot be read or is not a PSF font; what() says which and why.
class FontError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class PsfFont {
 public:
  // A font from the bytes of its file, compressed (gzip) or not. Throws FontError.
  static PsfFont parse(std::span<const std::uint8_t> file);
  // A font from its file. Throws FontError; a missing file's message names kDefaultFontPackage
  // when the file is the default font's (by its name, wherever it was looked for).
  static PsfFont load(const std::string& path);

  int width() const { return width_; }
  int height() const { return height_; }
  std::size_t glyphCount() const { return glyphCount_; }
  int bytesPerRow() const { return (width_ + 7) / 8; }
  bool hasUnicodeTable() const { return !unicode_.empty(); }

  // The bitmap of a glyph: height() rows of bytesPerRow() bytes. index < glyphCount().
  std::span<const std::uint8_t> glyph(std::size_t index) const;
  // The glyph the Unicode table gives for a character (the first, when several do).
  std::optional<std::size_t> glyphOf(char32_t cp) const;

 private:
  int width_ = 0;
  int height_ = 0;
  std::size_t glyphCount_ = 0;
  std::vector<std::uint8_t> bitmaps_;
  std::vector<std::pair<char32_t, std::size_t>> unicode_;  // sorted by character
};

// Far above any console font: a larger file, or one that inflates past it, is refused.
constexpr std::size_t kMaxFontBytes = 16u << 20;

constexpr int kPcGlyphWidth = 8;
constexpr int kPcGlyphHeight = 16;

// The 16 rows of each code of the PC character set, bit 7 the leftmost pixel.
using PcGlyphs = std::array<std::array<std::uint8_t, kPcGlyphHeight>, 256>;

// The PC glyphs of an 8x16 font of at least 256 glyphs. Glyph n stands for code n, as in fonts
// laid out in PC order; when unicodeOfCode is given and the font has a Unicode table, each code
// takes the glyph the table names for its character instead, where it names one. Throws
// FontError for a font of another size.
PcGlyphs pcGlyphs(const PsfFont& font,
                  const std::function<char32_t(std::uint8_t)>& unicodeOfCode = {});
// The PC glyphs of a font file, each code's glyph found by its code page 437 character where
// the font has a Unicode table. Throws FontError.
PcGlyphs loadPcGlyphs(const std::string& path = kDefaultFontPath);

// Inflates gzip data; other bytes come back as they are. Throws FontError when compressed data
// is damaged or would inflate past maxBytes.
std::vector<std::uint8_t> gunzipIfCompressed(std::span<const std::uint8_t> bytes,
                                             std::size_t maxBytes = kMaxFontBytes);

}  // namespace platform::font

/*
 * Turns a PSF1 or PSF2 console font, plain or gzipped, into glyph bitmaps and a sorted list
 * pairing characters with glyphs, and from those builds the 256 glyphs of a PC character set.
 * Loading reads the file up to a size limit and hands the bytes to the parser, which unpacks them,
 * checks the header, copies the bitmaps and then reads the optional character table. The parser's
 * final sort is what lets the later character lookup search by halves. Failures are thrown as
 * FontError, and loading puts the path in front of the parser's messages.
 */
#include "platform/font/psf_font.h"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include "platform/charset/cp437.h"
#include "platform/charset/utf8.h"

namespace platform::font {
namespace {

// PSF1: two magic bytes, a mode byte and the glyph height; glyphs are 8 pixels wide.
constexpr std::uint8_t kPsf1Magic[] = {0x36, 0x04};
constexpr std::uint8_t kPsf1Mode512 = 0x01, kPsf1HasTable = 0x02, kPsf1HasSequences = 0x04;
constexpr std::uint16_t kPsf1StartSequence = 0xFFFE, kPsf1EndGlyph = 0xFFFF;
constexpr std::size_t kPsf1HeaderBytes = 4;

// PSF2: magic, then seven 32-bit little-endian words: version, header size, flags, glyph count,
// bytes per glyph, height, width.
constexpr std::uint8_t kPsf2Magic[] = {0x72, 0xB5, 0x4A, 0x86};
constexpr std::uint32_t kPsf2HasTable = 0x01;
// Neither byte can occur in valid UTF-8, so a mark cannot be mistaken for part of a character.
constexpr std::uint8_t kPsf2StartSequence = 0xFE, kPsf2EndGlyph = 0xFF;
constexpr std::size_t kPsf2HeaderBytes = 32;

// Limits that keep a damaged header from asking for absurd amounts of memory.
constexpr std::uint32_t kMaxGlyphs = 65536;
constexpr std::uint32_t kMaxSide = 64;

// Each byte is widened before its shift, since a byte of 0x80 or more moved up 24 places would not
// fit a signed int. The caller makes sure that at + 3 is inside the data.
std::uint32_t word32(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
         static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

bool startsWith(std::span<const std::uint8_t> b, std::span<const std::uint8_t> magic) {
  return b.size() >= magic.size() && std::equal(magic.begin(), magic.end(), b.begin());
}

}  // namespace

std::vector<std::uint8_t> gunzipIfCompressed(std::span<const std::uint8_t> bytes,
                                             std::size_t maxBytes) {
  const bool gzip = bytes.size() >= 2 && bytes[0] == 0x1F && bytes[1] == 0x8B;
  if (!gzip) return {bytes.begin(), bytes.end()};
  z_stream z{};
  if (inflateInit2(&z, 15 + 16) != Z_OK) throw FontError("cannot start zlib");  // 16: gzip
  std::vector<std::uint8_t> out;
  z.next_in = const_cast<Bytef*>(bytes.data());  // zlib's interface is not const-correct
  z.avail_in = static_cast<uInt>(bytes.size());
  int rc = Z_OK;
  std::uint8_t chunk[16384];
  while (rc != Z_STREAM_END) {
    z.next_out = chunk;
    z.avail_out = sizeof chunk;
    rc = inflate(&z, Z_NO_FLUSH);
    if (rc != Z_OK && rc != Z_STREAM_END) {
      inflateEnd(&z);
      throw FontError("damaged compressed data");
    }
    out.insert(out.end(), chunk, chunk + (sizeof chunk - z.avail_out));
    // Tested after each chunk, so a small file that unpacks to something huge is stopped at most
    // 16384 bytes past the limit.
    if (out.size() > maxBytes) {
      inflateEnd(&z);
      throw FontError("compressed data too large");
    }
    // Input used up with room left in the chunk means zlib is waiting for bytes that will not
    // come. With a full chunk there may still be output held back, so the loop goes round again.
    if (rc == Z_OK && z.avail_in == 0 && z.avail_out != 0) {
      inflateEnd(&z);
      throw FontError("compressed data ends early");
    }
  }
  inflateEnd(&z);
  return out;
}

PsfFont PsfFont::parse(std::span<const std::uint8_t> file) {
  const std::vector<std::uint8_t> data = gunzipIfCompressed(file);
  const std::span<const std::uint8_t> b(data);
  PsfFont font;
  std::size_t glyphBytes = 0, glyphsAt = 0;
  bool table = false, psf2 = false;
  if (startsWith(b, kPsf1Magic)) {
    if (b.size() < kPsf1HeaderBytes) throw FontError("PSF1 header cut short");
    const std::uint8_t mode = b[2];
    font.width_ = 8;
    font.height_ = b[3];
    font.glyphCount_ = (mode & kPsf1Mode512) ? 512 : 256;
    // Eight pixels make one byte a row, so a glyph takes as many bytes as it has rows.
    glyphBytes = static_cast<std::size_t>(font.height_);
    glyphsAt = kPsf1HeaderBytes;
    table = (mode & (kPsf1HasTable | kPsf1HasSequences)) != 0;
  } else if (startsWith(b, kPsf2Magic)) {
    if (b.size() < kPsf2HeaderBytes) throw FontError("PSF2 header cut short");
    const std::uint32_t headerSize = word32(b, 8), flags = word32(b, 12), count = word32(b, 16),
                        perGlyph = word32(b, 20), height = word32(b, 24), width = word32(b, 28);
    // These bounds come before any arithmetic on the fields, so the sizes computed below stay
    // small. The header may be longer than 32 bytes, but not longer than the data.
    if (count == 0 || count > kMaxGlyphs || height == 0 || height > kMaxSide || width == 0 ||
        width > kMaxSide || headerSize < kPsf2HeaderBytes || headerSize > b.size())
      throw FontError("PSF2 header out of range");
    font.width_ = static_cast<int>(width);
    font.height_ = static_cast<int>(height);
    font.glyphCount_ = count;
    glyphBytes = static_cast<std::size_t>(font.bytesPerRow()) * height;
    if (perGlyph != glyphBytes)
      throw FontError("PSF2 glyph size does not match its width and height");
    glyphsAt = headerSize;
    table = (flags & kPsf2HasTable) != 0;
    psf2 = true;
  } else {
    throw FontError("not a PSF font");
  }
  // Only PSF1 can still have height 0 here; the range check above has refused it for PSF2.
  if (font.height_ == 0) throw FontError("font of height 0");
  // For example, a PSF1 font of 256 glyphs, 16 rows high, ends its glyphs at 4 + 16 * 256 = 4100,
  // where the table would start.
  const std::size_t glyphsEnd = glyphsAt + glyphBytes * font.glyphCount_;
  if (b.size() < glyphsEnd) throw FontError("glyphs cut short");
  font.bitmaps_.assign(b.begin() + static_cast<std::ptrdiff_t>(glyphsAt),
                       b.begin() + static_cast<std::ptrdiff_t>(glyphsEnd));
  if (!table) return font;

  // The table: for each glyph in turn its characters, then sequences of several characters
  // (which a single code cannot stand for, so they are skipped), then an end mark.
  std::size_t at = glyphsEnd;
  // A table that stops early is no error: the glyphs it does not reach just get no characters.
  for (std::size_t g = 0; g < font.glyphCount_ && at < b.size(); ++g) {
    bool inSequence = false;
    while (at < b.size()) {
      if (psf2) {
        if (b[at] == kPsf2EndGlyph) {
          ++at;
          break;
        }
        if (b[at] == kPsf2StartSequence) {
          ++at;
          // Stays set until the glyph's end mark, because only further sequences can follow the
          // first. The bytes 41 FE 41 CC 81 FF thus record U+0041 once and skip the pair after FE.
          inSequence = true;
          continue;
        }
        // A broken character is passed over up to the byte that breaks it, which may be a mark.
        const Utf8Char c = readUtf8(b, at);
        at += c.length;
        if (c.ok() && !inSequence) font.unicode_.emplace_back(c.cp, g);
      } else {
        if (at + 1 >= b.size()) {
          // A lone last byte is half a unit; moving to the end stops the outer loop as well.
          at = b.size();
          break;
        }
        const auto unit = static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
        at += 2;
        if (unit == kPsf1EndGlyph) break;
        if (unit == kPsf1StartSequence) {
          inSequence = true;
          continue;
        }
        if (!inSequence) font.unicode_.emplace_back(unit, g);
      }
    }
  }
  // Of several glyphs for one character, the first in the font wins.
  std::stable_sort(font.unicode_.begin(), font.unicode_.end(),
                   [](const auto& x, const auto& y) { return x.first < y.first; });
  return font;
}

PsfFont PsfFont::load(const std::string& path) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
  if (!file) {
    const int err = errno;
    // Uses the saved errno, as building the message could change it.
    if (err != ENOENT) throw FontError("cannot read the font " + path + ": " + std::strerror(err));
    std::string message = "the font " + path + " is missing";
    if (std::filesystem::path(path).filename() ==
        std::filesystem::path(kDefaultFontPath).filename())
      message += std::string(": install Debian's ") + kDefaultFontPackage + " package";
    throw FontError(message);
  }
  std::vector<std::uint8_t> bytes;
  std::uint8_t chunk[16384];
  for (;;) {
    const std::size_t n = std::fread(chunk, 1, sizeof chunk, file.get());
    bytes.insert(bytes.end(), chunk, chunk + n);
    if (bytes.size() > kMaxFontBytes) throw FontError("the font " + path + " is too large");
    // A short count means either the end of the file or a failure; ferror below tells them apart.
    if (n < sizeof chunk) break;
  }
  if (std::ferror(file.get()))
    throw FontError("cannot read the font " + path + ": " + std::strerror(errno));
  try {
    return parse(bytes);
  } catch (const FontError& e) {
    throw FontError(path + ": " + e.what());
  }
}

// The index is not checked and must be below the glyph count. The span points into the font's own
// bitmaps, so it must not outlive the font.
std::span<const std::uint8_t> PsfFont::glyph(std::size_t index) const {
  const std::size_t size = static_cast<std::size_t>(bytesPerRow() * height_);
  return std::span<const std::uint8_t>(bitmaps_).subspan(index * size, size);
}

// Relies on the order parse leaves: the search lands on the first entry for the character, and
// with the stable sort that is the lowest glyph index. A font without a table gives nothing for
// any character.
std::optional<std::size_t> PsfFont::glyphOf(char32_t cp) const {
  auto it = std::lower_bound(unicode_.begin(), unicode_.end(), cp,
                             [](const auto& entry, char32_t c) { return entry.first < c; });
  if (it == unicode_.end() || it->first != cp) return std::nullopt;
  return it->second;
}

PcGlyphs pcGlyphs(const PsfFont& font, const std::function<char32_t(std::uint8_t)>& unicodeOfCode) {
  if (font.width() != kPcGlyphWidth || font.height() != kPcGlyphHeight || font.glyphCount() < 256)
    throw FontError("the font is " + std::to_string(font.width()) + "x" +
                    std::to_string(font.height()) + " with " + std::to_string(font.glyphCount()) +
                    " glyphs; 8x16 with at least 256 is needed");
  PcGlyphs glyphs{};
  for (int code = 0; code < 256; ++code) {
    std::size_t index = static_cast<std::size_t>(code);
    // Without a mapping or a table the code itself is the glyph index. A character the font lacks
    // falls back to that too, which is in range because at least 256 glyphs were required above.
    if (unicodeOfCode && font.hasUnicodeTable())
      index = font.glyphOf(unicodeOfCode(static_cast<std::uint8_t>(code))).value_or(index);
    const auto rows = font.glyph(index);
    std::copy(rows.begin(), rows.end(), glyphs[static_cast<std::size_t>(code)].begin());
  }
  return glyphs;
}

// Going through the CP437 mapping puts the glyphs in PC order even when the font stores them in
// another, provided it has a character table.
PcGlyphs loadPcGlyphs(const std::string& path) { return pcGlyphs(PsfFont::load(path), cp437Glyph); }

}  // namespace platform::font

/*
 * Reads a font file through zlib into memory, works out its layout from the header, and copies the
 * first 256 glyphs into a PcFont. Parsing is separate from loading, so bytes from elsewhere take
 * the same checks; loading adds the path to their messages.
 */
#include "platform/window/pc_font.h"

#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

namespace platform {
namespace {

constexpr std::size_t kMaxFontBytes = 1 << 20;  // far above any console font

std::uint32_t le32(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
         static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

// Where the glyphs start, and how the font says they are shaped.
struct PsfLayout {
  std::size_t offset = 0;
  std::uint64_t count = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t bytesPerGlyph = 0;
};

// Both headers are reduced to one layout, whose numbers are the file's own claims until
// parsePsfFont checks them.
PsfLayout psfLayout(std::span<const std::uint8_t> b) {
  // PSF1: 36 04, mode (bit 0: 512 glyphs), bytes per glyph (= height, width 8).
  if (b.size() >= 4 && b[0] == 0x36 && b[1] == 0x04)
    return {4, (b[2] & 1) ? 512u : 256u, 8, b[3], b[3]};
  // PSF2: 72 b5 4a 86, version, header size, flags, count, bytes per glyph, height, width.
  if (b.size() >= 32 && le32(b, 0) == 0x864ab572u)
    return {le32(b, 8), le32(b, 16), le32(b, 28), le32(b, 24), le32(b, 20)};
  throw FontError("not a PSF console font");
}

}  // namespace

PcFont parsePsfFont(std::span<const std::uint8_t> bytes) {
  const PsfLayout f = psfLayout(bytes);
  if (f.width != PcFont::kWidth || f.height != PcFont::kHeight)
    throw FontError("the font's glyphs are " + std::to_string(f.width) + "x" +
                    std::to_string(f.height) + ", not 8x16");
  // At 8 pixels wide a scan line is one byte, so 16 lines must take 16 bytes. A PSF1 font passes
  // by construction; a PSF2 header states the size separately.
  if (f.bytesPerGlyph != PcFont::kHeight)
    throw FontError("the font's glyph size does not match its shape");
  if (f.count < PcFont::kGlyphs) throw FontError("the font has fewer than 256 glyphs");
  const std::size_t need = PcFont::kGlyphs * PcFont::kHeight;
  // The offset is compared first, because the unsigned subtraction would wrap if it were larger.
  // 256 glyphs need 4096 bytes after it; further glyphs are ignored.
  if (f.offset > bytes.size() || bytes.size() - f.offset < need)
    throw FontError("the font file is cut short");
  PcFont font;
  std::memcpy(font.rows.data(), bytes.data() + f.offset, need);
  return font;
}

PcFont loadPcFont(const std::string& path) {
  std::unique_ptr<gzFile_s, int (*)(gzFile)> file(gzopen(path.c_str(), "rb"), gzclose);
  if (!file) {
    // Kept at once, before the string work below can change errno.
    const int err = errno;
    std::string message = "cannot read the PC font " + path + ": " + std::strerror(err);
    if (err == ENOENT)
      message += " (install the Debian package " + std::string(kPcFontPackage) + ")";
    throw FontError(message);
  }
  std::vector<std::uint8_t> bytes;
  std::array<std::uint8_t, 8192> chunk;
  for (;;) {
    const int n = gzread(file.get(), chunk.data(), static_cast<unsigned>(chunk.size()));
    if (n < 0) throw FontError("cannot read the PC font " + path + ": not a readable gzip file");
    if (n == 0) break;
    bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + n);
    // Checked per chunk, on unpacked bytes, so a small file that expands enormously is stopped
    // early.
    if (bytes.size() > kMaxFontBytes) throw FontError("the PC font " + path + " is too large");
  }
  try {
    return parsePsfFont(bytes);
  } catch (const FontError& e) {
    throw FontError("cannot use the PC font " + path + ": " + e.what());
  }
}

}  // namespace platform

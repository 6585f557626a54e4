// The PSF font loader: PSF1 and PSF2, gzip-compressed or not, Unicode tables, damaged files.
#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/charset/cp437.h"
#include "platform/font/psf_font.h"

using namespace platform::font;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Glyph g's row r is (g + r) & 255, so every glyph is told apart by its first row.
void appendGlyphs(Bytes& out, std::size_t count, std::size_t rows, std::size_t bytesPerRow = 1) {
  // The order is that of the file: glyph, row, byte. The cast keeps the low 8 bits, so glyph 300
  // starts with 44, just as glyph 44 does.
  for (std::size_t g = 0; g < count; ++g)
    for (std::size_t r = 0; r < rows; ++r)
      for (std::size_t b = 0; b < bytesPerRow; ++b) out.push_back(static_cast<std::uint8_t>(g + r));
}

// Low byte first, as PSF files have it: 0x263A becomes 3A 26.
void put16(Bytes& out, unsigned v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void put32(Bytes& out, unsigned v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// A PSF1 font of 256 or 512 glyphs; table: per glyph, its 16-bit table entries (without the end
// mark), or none.
Bytes psf1(std::size_t glyphs, const std::vector<std::vector<unsigned>>* table = nullptr) {
  // The two magic bytes, the mode (bit 0 for 512 glyphs, bit 1 for a table) and the bytes of one
  // glyph, 16 for 16 rows of 8 pixels.
  Bytes out{0x36, 0x04, static_cast<std::uint8_t>((glyphs == 512 ? 1 : 0) | (table ? 2 : 0)), 16};
  appendGlyphs(out, glyphs, 16);
  if (table)
    for (std::size_t g = 0; g < glyphs; ++g) {
      // The table given may be shorter than the font; a glyph beyond it still needs its end mark,
      // or the later entries would belong to the wrong glyphs.
      if (g < table->size())
        for (unsigned unit : (*table)[g]) put16(out, unit);
      put16(out, 0xFFFF);
    }
  return out;
}

Bytes psf2(unsigned glyphs, unsigned width, unsigned height,
           const std::vector<std::string>* table = nullptr) {
  // Rounded up to whole bytes: 12 pixels take (12 + 7) / 8 = 2.
  const unsigned bytesPerRow = (width + 7) / 8;
  // The header is the magic and seven 32-bit numbers, 32 bytes in all: version, header size,
  // flags, glyph count, bytes per glyph, height and width.
  Bytes out{0x72, 0xB5, 0x4A, 0x86};
  put32(out, 0);
  put32(out, 32);
  put32(out, table ? 1 : 0);
  put32(out, glyphs);
  put32(out, bytesPerRow * height);
  put32(out, height);
  put32(out, width);
  appendGlyphs(out, glyphs, height, bytesPerRow);
  if (table)
    for (unsigned g = 0; g < glyphs; ++g) {
      if (g < table->size()) out.insert(out.end(), (*table)[g].begin(), (*table)[g].end());
      // 0xFF ends a glyph's entry; it cannot be part of UTF-8 text.
      out.push_back(0xFF);
    }
  return out;
}

Bytes gzip(const Bytes& in) {
  z_stream z{};
  // 15 is the largest window, and 16 added to it asks zlib for a gzip wrapper in place of its own.
  EXPECT_EQ(deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY), Z_OK);
  // deflate is called once and must finish, so the buffer has to hold the worst case; the 64 bytes
  // more leave room for the longer gzip header.
  Bytes out(compressBound(static_cast<uLong>(in.size())) + 64);
  z.next_in = const_cast<Bytef*>(in.data());
  z.avail_in = static_cast<uInt>(in.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// Gives the reason for a refusal, or "read" when the file was accepted, so that a failed
// comparison shows which it was.
std::string whyNot(const Bytes& file) {
  try {
    PsfFont::parse(file);
  } catch (const FontError& e) {
    return e.what();
  }
  return "read";
}

}  // namespace

TEST(PsfFont, Psf1AndPsf2PlainAndCompressed) {
  for (const Bytes& file : {psf1(256), gzip(psf1(256)), psf2(256, 8, 16), gzip(psf2(256, 8, 16))}) {
    const PsfFont font = PsfFont::parse(file);
    ASSERT_EQ(font.width(), 8);
    ASSERT_EQ(font.height(), 16);
    ASSERT_EQ(font.glyphCount(), 256u);
    EXPECT_FALSE(font.hasUnicodeTable());
    const PcGlyphs glyphs = pcGlyphs(font, platform::cp437Glyph);  // no table: glyph n is code n
    for (int code : {0, 1, 65, 219, 255}) {
      EXPECT_EQ(glyphs[static_cast<std::size_t>(code)][0], code);
      // The last row checks that the whole glyph was taken. For code 255 it is 270 & 255 = 14.
      EXPECT_EQ(glyphs[static_cast<std::size_t>(code)][15], (code + 15) & 255);
    }
  }
  // Wider glyphs take whole bytes a row.
  const PsfFont wide = PsfFont::parse(psf2(10, 12, 24));
  EXPECT_EQ(wide.bytesPerRow(), 2);
  // 24 rows of 2 bytes.
  EXPECT_EQ(wide.glyph(3).size(), 48u);
  EXPECT_EQ(wide.glyph(3)[0], 3);
}

TEST(PsfFont, UnicodeTablePicksTheGlyphOfEachCode) {
  // Glyph 300 shows the smiling face (code 1) and glyph 301 the full block (code 219); glyph
  // 302 names the smiling face only inside a sequence, which does not count.
  std::vector<std::vector<unsigned>> table(512);
  // These glyphs lie beyond 255, so no code reaches them by position: finding 44, from 300 & 255,
  // at code 1 shows that the table was followed.
  table[300] = {0x263A};
  table[301] = {0x2588, 0x2589};
  table[302] = {0xFFFE, 0x263A, 0x0301};
  table[65] = {'A'};
  const PsfFont font = PsfFont::parse(psf1(512, &table));
  EXPECT_TRUE(font.hasUnicodeTable());
  EXPECT_EQ(font.glyphOf(0x263A), 300u);
  EXPECT_EQ(font.glyphOf(0x2589), 301u);
  EXPECT_FALSE(font.glyphOf(0x0301));
  const PcGlyphs glyphs = pcGlyphs(font, platform::cp437Glyph);
  EXPECT_EQ(glyphs[1][0], 300 & 255);
  EXPECT_EQ(glyphs[219][0], 301 & 255);
  EXPECT_EQ(glyphs[65][0], 65);
  EXPECT_EQ(glyphs[66][0], 66) << "a code the table does not name keeps its own glyph";
  // Without the code's characters, positions stand.
  EXPECT_EQ(pcGlyphs(font)[1][0], 1);

  std::vector<std::string> utf8(256);
  utf8[7] = "\u263A";
  // In PSF2 the byte 0xFE starts a sequence, as 0xFFFE does in PSF1, so glyph 7 is the one for the
  // smiling face and glyph 8 does not take its place.
  utf8[8] = "\xFE\u263A";
  const PsfFont font2 = PsfFont::parse(psf2(256, 8, 16, &utf8));
  EXPECT_EQ(pcGlyphs(font2, platform::cp437Glyph)[1][0], 7);
}

TEST(PsfFont, DamagedFilesAreRefusedWithAReason) {
  Bytes cut = psf1(256);
  // The whole file has 4 + 256 * 16 = 4100 bytes; 1000 keep the header and cut into the glyphs.
  cut.resize(1000);
  Bytes badGzip = gzip(psf1(256));
  badGzip.resize(badGzip.size() / 2);
  Bytes huge = psf2(4, 8, 16);
  // Bytes 16 to 19 hold the glyph count, low byte first, so this makes it 0xFFFFFF. The header
  // must be refused before memory is set aside for that many.
  huge[16] = 0xFF, huge[17] = 0xFF, huge[18] = 0xFF;  // 16 million glyphs
  const std::vector<std::pair<Bytes, std::string>> cases{
      {Bytes{'h', 'e', 'l', 'l', 'o'}, "not a PSF font"},
      {cut, "glyphs cut short"},
      {badGzip, "compressed data ends early"},
      {huge, "PSF2 header out of range"},
      {Bytes{0x36, 0x04}, "PSF1 header cut short"},
  };
  for (const auto& [file, reason] : cases) EXPECT_EQ(whyNot(file), reason);
  // Both fonts are well formed; it is pcGlyphs that refuses them, since it needs glyphs 8 pixels
  // wide for 256 codes.
  EXPECT_THROW(pcGlyphs(PsfFont::parse(psf2(256, 9, 16))), FontError) << "9 pixels wide";
  EXPECT_THROW(pcGlyphs(PsfFont::parse(psf2(128, 8, 16))), FontError) << "128 glyphs";
  try {
    PsfFont::load("/nonexistent/font.psf");
    // Reached only if load did not throw.
    FAIL();
  } catch (const FontError& e) {
    EXPECT_EQ(std::string(e.what()), "the font /nonexistent/font.psf is missing");
  }
}

TEST(PsfFont, TheSystemFontHasThePcGlyphs) {
  // This test reads a font installed on the machine, so it is skipped, not failed, where there is
  // none.
  if (!std::filesystem::exists(kDefaultFontPath))
    GTEST_SKIP() << kDefaultFontPath << " is missing: install Debian's console-data";
  const PcGlyphs glyphs = pcGlyphs(PsfFont::load(kDefaultFontPath), platform::cp437Glyph);
  for (int row = 0; row < kPcGlyphHeight; ++row) {
    EXPECT_EQ(glyphs[219][static_cast<std::size_t>(row)], 0xFF) << "full block, row " << row;
    EXPECT_EQ(glyphs[32][static_cast<std::size_t>(row)], 0) << "blank, row " << row;
    EXPECT_EQ(glyphs[0][static_cast<std::size_t>(row)], 0) << "code 0, row " << row;
  }
  // The upper half block is lit above, dark below.
  EXPECT_EQ(glyphs[223][0], 0xFF);
  EXPECT_EQ(glyphs[223][15], 0);
}

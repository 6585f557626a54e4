// The PC font loader of the window and bldtool: PSF1 and PSF2, gzip-compressed or not, from bytes
// and from files, Unicode tables, damaged files and fonts of another shape, the installed font.
#include "platform/font/psf_font.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <bit>
#include <string>
#include <vector>

#include "platform/charset/cp437.h"
#include "tests/support/pc_font.h"
#include "tests/support/temp_dir.h"

using namespace platform::font;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Glyph g's row r is (g + r) & 255, so every glyph is told apart by its first row.
void appendGlyphs(Bytes& out, std::size_t count, std::size_t rows, std::size_t bytesPerRow = 1) {
  for (std::size_t g = 0; g < count; ++g)
    for (std::size_t r = 0; r < rows; ++r)
      for (std::size_t b = 0; b < bytesPerRow; ++b) out.push_back(static_cast<std::uint8_t>(g + r));
}

void put16(Bytes& out, unsigned v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void put32(Bytes& out, unsigned v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// A PSF1 font of 256 or 512 glyphs; table: per glyph, its 16-bit table entries (without the end
// mark), or none.
Bytes psf1(std::size_t glyphs, const std::vector<std::vector<unsigned>>* table = nullptr,
           std::uint8_t height = 16) {
  Bytes out{0x36, 0x04, static_cast<std::uint8_t>((glyphs == 512 ? 1 : 0) | (table ? 2 : 0)),
            height};
  appendGlyphs(out, glyphs, height);
  if (table)
    for (std::size_t g = 0; g < glyphs; ++g) {
      if (g < table->size())
        for (unsigned unit : (*table)[g]) put16(out, unit);
      put16(out, 0xFFFF);
    }
  return out;
}

Bytes psf2(unsigned glyphs, unsigned width, unsigned height,
           const std::vector<std::string>* table = nullptr, unsigned headerSize = 32) {
  const unsigned bytesPerRow = (width + 7) / 8;
  Bytes out{0x72, 0xB5, 0x4A, 0x86};
  put32(out, 0);
  put32(out, headerSize);
  put32(out, table ? 1 : 0);
  put32(out, glyphs);
  put32(out, bytesPerRow * height);
  put32(out, height);
  put32(out, width);
  out.resize(headerSize, 0);
  appendGlyphs(out, glyphs, height, bytesPerRow);
  if (table)
    for (unsigned g = 0; g < glyphs; ++g) {
      if (g < table->size()) out.insert(out.end(), (*table)[g].begin(), (*table)[g].end());
      out.push_back(0xFF);
    }
  return out;
}

Bytes gzip(const Bytes& in) {
  z_stream z{};
  EXPECT_EQ(deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY), Z_OK);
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

std::string whyNot(const Bytes& file) {
  try {
    PsfFont::parse(file);
  } catch (const FontError& e) {
    return e.what();
  }
  return "read";
}

// Why the bytes give no PC glyphs.
std::string whyNoPcGlyphs(const Bytes& file) {
  try {
    pcGlyphs(PsfFont::parse(file));
  } catch (const FontError& e) {
    return e.what();
  }
  return "read";
}

// Glyph n's first row is n and its last n + 15, as appendGlyphs makes them.
bool glyphsAreTheFixture(const PcGlyphs& glyphs) {
  for (int code = 0; code < 256; ++code) {
    const auto& rows = glyphs[static_cast<std::size_t>(code)];
    if (rows[0] != code || rows[15] != ((code + 15) & 255)) return false;
  }
  return true;
}

}  // namespace

TEST(PsfFont, Psf1AndPsf2PlainAndCompressed) {
  struct Case {
    const char* name;
    Bytes file;
    std::size_t glyphs;
  };
  const Case cases[] = {
      {"PSF1", psf1(256), 256},
      {"PSF1, compressed", gzip(psf1(256)), 256},
      {"PSF1 with 512 glyphs", psf1(512), 512},
      {"PSF2", psf2(256, 8, 16), 256},
      {"PSF2, compressed", gzip(psf2(256, 8, 16)), 256},
      {"PSF2 with a longer header and more glyphs", psf2(512, 8, 16, nullptr, 48), 512},
  };
  for (const Case& c : cases) {
    const PsfFont font = PsfFont::parse(c.file);
    ASSERT_EQ(font.width(), 8) << c.name;
    ASSERT_EQ(font.height(), 16) << c.name;
    ASSERT_EQ(font.glyphCount(), c.glyphs) << c.name;
    EXPECT_FALSE(font.hasUnicodeTable()) << c.name;
    // No table: glyph n is code n.
    EXPECT_TRUE(glyphsAreTheFixture(pcGlyphs(font, platform::cp437Glyph))) << c.name;
  }
  // Wider glyphs take whole bytes a row.
  const PsfFont wide = PsfFont::parse(psf2(10, 12, 24));
  EXPECT_EQ(wide.bytesPerRow(), 2);
  EXPECT_EQ(wide.glyph(3).size(), 48u);
  EXPECT_EQ(wide.glyph(3)[0], 3);
}

TEST(PsfFont, UnicodeTablePicksTheGlyphOfEachCode) {
  // Glyph 300 shows the smiling face (code 1) and glyph 301 the full block (code 219); glyph
  // 302 names the smiling face only inside a sequence, which does not count.
  std::vector<std::vector<unsigned>> table(512);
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
  utf8[8] = "\xFE\u263A";
  const PsfFont font2 = PsfFont::parse(psf2(256, 8, 16, &utf8));
  EXPECT_EQ(pcGlyphs(font2, platform::cp437Glyph)[1][0], 7);
}

TEST(PsfFont, DamagedFilesAndOtherShapesAreRefusedWithAReason) {
  Bytes cut = psf1(256);
  cut.resize(1000);
  Bytes lastByteMissing = psf2(256, 8, 16);
  lastByteMissing.pop_back();
  Bytes badGzip = gzip(psf1(256));
  badGzip.resize(badGzip.size() / 2);
  Bytes huge = psf2(4, 8, 16);
  huge[16] = 0xFF, huge[17] = 0xFF, huge[18] = 0xFF;  // 16 million glyphs
  Bytes farHeader = psf2(256, 8, 16);
  farHeader[11] = 0x40;  // a header of 1 GiB
  const std::vector<std::pair<Bytes, std::string>> cases{
      {Bytes{}, "not a PSF font"},
      {Bytes{'h', 'e', 'l', 'l', 'o'}, "not a PSF font"},
      {cut, "glyphs cut short"},
      {lastByteMissing, "glyphs cut short"},
      {badGzip, "compressed data ends early"},
      {huge, "PSF2 header out of range"},
      {farHeader, "PSF2 header out of range"},
      {Bytes{0x36, 0x04}, "PSF1 header cut short"},
  };
  for (const auto& [file, reason] : cases) EXPECT_EQ(whyNot(file), reason);

  // Fonts that are read but are no 8x16 PC font.
  const std::vector<std::pair<Bytes, std::string>> shapes{
      {psf1(256, nullptr, 8), "the font is 8x8 with 256 glyphs"},
      {psf2(256, 9, 16), "the font is 9x16 with 256 glyphs"},
      {psf2(128, 8, 16), "the font is 8x16 with 128 glyphs"},
  };
  for (const auto& [file, reason] : shapes)
    EXPECT_TRUE(whyNoPcGlyphs(file).starts_with(reason)) << whyNoPcGlyphs(file);
}

TEST(PsfFont, LoadsFilesAndNamesThePackageOfTheMissingPcFont) {
  testing_support::TempDir dir;
  dir.write("plain.psf", psf2(256, 8, 16));
  dir.write("packed.psf.gz", gzip(psf1(256)));
  EXPECT_TRUE(glyphsAreTheFixture(loadPcGlyphs(dir.file("plain.psf"))));
  EXPECT_TRUE(glyphsAreTheFixture(loadPcGlyphs(dir.file("packed.psf.gz"))));
  dir.write("broken.psf.gz", {0x1f, 0x8b, 8, 0, 0, 0, 0, 0, 0, 3, 0xFF, 0xFF});

  const std::vector<std::pair<std::string, std::string>> cases{
      // The PC font, wherever it was looked for, comes with console-data.
      {dir.file("default8x16.psf.gz"), "the font " + dir.file("default8x16.psf.gz") +
                                           " is missing: install Debian's console-data package"},
      {"/nonexistent/font.psf", "the font /nonexistent/font.psf is missing"},
      {dir.file("broken.psf.gz"), dir.file("broken.psf.gz") + ": damaged compressed data"},
      {dir.path(), "cannot read the font " + dir.path() + ": Is a directory"},
      {"/dev/zero", "the font /dev/zero is too large"},
  };
  for (const auto& [path, message] : cases) {
    try {
      loadPcGlyphs(path);
      ADD_FAILURE() << path << " was loaded";
    } catch (const FontError& e) {
      EXPECT_EQ(std::string(e.what()), message);
    }
  }
}

// The installed font is the PC's: blanks where the PC has them, the blocks solid where they
// belong, the two faces told apart.
TEST(PsfFont, TheSystemFontHasThePcGlyphs) {
  SKIP_WITHOUT_PC_FONT();
  const PcGlyphs glyphs = loadPcGlyphs();
  auto lit = [&](std::uint8_t code) {
    int n = 0;
    for (std::uint8_t row : glyphs[code]) n += std::popcount(row);
    return n;
  };
  for (int row = 0; row < kPcGlyphHeight; ++row) {
    EXPECT_EQ(glyphs[219][static_cast<std::size_t>(row)], 0xFF) << "full block, row " << row;
    EXPECT_EQ(glyphs[221][static_cast<std::size_t>(row)], 0xF0) << "left half block, row " << row;
  }
  EXPECT_EQ(lit(0), 0);
  EXPECT_EQ(lit(32), 0);
  EXPECT_EQ(lit(255), 0) << "no-break space";
  // The upper half block is lit above, dark below; the lower one the other way round.
  EXPECT_EQ(glyphs[223][0], 0xFF);
  EXPECT_EQ(glyphs[223][15], 0);
  EXPECT_TRUE(glyphs[220][15] == 0xFF && glyphs[220][0] == 0);
  EXPECT_GT(lit('A'), 10);
  EXPECT_NE(glyphs[1][5], glyphs[2][5]) << "the two smiling faces differ";
}

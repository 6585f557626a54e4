// The PC font: PSF1 and PSF2 files, gzip-compressed or not, their faults, and the installed font.
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "platform/window/pc_font.h"
#include "tests/support/temp_dir.h"
#include "tests/support/window_rig.h"

namespace platform {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Glyphs whose every scan line says which glyph and line it is.
Bytes glyphBytes(int count, int height) {
  Bytes b;
  for (int g = 0; g < count; ++g)
    for (int line = 0; line < height; ++line) b.push_back(static_cast<std::uint8_t>(g ^ line));
  return b;
}

// Four header bytes, then the bitmaps. The third byte flags 512 glyphs only when count is exactly
// that; any other count is announced as 256.
Bytes psf1(int count = 256, int height = 16) {
  Bytes b{0x36, 0x04, static_cast<std::uint8_t>(count == 512 ? 1 : 0),
          static_cast<std::uint8_t>(height)};
  const Bytes g = glyphBytes(count, height);
  b.insert(b.end(), g.begin(), g.end());
  return b;
}

// Appends the lowest byte first whatever the host's byte order, as PSF2 wants: 0x864ab572 goes out
// as 72 b5 4a 86.
void put32(Bytes& b, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// The eight fields fill 32 bytes, so headerSize must be at least 32: the resize below would
// otherwise cut fields off.
Bytes psf2(std::uint32_t count = 256, std::uint32_t width = 8, std::uint32_t height = 16,
           std::uint32_t headerSize = 32) {
  Bytes b;
  put32(b, 0x864ab572u);
  put32(b, 0);
  put32(b, headerSize);
  put32(b, 0);
  put32(b, count);
  // Bytes per glyph, each row rounded up to whole bytes: width 8 gives 16 for 16 lines, width 9
  // gives 32.
  put32(b, height * ((width + 7) / 8));
  put32(b, height);
  put32(b, width);
  // A 48-byte header gets 16 zero bytes here, so a reader that assumed the glyphs start at 32
  // would find blanks first.
  b.resize(headerSize, 0);
  const Bytes g = glyphBytes(static_cast<int>(count), static_cast<int>(height));
  b.insert(b.end(), g.begin(), g.end());
  return b;
}

// Looks at the first 256 glyphs only, so fonts made with 512 pass on their lower half.
bool glyphsAreTheFixture(const PcFont& font) {
  for (int g = 0; g < 256; ++g)
    for (int line = 0; line < 16; ++line)
      if (font.row(static_cast<std::uint8_t>(g), line) != static_cast<std::uint8_t>(g ^ line))
        return false;
  return true;
}

TEST(PcFont, ReadsPsf1AndPsf2) {
  struct Case {
    const char* name;
    Bytes bytes;
  };
  const Case cases[] = {
      {"PSF1", psf1()},
      {"PSF1 with 512 glyphs", psf1(512)},
      {"PSF2", psf2()},
      {"PSF2 with a longer header and more glyphs", psf2(512, 8, 16, 48)},
  };
  for (const Case& c : cases) EXPECT_TRUE(glyphsAreTheFixture(parsePsfFont(c.bytes))) << c.name;
  const PcFont font = parsePsfFont(psf1());
  EXPECT_TRUE(font.pixel(1, 7, 0)) << "glyph 1, line 0 is 00000001: its last pixel is set";
  EXPECT_FALSE(font.pixel(1, 0, 0));
}

TEST(PcFont, RefusesWhatIsNotAn8x16PcFont) {
  struct Case {
    const char* name;
    Bytes bytes;
    const char* message;
  };
  Bytes cut = psf2();
  // One byte less leaves the last glyph without its last line: 4127 bytes where the header
  // promises 32 + 4096.
  cut.resize(cut.size() - 1);
  Bytes farHeader = psf2();
  // Bytes 8 to 11 hold the header size, lowest first, so this sets its top byte.
  farHeader[11] = 0x40;  // header size 1 GiB
  const Case cases[] = {
      {"empty", {}, "not a PSF"},
      {"other file", {'G', 'I', 'F', '8', '9', 'a'}, "not a PSF"},
      {"8x8", psf1(256, 8), "8x8"},
      {"9x16", psf2(256, 9, 16), "9x16"},
      {"too few glyphs", psf2(128), "fewer than 256"},
      {"cut short", cut, "cut short"},
      {"header beyond the end", farHeader, "cut short"},
  };
  for (const Case& c : cases) {
    // Only FontError is caught; an exception of another type leaves the loop and fails the test.
    try {
      parsePsfFont(c.bytes);
      ADD_FAILURE() << c.name << ": accepted";
    } catch (const FontError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
          << c.name << ": " << e.what();
    }
  }
}

TEST(PcFont, LoadsCompressedAndPlainFilesAndNamesThePackageWhenMissing) {
  testing_support::TempDir dir;
  const Bytes font = psf2();
  dir.write("plain.psf", font);
  gzFile gz = gzopen(dir.file("packed.psf.gz").c_str(), "wb");
  ASSERT_NE(gz, nullptr);
  ASSERT_EQ(gzwrite(gz, font.data(), static_cast<unsigned>(font.size())),
            static_cast<int>(font.size()));
  // Closing writes out what zlib still buffers and the gzip trailer, so it has to come before the
  // file is loaded.
  gzclose(gz);
  EXPECT_TRUE(glyphsAreTheFixture(loadPcFont(dir.file("plain.psf"))));
  EXPECT_TRUE(glyphsAreTheFixture(loadPcFont(dir.file("packed.psf.gz"))));

  try {
    loadPcFont(dir.file("missing.psf.gz"));
    ADD_FAILURE() << "a missing font was loaded";
  } catch (const FontError& e) {
    const std::string message = e.what();
    EXPECT_NE(message.find("missing.psf.gz"), std::string::npos) << message;
    EXPECT_NE(message.find("console-data"), std::string::npos) << message;
  }
  // A well-formed ten-byte gzip header, then data that starts with a block type deflate reserves,
  // so the fault shows only while unpacking.
  dir.write("broken.psf.gz", {0x1f, 0x8b, 8, 0, 0, 0, 0, 0, 0, 3, 0xFF, 0xFF});
  EXPECT_THROW(loadPcFont(dir.file("broken.psf.gz")), FontError);
}

// The installed font is the PC's: blanks where the PC has them, the full block solid, the half
// blocks where they belong.
TEST(PcFont, InstalledFontHasThePcGlyphs) {
  SKIP_WITHOUT_PC_FONT();
  const PcFont font = loadPcFont();
  // Counts the set pixels of a glyph, out of 8 x 16 = 128; a half block therefore has 64.
  auto lit = [&](std::uint8_t code) {
    int n = 0;
    for (int line = 0; line < 16; ++line)
      for (int x = 0; x < 8; ++x) n += font.pixel(code, x, line);
    return n;
  };
  EXPECT_EQ(lit(0), 0);
  EXPECT_EQ(lit(32), 0);
  EXPECT_EQ(lit(255), 0) << "no-break space";
  EXPECT_EQ(lit(219), 128) << "full block";
  EXPECT_TRUE(font.row(220, 15) == 0xFF && font.row(220, 0) == 0) << "lower half block";
  EXPECT_EQ(lit(221), 64) << "left half block";
  // A count of 64 would fit the right half as well, so one pixel at each edge settles the side.
  EXPECT_TRUE(font.pixel(221, 0, 8) && !font.pixel(221, 7, 8));
  EXPECT_GT(lit('A'), 10);
  EXPECT_NE(font.row(1, 5), font.row(2, 5)) << "the two smiling faces differ";
}

}  // namespace
}  // namespace platform

// Pictures of screens: glyphs in their colours at 1x and 2x, the border, the blink phases, PNG and
// two-frame animated PNG files, and agreement with the pictures Debian's ansilove draws of our
// ANSI files.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <iostream>
#include <set>
#include <string>

#include "platform/font/psf_font.h"
#include "platform/terminal/palette.h"
#include "tests/support/pc_font.h"
#include "tests/support/screen_fixture.h"
#include "tests/support/temp_dir.h"
#include "tools/bldtool/ans_format.h"
#include "tools/bldtool/pc_colours.h"
#include "tools/bldtool/png_format.h"
#include "tools/bldtool/screen_page.h"

using namespace bldtool;
using platform::font::PcGlyphs;

namespace {

using Bytes = std::vector<std::uint8_t>;

// 'A' lights the leftmost pixel of every row; every other glyph is empty.
PcGlyphs leftBarGlyphs() {
  PcGlyphs g{};
  g['A'].fill(0x80);
  return g;
}

ScreenPage twoCells() {
  ScreenPage page = blankPage();
  setCell(page, 0, 0, {'A', 0x1E});  // yellow on blue
  setCell(page, 0, 1, {'A', 0x9C});  // blinking light red on blue
  return page;
}

struct PngChunk {
  std::string type;
  Bytes data;
  bool crcGood;
};

std::vector<PngChunk> chunks(const Bytes& png) {
  std::vector<PngChunk> out;
  for (std::size_t at = 8; at + 12 <= png.size();) {
    const std::size_t n = static_cast<std::size_t>(png[at]) << 24 |
                          static_cast<std::size_t>(png[at + 1]) << 16 |
                          static_cast<std::size_t>(png[at + 2]) << 8 | png[at + 3];
    const uLong crc = crc32(0L, png.data() + at + 4, static_cast<uInt>(n + 4));
    const std::size_t c = at + 8 + n;
    const uLong stored = static_cast<uLong>(png[c]) << 24 | static_cast<uLong>(png[c + 1]) << 16 |
                         static_cast<uLong>(png[c + 2]) << 8 | png[c + 3];
    out.push_back({std::string(png.begin() + static_cast<std::ptrdiff_t>(at + 4),
                               png.begin() + static_cast<std::ptrdiff_t>(at + 8)),
                   Bytes(png.begin() + static_cast<std::ptrdiff_t>(at + 8),
                         png.begin() + static_cast<std::ptrdiff_t>(c)),
                   crc == stored});
    at = c + 4;
  }
  return out;
}

unsigned be32(const Bytes& b, std::size_t at) {
  return static_cast<unsigned>(b[at]) << 24 | static_cast<unsigned>(b[at + 1]) << 16 |
         static_cast<unsigned>(b[at + 2]) << 8 | b[at + 3];
}

void appendChunk(Bytes& out, const std::string& type, const Bytes& data) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<std::uint8_t>(data.size() >> s));
  const std::size_t from = out.size();
  out.insert(out.end(), type.begin(), type.end());
  out.insert(out.end(), data.begin(), data.end());
  const uLong crc = crc32(0L, out.data() + from, static_cast<uInt>(out.size() - from));
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<std::uint8_t>(crc >> s));
}

// The PC colours of a decoded picture, pixel by pixel.
std::vector<std::uint8_t> pcColours(const RgbPicture& p) {
  std::vector<std::uint8_t> out;
  for (std::size_t i = 0; i + 2 < p.rgb.size(); i += 3)
    out.push_back(
        static_cast<std::uint8_t>(nearestPcColour({p.rgb[i], p.rgb[i + 1], p.rgb[i + 2]})));
  return out;
}

ScreenPage fixture(const std::string& name) { return testing_support::fixturePage(name); }

// A cell's colours: the (at most) two most common colours of its 8x16 pixels, as a set. Colours
// outside the picture count as black.
std::set<int> cellColours(const std::vector<std::uint8_t>& pixels, int width, int height, int row,
                          int col) {
  std::array<int, 16> count{};
  for (int y = row * 16; y < row * 16 + 16; ++y)
    for (int x = col * 8; x < col * 8 + 8; ++x)
      ++count[y < height && x < width ? pixels[static_cast<std::size_t>(y * width + x)] : 0];
  std::array<int, 16> order{};
  for (int i = 0; i < 16; ++i) order[static_cast<std::size_t>(i)] = i;
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return count[static_cast<std::size_t>(a)] > count[static_cast<std::size_t>(b)];
  });
  std::set<int> out;
  for (std::size_t i = 0; i < 2; ++i)
    if (count[static_cast<std::size_t>(order[i])] > 0) out.insert(order[i]);
  return out;
}

}  // namespace

TEST(BldtoolPicture, GlyphsColoursScaleBorderAndBlink) {
  const PcGlyphs glyphs = leftBarGlyphs();
  const Picture one = drawPage(twoCells(), glyphs, {1, -1, true});
  ASSERT_EQ(one.width, 640);
  ASSERT_EQ(one.height, 384);
  EXPECT_EQ(one.at(0, 0), 14);   // the lit pixel in the character colour
  EXPECT_EQ(one.at(1, 0), 1);    // the rest in the background
  EXPECT_EQ(one.at(8, 15), 12);  // the blinking cell, shown
  EXPECT_EQ(one.at(16, 0), 7 & 0) << "an untouched cell: white on black, blank";
  const Picture hidden = drawPage(twoCells(), glyphs, {1, -1, false});
  EXPECT_EQ(hidden.at(8, 15), 1) << "in the other phase a blinking glyph is its background";
  EXPECT_EQ(hidden.at(0, 0), 14) << "cells that do not blink stay";

  const Picture two = drawPage(twoCells(), glyphs, {2, -1, true});
  ASSERT_EQ(two.width, 1280);
  ASSERT_EQ(two.height, 768);
  EXPECT_EQ(two.at(1, 1), 14);
  EXPECT_EQ(two.at(2, 0), 1);
  EXPECT_EQ(two.at(16, 31), 12);

  // Border colour 4 (red), and 20: red with the intensity flag, light red.
  const Picture framed = drawPage(twoCells(), glyphs, {1, 4, true});
  EXPECT_EQ(framed.width, 640 + 2 * kBorderPixels);
  EXPECT_EQ(framed.height, 384 + 2 * kBorderPixels);
  EXPECT_EQ(framed.at(0, 0), 4);
  EXPECT_EQ(framed.at(kBorderPixels, kBorderPixels), 14);
  EXPECT_EQ(framed.at(framed.width - 1, framed.height - 1), 4);
  EXPECT_EQ(drawPage(twoCells(), glyphs, {2, 20, true}).at(31, 0), 12);
}

TEST(BldtoolPicture, PngHoldsTheSixteenColours) {
  const Picture p = drawPage(twoCells(), leftBarGlyphs(), {1, 9, true});
  const Bytes png = encodePng(p);
  const std::vector<PngChunk> c = chunks(png);
  ASSERT_GE(c.size(), 4u);
  EXPECT_EQ(c[0].type, "IHDR");
  EXPECT_EQ(c[0].data[9], 3) << "a palette picture";
  const auto palette =
      std::find_if(c.begin(), c.end(), [](const PngChunk& k) { return k.type == "PLTE"; });
  ASSERT_NE(palette, c.end());
  EXPECT_EQ(palette->data.size(), 48u);
  const RgbPicture back = decodePngRgb(png);
  ASSERT_EQ(back.width, p.width);
  ASSERT_EQ(back.height, p.height);
  EXPECT_EQ(pcColours(back), p.pixels);
}

TEST(BldtoolPicture, BlinkingScreenAsTwoFrameAnimation) {
  const Picture shown = drawPage(twoCells(), leftBarGlyphs(), {1, -1, true});
  const Picture hidden = drawPage(twoCells(), leftBarGlyphs(), {1, -1, false});
  const Bytes apng = encodeTwoFramePng(shown, hidden, 267);
  const std::vector<PngChunk> c = chunks(apng);
  std::vector<std::string> types;
  for (const PngChunk& chunk : c) {
    EXPECT_TRUE(chunk.crcGood) << chunk.type;
    if (chunk.type == "sRGB" || chunk.type == "gAMA") continue;  // libpng's colour space notes
    if (types.empty() || types.back() != chunk.type) types.push_back(chunk.type);
  }
  EXPECT_EQ(types, (std::vector<std::string>{"IHDR", "PLTE", "acTL", "fcTL", "IDAT", "fcTL", "fdAT",
                                             "IEND"}));
  const auto find = [&](const std::string& type, int nth) {
    for (const PngChunk& chunk : c)
      if (chunk.type == type && nth-- == 0) return chunk.data;
    return Bytes{};
  };
  EXPECT_EQ(be32(find("acTL", 0), 0), 2u) << "frames";
  EXPECT_EQ(be32(find("acTL", 0), 4), 0u) << "played forever";
  const Bytes control0 = find("fcTL", 0), control1 = find("fcTL", 1), data = find("fdAT", 0);
  EXPECT_EQ(be32(control0, 0), 0u);
  EXPECT_EQ(be32(control1, 0), 1u);
  EXPECT_EQ(be32(data, 0), 2u);
  EXPECT_EQ(be32(control0, 4), 640u);
  EXPECT_EQ(be32(control0, 8), 384u);
  EXPECT_EQ(control0[20] << 8 | control0[21], 267) << "delay numerator";
  EXPECT_EQ(control0[22] << 8 | control0[23], 1000) << "delay denominator";

  // A viewer without animation shows the first frame; the second is the hidden phase.
  EXPECT_EQ(pcColours(decodePngRgb(apng)), shown.pixels);
  Bytes second{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  appendChunk(second, "IHDR", find("IHDR", 0));
  appendChunk(second, "PLTE", find("PLTE", 0));
  appendChunk(second, "IDAT", Bytes(data.begin() + 4, data.end()));
  appendChunk(second, "IEND", {});
  EXPECT_EQ(pcColours(decodePngRgb(second)), hidden.pixels);
}

// Our ANSI file drawn by ansilove and the same screen drawn by us agree cell by cell in colour.
// The fonts differ in places, and codes a viewer acts on show as their stand-ins there, so each
// cell is compared by its two colours, not its pixels.
TEST(BldtoolAnsilove, PicturesAgreeCellByCellInColour) {
  if (std::system("command -v ansilove >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "ansilove is not installed (Debian package ansilove)";
  SKIP_WITHOUT_PC_FONT();
  const PcGlyphs glyphs = platform::font::loadPcGlyphs();
  testing_support::TempDir dir;
  for (const std::string name : {"CODES", "ATTRS", "BOX", "BLANKS"}) {
    const ScreenPage page = fixture(name + ".BLD");
    dir.write(name + ".ANS", writeAns(page));
    const std::string command = "ansilove -q -o '" + dir.file(name + ".png") + "' '" +
                                dir.file(name + ".ANS") + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const RgbPicture theirs = decodePngRgb(dir.read(name + ".png"));
    ASSERT_EQ(theirs.width, 640) << name;
    const std::vector<std::uint8_t> theirColours = pcColours(theirs);
    const Picture ours = drawPage(page, glyphs, {1, -1, true});
    int agree = 0;
    std::string firstMismatches;
    for (int row = 0; row < kScreenRows; ++row)
      for (int col = 0; col < kScreenCols; ++col) {
        const auto a = cellColours(ours.pixels, ours.width, ours.height, row, col);
        const auto b = cellColours(theirColours, theirs.width, theirs.height, row, col);
        if (a == b) {
          ++agree;
        } else if (firstMismatches.size() < 200) {
          firstMismatches += " (" + std::to_string(row + 1) + "," + std::to_string(col + 1) + ")";
        }
      }
    std::cout << "ansilove agrees with our picture of " << name << " in " << agree << " of "
              << kScreenRows * kScreenCols << " cells\n";
    EXPECT_EQ(agree, kScreenRows * kScreenCols) << name << " differs at" << firstMismatches;
  }
}

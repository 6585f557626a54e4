/*
 * Draws a screen as a picture of PC colour numbers and encodes it as a PNG, still or with two
 * blinking frames. drawPage fills one byte per pixel from the glyph bitmaps, and encodePng hands
 * those bytes to libpng with a colour map in the same order. For the animation both frames are
 * encoded that way, taken apart into chunks and joined into a single file. decodePngRgb goes the
 * other way, from a PNG file to plain RGB.
 */
#include "tools/bldtool/png_format.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <stdexcept>
#include <string>

#include "platform/terminal/palette.h"
#include "platform/terminal/screen_writer.h"

namespace bldtool {
namespace {

using platform::font::kPcGlyphHeight;
using platform::font::kPcGlyphWidth;

// Entry c is PC colour c, so a pixel's byte is its colour number and needs no translation.
std::array<std::uint8_t, 3 * platform::kPcColours> pcColourMap() {
  std::array<std::uint8_t, 3 * platform::kPcColours> map{};
  for (int c = 0; c < platform::kPcColours; ++c) {
    const platform::Rgb rgb = platform::pcColourRgb(c);
    const auto i = static_cast<std::size_t>(3 * c);
    map[i] = rgb.r;
    map[i + 1] = rgb.g;
    map[i + 2] = rgb.b;
  }
  return map;
}

// The chunks of a PNG file, after its signature.
constexpr std::array<std::uint8_t, 8> kSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// Length and checksum are not kept, because appendChunk works both out again.
struct Chunk {
  std::string type;
  std::vector<std::uint8_t> data;
};

// Most significant byte first, as PNG stores its numbers. The caller makes sure that four bytes
// are there.
std::uint32_t word32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) << 24 | static_cast<std::uint32_t>(b[at + 1]) << 16 |
         static_cast<std::uint32_t>(b[at + 2]) << 8 | static_cast<std::uint32_t>(b[at + 3]);
}

std::vector<Chunk> chunksOf(const std::vector<std::uint8_t>& png) {
  std::vector<Chunk> chunks;
  // The 12 bytes are a chunk's fixed part: length, type and checksum, four each. A chunk with 13
  // bytes of data moves at on by 25.
  for (std::size_t at = kSignature.size(); at + 12 <= png.size();) {
    const std::uint32_t length = word32(png, at);
    // A length that reaches past the end stops the walk, and the chunks found so far are returned.
    if (at + 12 + length > png.size()) break;
    Chunk c;
    c.type.assign(png.begin() + static_cast<std::ptrdiff_t>(at + 4),
                  png.begin() + static_cast<std::ptrdiff_t>(at + 8));
    c.data.assign(png.begin() + static_cast<std::ptrdiff_t>(at + 8),
                  png.begin() + static_cast<std::ptrdiff_t>(at + 8 + length));
    chunks.push_back(std::move(c));
    at += 12 + length;
  }
  return chunks;
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}
void put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v >> 8));
  out.push_back(static_cast<std::uint8_t>(v));
}

void appendChunk(std::vector<std::uint8_t>& out, std::string_view type,
                 const std::vector<std::uint8_t>& data) {
  // The length counts the data alone, not the type or the checksum.
  put32(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t typeAt = out.size();
  out.insert(out.end(), type.begin(), type.end());
  out.insert(out.end(), data.begin(), data.end());
  // The checksum covers type and data but not the length, hence the start at typeAt.
  const uLong crc = crc32(0L, out.data() + typeAt, static_cast<uInt>(out.size() - typeAt));
  put32(out, static_cast<std::uint32_t>(crc));
}

// APNG's frame control: sequence number, size, offset, delay as a fraction of a second, and
// neither disposal nor blending (each frame covers the whole picture).
std::vector<std::uint8_t> frameControl(std::uint32_t sequence, const Picture& p, int frameMs) {
  std::vector<std::uint8_t> d;
  put32(d, sequence);
  put32(d, static_cast<std::uint32_t>(p.width));
  put32(d, static_cast<std::uint32_t>(p.height));
  put32(d, 0);
  put32(d, 0);
  // The delay is frameMs thousandths of a second in a 16-bit field, so frameMs must not exceed
  // 65535; put16 would drop the higher bits.
  put16(d, static_cast<std::uint32_t>(frameMs));
  put16(d, 1000);
  d.push_back(0);  // dispose: none
  d.push_back(0);  // blend: source
  return d;
}

}  // namespace

Picture drawPage(const ScreenPage& page, const platform::font::PcGlyphs& glyphs,
                 const PictureOptions& options) {
  const int scale = std::clamp(options.scale, 1, 2);
  const int margin = options.border >= 0 ? kBorderPixels * scale : 0;
  const int cellW = kPcGlyphWidth * scale, cellH = kPcGlyphHeight * scale;
  Picture p;
  p.width = kScreenCols * cellW + 2 * margin;
  p.height = kScreenRows * cellH + 2 * margin;
  const auto border = static_cast<std::uint8_t>(
      options.border >= 0 ? platform::ScreenWriter::borderShade(options.border) : 0);
  // The whole picture starts in the border's shade and the cells then cover the middle, so only
  // the margin keeps it. Without a border the margin is 0 and nothing of it remains.
  p.pixels.assign(static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height), border);
  for (int row = 0; row < kScreenRows; ++row) {
    for (int col = 0; col < kScreenCols; ++col) {
      const Cell cell = cellAt(page, row, col);
      // A hidden character is drawn in its own background colour, which leaves the cell plain.
      const bool hidden = cell.blink() && !options.blinkShown;
      const auto fg = static_cast<std::uint8_t>(hidden ? cell.bg() : cell.fg());
      const auto bg = static_cast<std::uint8_t>(cell.bg());
      const auto& bits = glyphs[cell.code];
      for (int y = 0; y < cellH; ++y) {
        // At scale 2, y / 2 uses each glyph row for two picture rows.
        const std::uint8_t line = bits[static_cast<std::size_t>(y / scale)];
        std::uint8_t* out = &p.pixels[static_cast<std::size_t>(margin + row * cellH + y) *
                                          static_cast<std::size_t>(p.width) +
                                      static_cast<std::size_t>(margin + col * cellW)];
        // The top bit is the leftmost pixel. At scale 2, x = 0 and 1 test 0x80, and x = 2 and 3
        // test 0x40.
        for (int x = 0; x < cellW; ++x) out[x] = (line & (0x80 >> (x / scale))) ? fg : bg;
      }
    }
  }
  return p;
}

std::vector<std::uint8_t> encodePng(const Picture& picture) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(picture.width);
  image.height = static_cast<png_uint_32>(picture.height);
  // The pixels are one-byte indexes into a map of RGB triples, which is the layout pcColourMap
  // returns.
  image.format = PNG_FORMAT_RGB_COLORMAP;
  image.colormap_entries = platform::kPcColours;
  const auto map = pcColourMap();
  png_alloc_size_t size = 0;
  // With no buffer, libpng only reports the size needed; the second call writes. A row stride of 0
  // means that rows follow each other without padding.
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, picture.pixels.data(), 0, map.data()))
    throw std::runtime_error(std::string("cannot make the PNG: ") + image.message);
  std::vector<std::uint8_t> out(size);
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, picture.pixels.data(), 0,
                                 map.data()))
    throw std::runtime_error(std::string("cannot make the PNG: ") + image.message);
  // The second call sets size to the bytes really written, so the vector is cut to that.
  out.resize(size);
  return out;
}

// Debian's libpng writes no animation chunks, so both frames are encoded as PNGs by libpng and
// put together here: the first frame's chunks as they are, with the animation control (acTL) and
// a frame control (fcTL) before its image data, then the second frame's image data re-labelled
// as frame data (fdAT) behind its own frame control.
std::vector<std::uint8_t> encodeTwoFramePng(const Picture& first, const Picture& second,
                                            int frameMs) {
  if (first.width != second.width || first.height != second.height)
    throw std::invalid_argument("the frames of an animation must be of one size");
  const std::vector<Chunk> a = chunksOf(encodePng(first));
  const std::vector<Chunk> b = chunksOf(encodePng(second));
  std::vector<std::uint8_t> secondData(4, 0);  // room for the sequence number
  // Image data may be split over several IDAT chunks; joined in order they are one compressed
  // stream, which fits in a single fdAT.
  for (const Chunk& c : b)
    if (c.type == "IDAT") secondData.insert(secondData.end(), c.data.begin(), c.data.end());
  // fcTL and fdAT share one count, here 0, 1, 2. The number is stored high byte first, so the 2
  // goes into the last of the four bytes.
  secondData[3] = 2;  // the fdAT after fcTL 0 and fcTL 1

  std::vector<std::uint8_t> out(kSignature.begin(), kSignature.end());
  bool imageDataSeen = false;
  for (const Chunk& c : a) {
    // The control chunks must stand before the first IDAT and appear once, so the flag keeps later
    // IDAT chunks from adding them again.
    if (c.type == "IDAT" && !imageDataSeen) {
      std::vector<std::uint8_t> control;
      put32(control, 2);  // frames
      put32(control, 0);  // plays: forever
      appendChunk(out, "acTL", control);
      appendChunk(out, "fcTL", frameControl(0, first, frameMs));
      imageDataSeen = true;
    }
    // The second frame goes in just before IEND, which has to stay the last chunk.
    if (c.type == "IEND") {
      appendChunk(out, "fcTL", frameControl(1, second, frameMs));
      appendChunk(out, "fdAT", secondData);
    }
    appendChunk(out, c.type, c.data);
  }
  return out;
}

RgbPicture decodePngRgb(const std::vector<std::uint8_t>& file) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  // Data that libpng cannot read gives an empty picture rather than an exception; so does a
  // failure while the pixels are read below.
  if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) return {};
  // Set between the two calls, so libpng converts whatever the file holds to three bytes a pixel;
  // PNG_IMAGE_SIZE below depends on it.
  image.format = PNG_FORMAT_RGB;
  RgbPicture out;
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  out.rgb.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, out.rgb.data(), 0, nullptr)) return {};
  return out;
}

}  // namespace bldtool

/*
 * Builds a PNG in memory from ARGB pixels and writes it out in one go. The pixels become filtered
 * RGB rows, are compressed as one block, and are wrapped in the three chunks the format needs, in
 * the order header, data, end.
 */
#include "platform/window/png_file.h"

#include <zlib.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace platform {
namespace {

// PNG numbers are big-endian: 640 goes out as 00 00 02 80.
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// The length counts the data alone, but the checksum covers the type and the data, hence start is
// taken after the length. An empty chunk thus has length 0 and a checksum over its four type
// letters.
void chunk(std::vector<std::uint8_t>& out, const char (&type)[5],
           const std::vector<std::uint8_t>& data) {
  put32(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  const uLong crc = crc32(0L, out.data() + start, static_cast<uInt>(out.size() - start));
  put32(out, static_cast<std::uint32_t>(crc));
}

}  // namespace

std::vector<std::uint8_t> encodePng(int width, int height, std::span<const std::uint32_t> argb) {
  if (width <= 0 || height <= 0 ||
      argb.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
    throw std::invalid_argument("a PNG picture needs width x height pixels");
  // Each row: filter type 0 (none), then R, G, B per pixel.
  std::vector<std::uint8_t> raw;
  // A 2x2 picture takes 2 * (1 + 6) = 14 bytes.
  raw.reserve(static_cast<std::size_t>(height) * (1 + 3 * static_cast<std::size_t>(width)));
  for (std::size_t i = 0; i < argb.size(); ++i) {
    if (i % static_cast<std::size_t>(width) == 0) raw.push_back(0);
    raw.push_back(static_cast<std::uint8_t>(argb[i] >> 16));
    raw.push_back(static_cast<std::uint8_t>(argb[i] >> 8));
    raw.push_back(static_cast<std::uint8_t>(argb[i]));
  }
  // Starts as the worst-case size; compress2 then sets it to the size used, and the buffer is cut
  // to that.
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::vector<std::uint8_t> packed(packedSize);
  if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 6) != Z_OK)
    throw std::runtime_error("cannot compress the picture");
  packed.resize(packedSize);

  std::vector<std::uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<std::uint8_t> header;
  put32(header, static_cast<std::uint32_t>(width));
  put32(header, static_cast<std::uint32_t>(height));
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, no filter, no interlace
  chunk(png, "IHDR", header);
  chunk(png, "IDAT", packed);
  chunk(png, "IEND", {});
  return png;
}

void writePngFile(const std::string& path, int width, int height,
                  std::span<const std::uint32_t> argb) {
  // Encoded before the file is opened, so a picture of the wrong size does not truncate an
  // existing file.
  const std::vector<std::uint8_t> png = encodePng(width, height, argb);
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "wb"), std::fclose);
  // Flushed here because the result of fclose is lost in the deleter, and buffered bytes may fail
  // only when written.
  if (!file || std::fwrite(png.data(), 1, png.size(), file.get()) != png.size() ||
      std::fflush(file.get()) != 0)
    throw std::runtime_error("cannot write " + path);
}

}  // namespace platform

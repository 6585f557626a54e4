// Pictures of the window as PNG files (8-bit RGB, zlib from the system), for people to look at.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace platform {

// The PNG file of a picture of 0xAARRGGBB pixels, row by row (alpha is dropped).
std::vector<std::uint8_t> encodePng(int width, int height, std::span<const std::uint32_t> argb);
// Writes it; throws std::runtime_error when the file cannot be written.
void writePngFile(const std::string& path, int width, int height,
                  std::span<const std::uint32_t> argb);

}  // namespace platform

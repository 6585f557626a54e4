// Screen image files: a stretch of text memory behind a seven-byte header (kind byte 253, then
// the segment, offset and length words, least significant byte first), an end byte 26, and
// filler to the next 128-byte record.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "console/basic_error.h"

namespace console {

class TextConsole;

constexpr std::uint8_t kImageKindByte = 253;
constexpr std::uint8_t kImageEndByte = 26;
constexpr int kImageSegment = 0xB800;
constexpr int kImageHeaderBytes = 7;
constexpr int kImageRecordBytes = 128;

// The bytes of a file holding memory[offset, offset + length), filler included.
std::vector<std::uint8_t> encodeImage(std::span<const std::uint8_t> memory, int offset, int length);

struct DecodedImage {
  std::span<const std::uint8_t> bytes;  // the image bytes the file holds, at most its length word
  std::optional<ErrorCode> error;       // 54 (not an image), 62 (ends before length bytes)
};
// Reads a file's bytes as an image: only the kind byte is tested, the end byte and filler
// are never looked at. A length word of 0 means 65536 bytes.
DecodedImage decodeImage(std::span<const std::uint8_t> file);

// The digest of a page's rows 1 to 24 (the 3840 bytes from the page's start) as they are now.
std::uint64_t pageImageDigest(const TextConsole& console, int page);

// Writes rows of text memory from offset on to the named file, replacing it. Loads and saves
// that succeed are noted in the console's imageFiles() for every page they touched.
void saveImage(TextConsole& console, const std::string& name, int offset, int length);
// Stores the named file's image bytes in text memory from offset on. Bytes that would fall past
// the end of text memory are read but not stored. On error 62 the bytes before stay stored.
void loadImage(TextConsole& console, const std::string& name, int offset);

}  // namespace console

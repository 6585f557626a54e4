/*
 * Copies stretches of text memory to image files and back. The encoder and decoder work on plain
 * bytes, while saving and loading add key traps, the display, the file store and the console's
 * image log around them. Both bring the screen up to date before the file work starts, and both
 * note pages as their last step, so an exception on the way adds no note.
 */
#include "console/screen_image_file.h"

#include <algorithm>

#include "console/key_source.h"
#include "console/text_console.h"

namespace console {
namespace {

void putWord(std::vector<std::uint8_t>& out, int word) {
  out.push_back(static_cast<std::uint8_t>(word & 0xFF));
  out.push_back(static_cast<std::uint8_t>((word >> 8) & 0xFF));
}

// Both bytes must exist: decodeImage tests the size against the header before it reads here.
int wordAt(std::span<const std::uint8_t> file, std::size_t at) {
  return file[at] | file[at + 1] << 8;
}

constexpr std::size_t kMaxLength = 65536;

// Notes, for every page that memory[offset, offset + length) reaches, what it holds now.
void noteTouchedPages(TextConsole& console, const std::string& name, bool saved, int offset,
                      std::size_t length) {
  if (length == 0) return;
  // A load may run past the end of text memory, so the last byte is clipped to it. Offset 4000
  // with length 200 ends at byte 4199, which notes pages 0 and 1.
  const long long last =
      std::min<long long>(offset + static_cast<long long>(length) - 1, kTextMemoryBytes - 1);
  for (int page = offset / kPageStride; page <= last / kPageStride; ++page)
    console.imageFiles().note(page, name, saved, pageImageDigest(console, page));
}

}  // namespace

std::uint64_t pageImageDigest(const TextConsole& console, int page) {
  return imageDigest(std::span<const std::uint8_t>(console.textMemory())
                         .subspan(static_cast<std::size_t>(page * kPageStride), kImageBytes));
}

std::vector<std::uint8_t> encodeImage(std::span<const std::uint8_t> memory, int offset,
                                      int length) {
  requireRange(offset, 0, 0xFFFF);
  requireRange(length, 0, 0xFFFF);
  // The two checks before keep the sum well inside an int.
  requireRange(offset + length, 0, static_cast<long long>(memory.size()));
  std::vector<std::uint8_t> out;
  out.reserve(static_cast<std::size_t>(length) + kImageRecordBytes + kImageHeaderBytes);
  out.push_back(kImageKindByte);
  putWord(out, kImageSegment);
  putWord(out, offset);
  putWord(out, length);
  auto first = memory.begin() + offset;
  out.insert(out.end(), first, first + length);
  out.push_back(kImageEndByte);
  // Rounds up to whole records: 3840 image bytes with header and end byte make 3848, which grows
  // to 3968.
  out.resize((out.size() + kImageRecordBytes - 1) / kImageRecordBytes * kImageRecordBytes, 0);
  return out;
}

DecodedImage decodeImage(std::span<const std::uint8_t> file) {
  if (file.empty() || file[0] != kImageKindByte) return {{}, ErrorCode::BadFileMode};
  if (file.size() < kImageHeaderBytes) return {{}, ErrorCode::InputPastEnd};
  std::size_t length = static_cast<std::size_t>(wordAt(file, 5));
  if (length == 0) length = kMaxLength;
  auto image = file.subspan(kImageHeaderBytes);
  // The short image goes back along with the error, so that loadImage can store it before
  // throwing. The span points into the caller's buffer, which must outlive it.
  if (image.size() < length) return {image, ErrorCode::InputPastEnd};
  return {image.first(length), std::nullopt};
}

void saveImage(TextConsole& console, const std::string& name, int offset, int length) {
  console.keys().serviceTraps();
  console.presentChanges();
  // Encoding comes before the store is touched, so a range error leaves the old file alone.
  auto bytes = encodeImage(console.textMemory(), offset, length);
  console.platform().files().replaceFile(name, bytes);
  noteTouchedPages(console, name, true, offset, static_cast<std::size_t>(length));
}

void loadImage(TextConsole& console, const std::string& name, int offset) {
  console.keys().serviceTraps();
  console.presentChanges();
  requireRange(offset, 0, kTextMemoryBytes - 1);
  auto file = console.platform().files().readFile(name, kImageHeaderBytes + kMaxLength);
  DecodedImage image = decodeImage(file);
  int at = offset;
  for (std::uint8_t byte : image.bytes) console.storeByte(at++, byte);
  // Thrown after the bytes are stored but before the pages are noted.
  if (image.error) throw BasicError(*image.error);
  noteTouchedPages(console, name, false, offset, image.bytes.size());
}

}  // namespace console

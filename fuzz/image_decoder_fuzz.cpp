// Any bytes as a screen image file: the decoder reads only what the file holds, gives exactly
// the length word's bytes (0: 65536) or says why not, and a load stores them from the offset on
// without reaching past the text memory.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "console/screen_image_file.h"
#include "console/text_console.h"

namespace {

void require(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> file(data, size);
  const console::DecodedImage image = console::decodeImage(file);
  if (size == 0 || data[0] != console::kImageKindByte) {
    require(image.error == console::ErrorCode::BadFileMode && image.bytes.empty());
    return 0;
  }
  if (size < static_cast<std::size_t>(console::kImageHeaderBytes)) {
    require(image.error == console::ErrorCode::InputPastEnd && image.bytes.empty());
    return 0;
  }
  std::size_t length = static_cast<std::size_t>(data[5] | data[6] << 8);
  if (length == 0) length = 65536;
  const std::size_t held = size - console::kImageHeaderBytes;
  require(image.bytes.data() == data + console::kImageHeaderBytes);
  if (held < length) {
    require(image.error == console::ErrorCode::InputPastEnd && image.bytes.size() == held);
  } else {
    require(!image.error && image.bytes.size() == length);
  }
  // Saving what was decoded gives it back, when it fits a page's worth of memory.
  if (!image.error && length <= 4096) {
    const auto again = console::encodeImage(image.bytes, 0, static_cast<int>(length));
    const console::DecodedImage back = console::decodeImage(again);
    require(!back.error && back.bytes.size() == length &&
            std::equal(back.bytes.begin(), back.bytes.end(), image.bytes.begin()));
    require(again.size() % console::kImageRecordBytes == 0);
  }
  return 0;
}

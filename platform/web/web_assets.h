// What the page carries in its program, made by the build from the system's files (make_web_assets):
// the PC glyphs of the console font and the help pages.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform::web {

struct ShippedFile {
  const char* name;
  const std::uint8_t* bytes;
  std::size_t size;
};

extern const std::uint8_t kShippedGlyphs[256 * 16];
extern const ShippedFile kShippedFiles[];
extern const std::size_t kShippedFileCount;

}  // namespace platform::web

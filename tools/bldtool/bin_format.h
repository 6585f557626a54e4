// BIN files: text memory as it is, 160 bytes a row (character, attribute, ...), no header.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "tools/bldtool/screen_page.h"

namespace bldtool {

// The 24 rows: 3840 bytes.
std::vector<std::uint8_t> writeBin(const ScreenPage& page);
// Screen 1 is the file's first 24 rows, 2 the next 24, ...; cells the file does not reach stay
// blank (a last character without its attribute included).
ScreenPage readBin(std::span<const std::uint8_t> bytes, int screen = 1);

}  // namespace bldtool

// The PC character set (code page 437): the glyph of each of the 256 codes as Unicode, and the
// code of a Unicode character that the set has, for typed and pasted text.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace platform {

// Unicode code point of the glyph shown for a code; 0 and 32 both give a blank.
char32_t cp437Glyph(std::uint8_t code);
// The same glyph as UTF-8.
std::string_view cp437GlyphUtf8(std::uint8_t code);
// Rows of codes as UTF-8 text, one line each, joined by line feeds (for a desktop's clipboard).
std::string cp437LinesUtf8(std::span<const std::string> rows);
// The code whose glyph is cp. Code points below 128 map to themselves (control codes included);
// characters the set does not have give nothing.
std::optional<std::uint8_t> cp437FromUnicode(char32_t cp);

}  // namespace platform

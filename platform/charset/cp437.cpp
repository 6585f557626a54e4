#include "platform/charset/cp437.h"

#include <algorithm>
#include <array>
#include <utility>


namespace platform {
namespace {

// The glyph of every code of the PC character set, in code order. Code 0 and code 32 both show
// as a blank; 255 is the no-break space. Codes 1-31 and 127 are the PC's picture glyphs.
constexpr std::array<char32_t, 256> kGlyphs{{
    /* 00 */ U' ', U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022', U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
    /* 10 */ U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8', U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC',
    /* 20 */ U' ', U'!', U'"', U'#', U'$', U'%', U'&', U'\u0027', U'(', U')', U'*', U'+', U',', U'-', U'.', U'/',
    /* 30 */ U'0', U'1', U'2', U'3', U'4', U'5', U'6', U'7', U'8', U'9', U':', U';', U'<', U'=', U'>', U'?',
    /* 40 */ U'@', U'A', U'B', U'C', U'D', U'E', U'F', U'G', U'H', U'I', U'J', U'K', U'L', U'M', U'N', U'O',
    /* 50 */ U'P', U'Q', U'R', U'S', U'T', U'U', U'V', U'W', U'X', U'Y', U'Z', U'[', U'\u005C', U']', U'^', U'_',
    /* 60 */ U'`', U'a', U'b', U'c', U'd', U'e', U'f', U'g', U'h', U'i', U'j', U'k', U'l', U'm', U'n', U'o',
    /* 70 */ U'p', U'q', U'r', U's', U't', U'u', U'v', U'w', U'x', U'y', U'z', U'{', U'|', U'}', U'~', U'\u2302',
    /* 80 */ U'\u00C7', U'\u00FC', U'\u00E9', U'\u00E2', U'\u00E4', U'\u00E0', U'\u00E5', U'\u00E7', U'\u00EA', U'\u00EB', U'\u00E8', U'\u00EF', U'\u00EE', U'\u00EC', U'\u00C4', U'\u00C5',
    /* 90 */ U'\u00C9', U'\u00E6', U'\u00C6', U'\u00F4', U'\u00F6', U'\u00F2', U'\u00FB', U'\u00F9', U'\u00FF', U'\u00D6', U'\u00DC', U'\u00A2', U'\u00A3', U'\u00A5', U'\u20A7', U'\u0192',
    /* A0 */ U'\u00E1', U'\u00ED', U'\u00F3', U'\u00FA', U'\u00F1', U'\u00D1', U'\u00AA', U'\u00BA', U'\u00BF', U'\u2310', U'\u00AC', U'\u00BD', U'\u00BC', U'\u00A1', U'\u00AB', U'\u00BB',
    /* B0 */ U'\u2591', U'\u2592', U'\u2593', U'\u2502', U'\u2524', U'\u2561', U'\u2562', U'\u2556', U'\u2555', U'\u2563', U'\u2551', U'\u2557', U'\u255D', U'\u255C', U'\u255B', U'\u2510',
    /* C0 */ U'\u2514', U'\u2534', U'\u252C', U'\u251C', U'\u2500', U'\u253C', U'\u255E', U'\u255F', U'\u255A', U'\u2554', U'\u2569', U'\u2566', U'\u2560', U'\u2550', U'\u256C', U'\u2567',
    /* D0 */ U'\u2568', U'\u2564', U'\u2565', U'\u2559', U'\u2558', U'\u2552', U'\u2553', U'\u256B', U'\u256A', U'\u2518', U'\u250C', U'\u2588', U'\u2584', U'\u258C', U'\u2590', U'\u2580',
    /* E0 */ U'\u03B1', U'\u00DF', U'\u0393', U'\u03C0', U'\u03A3', U'\u03C3', U'\u00B5', U'\u03C4', U'\u03A6', U'\u0398', U'\u03A9', U'\u03B4', U'\u221E', U'\u03C6', U'\u03B5', U'\u2229',
    /* F0 */ U'\u2261', U'\u00B1', U'\u2265', U'\u2264', U'\u2320', U'\u2321', U'\u00F7', U'\u2248', U'\u00B0', U'\u2219', U'\u00B7', U'\u221A', U'\u207F', U'\u00B2', U'\u25A0', U'\u00A0',
}};
static_assert(kGlyphs.size() == 256);

// The reverse direction, sorted by code point for binary search. Code 0 and 255 are left out
// (a typed blank or no-break space is code 32).
struct Reverse {
  std::array<std::pair<char32_t, std::uint8_t>, 254> rows{};
  constexpr Reverse() {
    std::size_t n = 0;
    for (int code = 1; code < 255; ++code)
      rows[n++] = {kGlyphs[static_cast<std::size_t>(code)], static_cast<std::uint8_t>(code)};
    std::sort(rows.begin(), rows.end());
  }
};
constexpr Reverse kReverse;

// Every glyph as UTF-8, made by the compiler: the screen writer looks one up for each cell it
// sends, and nothing has to be built at start.
struct Utf8Glyph {
  std::array<char, 3> bytes{};  // every glyph of the set is below U+10000
  std::uint8_t size = 0;
};
struct Utf8Glyphs {
  std::array<Utf8Glyph, 256> glyphs{};
  constexpr Utf8Glyphs() {
    for (std::size_t code = 0; code < glyphs.size(); ++code) {
      const char32_t cp = kGlyphs[code];
      Utf8Glyph& g = glyphs[code];
      if (cp < 0x80) {
        g.bytes = {static_cast<char>(cp)};
        g.size = 1;
      } else if (cp < 0x800) {
        g.bytes = {static_cast<char>(0xC0 | (cp >> 6)), static_cast<char>(0x80 | (cp & 0x3F))};
        g.size = 2;
      } else {
        g.bytes = {static_cast<char>(0xE0 | (cp >> 12)),
                   static_cast<char>(0x80 | ((cp >> 6) & 0x3F)),
                   static_cast<char>(0x80 | (cp & 0x3F))};
        g.size = 3;
      }
    }
  }
};
constexpr Utf8Glyphs kGlyphsUtf8;
static_assert(std::all_of(kGlyphs.begin(), kGlyphs.end(),
                          [](char32_t cp) { return cp < 0x10000; }));

}  // namespace

[[gnu::hot]] char32_t cp437Glyph(std::uint8_t code) { return kGlyphs[code]; }

[[gnu::hot]] std::string_view cp437GlyphUtf8(std::uint8_t code) {
  const Utf8Glyph& glyph = kGlyphsUtf8.glyphs[code];
  return {glyph.bytes.data(), glyph.size};
}

std::string cp437LinesUtf8(std::span<const std::string> rows) {
  std::string text;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    if (r > 0) text += '\n';
    for (char code : rows[r]) text += cp437GlyphUtf8(static_cast<std::uint8_t>(code));
  }
  return text;
}

std::optional<std::uint8_t> cp437FromUnicode(char32_t cp) {
  if (cp < 0x80) return static_cast<std::uint8_t>(cp);
  if (cp == 0xA0) return 255;
  auto it = std::lower_bound(kReverse.rows.begin(), kReverse.rows.end(),
                             std::pair<char32_t, std::uint8_t>{cp, 0});
  if (it != kReverse.rows.end() && it->first == cp) return it->second;
  return std::nullopt;
}

}  // namespace platform

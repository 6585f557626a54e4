// UTF-8 read one character at a time, strictly, and written; and the PC glyphs as UTF-8.
#include "platform/charset/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/charset/cp437.h"

namespace platform {
namespace {

using Status = Utf8Char::Status;

// Each case reads once from byte 0. Status tells a sequence that can't be right (Broken) from one
// that merely runs out of bytes (Cut), since both give U+FFFD.
TEST(Utf8, ReadsOneCharacterOrSaysHowItBreaks) {
  struct Case {
    const char* name;
    std::string bytes;
    Status status;
    char32_t cp;  // U+FFFD unless Ok
    // For a failure this is the part used up, so a caller can go on after it: E2 95 before an A
    // gives 2, leaving the A to be read next. The x after E2 95 94 isn't counted either.
    std::size_t length;
  };
  // Overlong, surrogate and too-large forms break after one byte because the second byte is
  // already out of range for that lead: E0 needs A0 or more, ED at most 9F, F4 at most 8F.
  const Case cases[] = {
      {"ASCII", "A", Status::Ok, U'A', 1},
      {"two bytes", "\xC3\xA9", Status::Ok, U'\u00E9', 2},
      {"three bytes", "\xE2\x95\x94x", Status::Ok, U'\u2554', 3},
      {"four bytes", "\xF0\x9F\x98\x80", Status::Ok, U'\U0001F600', 4},
      {"the last code point", "\xF4\x8F\xBF\xBF", Status::Ok, U'\U0010FFFF', 4},
      {"a stray continuation", "\x80", Status::Broken, 0xFFFD, 1},
      {"overlong two bytes", "\xC0\xAF", Status::Broken, 0xFFFD, 1},
      {"overlong three bytes", "\xE0\x80\xAF", Status::Broken, 0xFFFD, 1},
      {"overlong four bytes", "\xF0\x80\x80\xAF", Status::Broken, 0xFFFD, 1},
      {"a surrogate", "\xED\xA0\x80", Status::Broken, 0xFFFD, 1},
      {"past U+10FFFF", "\xF4\x90\x80\x80", Status::Broken, 0xFFFD, 1},
      {"an impossible byte", "\xFF", Status::Broken, 0xFFFD, 1},
      {"broken after two bytes: the third starts afresh",
       "\xE2\x95"
       "A",
       Status::Broken, 0xFFFD, 2},
      {"cut short", "\xE2\x95", Status::Cut, 0xFFFD, 2},
      {"cut after the lead", "\xF0", Status::Cut, 0xFFFD, 1},
  };
  for (const Case& c : cases) {
    const Utf8Char got = readUtf8(c.bytes, 0);
    EXPECT_EQ(got.status, c.status) << c.name;
    EXPECT_EQ(got.cp, c.cp) << c.name;
    EXPECT_EQ(got.length, c.length) << c.name;
  }
  // Read from the middle, and from bytes.
  EXPECT_EQ(readUtf8(std::string_view("ab\xC3\xA9"), 2).cp, U'\u00E9');
  const std::uint8_t bytes[] = {'x', 0xE2, 0x96, 0x88};
  EXPECT_EQ(readUtf8(std::span<const std::uint8_t>(bytes), 1).cp, U'\u2588');
}

TEST(Utf8, WritesWhatItReads) {
  // U+07FF, U+0800 and U+10000 sit where the length steps from two to three to four bytes. A real
  // U+FFFD must come back Ok, though failures carry the same code point.
  for (char32_t cp : {U'A', U'\u00A0', U'\u07FF', U'\u0800', U'\u2588', U'\uFFFD', U'\U00010000',
                      U'\U0010FFFF'}) {
    std::string bytes;
    appendUtf8(bytes, cp);
    const Utf8Char back = readUtf8(bytes, 0);
    EXPECT_TRUE(back.ok() && back.cp == cp && back.length == bytes.size())
        << static_cast<unsigned>(cp);
  }
  // Every PC glyph, as one character.
  for (int code = 0; code < 256; ++code) {
    const std::string_view glyph = cp437GlyphUtf8(static_cast<std::uint8_t>(code));
    const Utf8Char back = readUtf8(glyph, 0);
    EXPECT_TRUE(back.ok() && back.length == glyph.size() &&
                back.cp == cp437Glyph(static_cast<std::uint8_t>(code)))
        << code;
  }
}

// A copied block for the desktop: every code as its glyph (control codes and NUL included), the
// rows as lines.
TEST(Utf8, RowsOfCodesAsLines) {
  // The explicit lengths keep the NUL, which would otherwise end the second row. Code 0x0A must
  // come out as its glyph U+25D9, so the newlines expected below only part the rows; the empty
  // last row adds none.
  const std::vector<std::string> rows{std::string("A\xC9\x0A", 3), std::string("\x01\0 ", 3), ""};
  EXPECT_EQ(cp437LinesUtf8(rows), "A\u2554\u25D9\n\u263A  \n");
  EXPECT_EQ(cp437LinesUtf8({}), "");
}

}  // namespace
}  // namespace platform

// Reads a stream of characters and ANSI escape sequences onto a screen, as a BBS viewer or a
// terminal shows it: SGR colours (bold as bright, blink, inverse, the 16- 256- and 24-bit forms
// taken to the nearest PC colour), cursor movement and position, save and restore, erasing,
// tab stops every 8 columns, carriage return and line feed, and the end-of-file byte 26. Text
// past column 80 wraps onto the next row. The canvas has no bottom: the screen kept is one window
// of 24 rows of it. The input is read a piece at a time and only the window is kept, so an input
// of any length costs the same memory.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>

#include "tools/bldtool/screen_page.h"

namespace bldtool {

struct AnsiReadOptions {
  enum class Encoding {
    Cp437,  // each byte is a code of the PC character set
    Utf8,   // Unicode characters, taken to the PC code with the same glyph; bytes that are not
            // UTF-8 are taken as PC codes
  };
  Encoding encoding = Encoding::Cp437;
  // Where writing the 80th cell of a row leaves the cursor. Immediate: on the next row at once,
  // as the PC's console driver and BBS art have it (a line feed after a full row then leaves a
  // blank row). Deferred: after the cell until the next character, as today's terminals and
  // plain text have it.
  bool immediateWrap = true;
  // Which screenful of 24 rows to keep: 1 the first (rows 1-24), 2 the next, ...
  int screen = 1;
};

// An input whose cursor goes past the rows a screen's position can be counted in (10^18): its
// screens cannot be told exactly, so it is refused.
struct AnsiInputError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Reads an input fed in pieces of any size (a character or a sequence may span two).
class AnsiReader {
 public:
  explicit AnsiReader(const AnsiReadOptions& options);
  ~AnsiReader();
  AnsiReader(const AnsiReader&) = delete;
  AnsiReader& operator=(const AnsiReader&) = delete;

  void feed(std::span<const std::uint8_t> bytes);
  // After the last piece: the screen kept. Characters that nothing wrote stay blank in white on
  // black (attribute 7).
  ScreenPage finish();
  // After finish: the rows the input fills, counted to the last row it writes a character onto,
  // erases or ends a line on. Its screens are these, 24 at a time.
  long long rows() const;

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

// The screens of 24 rows that rows rows make; at least 1, an empty input being one blank screen.
long long screensOf(long long rows);

// The whole input at once.
ScreenPage readAnsi(std::span<const std::uint8_t> bytes, const AnsiReadOptions& options);

// The private SGR parameter that writes the next character as a code the stream cannot carry:
// 256 + code. Readers that do not know it ignore it, as every viewer ignores parameters it does
// not know, and show the stand-in character that follows.
constexpr int kLiteralCodeSgrBase = 256;

}  // namespace bldtool

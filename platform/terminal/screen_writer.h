// Turns console frames into the bytes that make a terminal show them. The writer remembers what
// the terminal shows (glyph and colours of every cell, the border, the current colours, where the
// terminal's cursor is) and sends only what differs, so an update that changes one cell costs a
// cursor move, perhaps a colour change and the glyph; a cursor moved a cell costs a byte or three. It does no I/O: the caller writes the bytes.
//
// Layout: the 80x25 page is centred in a larger terminal and every cell around it is drawn in the
// border colour. A terminal smaller than 80x25 shows a notice instead, until it grows again.
// Blinking is drawn by the caller's timer: in the off phase a blinking cell shows its glyph in
// its background colour. The terminal is expected to have autowrap off.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/platform.h"
#include "platform/terminal/terminal_caps.h"

namespace platform {

struct TerminalSize {
  int columns = 80;
  int rows = 25;
  friend bool operator==(const TerminalSize&, const TerminalSize&) = default;
};

constexpr int kPageColumns = 80;
constexpr int kPageRows = 25;

class ScreenWriter {
 public:
  explicit ScreenWriter(TerminalCaps caps, std::string programName = "VIDPAD");

  // The bytes that take the terminal from what it shows to the frame; empty when nothing changed.
  // blinkOn: the blink phase in which blinking glyphs are visible. Only the rows in rows can
  // differ from the frame of the last update (the others are passed over unless they blink and
  // the phase changed).
  std::string update(const console::Frame& frame, bool blinkOn, TerminalSize size,
                     std::uint32_t rows = console::kAllRows);
  // The terminal's contents are unknown (after a resize, say): the next update redraws it all.
  void forget();
  // What the terminal turned out to show (once it has answered the start-up queries).
  void setCaps(TerminalCaps caps);

  // Those of rows that have a cell with its blink bit set.
  static std::uint32_t blinkingRows(const console::Frame& frame, std::uint32_t rows);
  static bool fits(TerminalSize size) {
    return size.columns >= kPageColumns && size.rows >= kPageRows;
  }
  // The terminal cell (0-based) that shows the page's top-left cell.
  static int pageLeft(TerminalSize size) { return (size.columns - kPageColumns) / 2; }
  static int pageTop(TerminalSize size) { return (size.rows - kPageRows) / 2; }
  // The colour 0-15 the border is drawn in: the intensity flag (16) brightens colours 0-7.
  static int borderShade(int borderColour);
  // The notice shown on a terminal too small for the page.
  std::string noticeText(TerminalSize size) const;

 private:
  // What one cell looks like on the terminal. fg is kAnyColour for a blank, whose character
  // colour cannot be seen.
  struct Look {
    std::uint8_t code = 32;
    std::uint8_t fg = 0;
    std::uint8_t bg = 0;
    friend bool operator==(const Look&, const Look&) = default;
  };
  static constexpr std::uint8_t kAnyColour = 0xFF;
  static constexpr int kUnknown = -1;
  enum class Mode : std::uint8_t { Unknown, Page, Notice };

  static Look lookOf(std::uint8_t code, std::uint8_t attribute, bool blinkOn);
  void drawNotice(std::string& out, TerminalSize size);
  void drawBorder(std::string& out, int shade, TerminalSize size);
  void drawCell(std::string& out, int row, int col, Look look, TerminalSize size);
  bool bridgeTo(std::string& out, int row, int col, TerminalSize size);
  // The shortest bytes that take the terminal's cursor there: an absolute or a relative move.
  std::string moveBytes(int termRow, int termCol) const;
  void moveTo(std::string& out, int termRow, int termCol);
  void setColours(std::string& out, int fg, int bg);
  void appendGlyph(std::string& out, std::uint8_t code, int termCol, TerminalSize size);
  void appendCursorShape(std::string& out, console::CursorShape shape) const;

  TerminalCaps caps_;
  std::string programName_;

  // What the terminal shows.
  Mode mode_ = Mode::Unknown;
  TerminalSize size_{0, 0};
  std::array<Look, kPageColumns * kPageRows> cells_{};
  int border_ = kUnknown;
  int fg_ = kUnknown;  // current SGR colours
  int bg_ = kUnknown;
  int row_ = kUnknown;  // where the terminal's cursor is, 0-based
  int col_ = kUnknown;
  int cursorVisible_ = kUnknown;
  int cursorShape_ = kUnknown;

  // The cell bytes of the last update, so that unchanged rows are passed over whole.
  std::array<std::uint8_t, console::kPageBytes> source_{};
  bool sourceBlinkOn_ = true;
  bool haveSource_ = false;
};

}  // namespace platform

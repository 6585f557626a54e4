// The display half of the PC console: 16384 bytes of text memory holding four pages of 80x25
// cells, one output position with the text output rules, the colours, the cursor, the border and
// the speaker. Every operation begins with a check point, where queued key traps are serviced.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "console/colours.h"
#include "console/highlight.h"
#include "console/image_file_log.h"
#include "console/overlay.h"
#include "console/platform.h"

namespace console {

class KeySource;

constexpr int kTextMemoryBytes = 16384;
constexpr int kPageStride = 4096;
constexpr int kRows = 25;
constexpr int kCols = 80;
constexpr int kImageBytes = 3840;  // rows 1 to 24 of a page

// How many writes each row of a page has had, rows 1 to 25 as 0 to 24.
using RowWrites = std::array<std::uint64_t, kRows>;

// Offset of a cell's character byte within its page; the attribute byte follows it.
constexpr int cellOffset(int row, int col) { return (row - 1) * 160 + (col - 1) * 2; }

// The attribute that setColours gives for a character colour 0-31 and a background 0-15.
constexpr int attributeFor(int charColour, int backColour) {
  return (backColour % 8) * 16 + charColour % 16 + (charColour >= 16 ? 128 : 0);
}

// Its inverse: the colours setColours takes to give an attribute 0-255, the blink bit (128) as
// a character colour of 16 and up.
struct CellColours {
  int charColour;  // 0-31
  int backColour;  // 0-7
  friend bool operator==(const CellColours&, const CellColours&) = default;
};
constexpr CellColours coloursOf(int attribute) {
  return {attribute % 16 + (attribute >= 128 ? colour::Blink : 0), (attribute / 16) % 8};
}

class TextConsole {
 public:
  TextConsole(Platform& platform, KeySource& keys);

  void selectPages(int active, int visible);
  void setColours(std::optional<int> charColour, std::optional<int> backColour = std::nullopt,
                  std::optional<int> border = std::nullopt);
  void placeCursor(int row, int col, std::optional<int> shown = std::nullopt);
  void printText(std::string_view text);
  void printNumber(long long n);
  void newLine();
  void clearPage();
  int readCellChar(int row, int col);
  int readCellAttr(int row, int col);
  int peekText(int offset);
  void pokeText(int offset, int value);
  // values POKEd to offset, offset + stride, offset + 2 * stride, ... as one statement: a
  // single check point for the whole run, where each pokeText is one.
  void pokeTextSeries(int offset, std::span<const std::uint8_t> values, int stride = 1);
  void beep();
  void playTone(double frequencyHz, double ticks);

  // The shape of the cursor: an underline, or the lower half of the cell (insert mode).
  void setCursorShape(CursorShape shape);
  // Shows the visible page now; the console also does this whenever the program waits.
  void present();
  // Shows what changed since the last frame, if anything did: before work that may take long
  // (a file operation), so that the screen says what is happening while it happens.
  void presentChanges() {
    if (changed_) present();
  }
  // Waits until the tone that sounds has ended (keys arriving meanwhile are kept).
  void waitForTones();
  // Frames show the overlay over the visible page (a copy is kept), until it is hidden. Text
  // memory and the console's own cursor stay as they are.
  void showOverlay(const Overlay& overlay);
  void hideOverlay();
  bool overlayShown() const { return overlay_.has_value(); }
  // Frames show the rectangle of the visible page highlighted (nothing: none). Only what is
  // drawn changes; there is no check point.
  void setHighlight(std::optional<CellRect> rect);
  std::optional<CellRect> highlight() const { return highlight_; }

  // State, for the programs' own use and for tests.
  int activePage() const { return activePage_; }
  int visiblePage() const { return visiblePage_; }
  int outputRow() const { return outputRow_; }
  int outputCol() const { return outputCol_; }
  bool cursorShown() const { return cursorShown_; }
  int charColour() const { return charColour_; }
  int backColour() const { return backColour_; }
  int borderColour() const { return borderColour_; }
  int currentAttribute() const { return currentAttribute_; }
  const std::array<std::uint8_t, kTextMemoryBytes>& textMemory() const { return memory_; }
  // How many writes a page of text memory has had: while it stays the same, so does the page.
  std::uint64_t pageWrites(int page) const { return pageWrites_[static_cast<std::size_t>(page)]; }
  // The same for each row: a row whose count stays the same is unchanged.
  const RowWrites& rowWrites(int page) const { return rowWrites_[static_cast<std::size_t>(page)]; }
  // How often text output moved on from row 25, scrolling the page: never, in a program that
  // keeps to the 79-column rule there.
  int row25Overflows() const { return row25Overflows_; }
  // Stores one byte without a check point or range checks beyond the memory's end; used by
  // image loads, which store byte by byte.
  void storeByte(int offset, std::uint8_t value);

  Platform& platform() { return platform_; }
  KeySource& keys() { return keys_; }
  // What each page last loaded or saved (kept by the image file operations).
  ImageFileLog& imageFiles() { return imageFiles_; }
  const ImageFileLog& imageFiles() const { return imageFiles_; }

 private:
  void step();  // the check point every operation begins with
  void outputChar(std::uint8_t code);
  void writeCell(std::uint8_t code);
  void ruleN();
  void scrollUp();
  void clearActivePage();
  // A byte of text memory was written (markPageChanged: any of a page's bytes).
  void markChanged(int offset);
  void markPageChanged(int base);
  // The frame may differ anywhere (a page, an overlay or a highlight came or went).
  void markFrameChanged();
  void toneRequest(double frequencyHz, double ticks);
  [[noreturn]] void breakOut();
  int activeBase() const { return activePage_ * kPageStride; }

  Platform& platform_;
  KeySource& keys_;
  std::array<std::uint8_t, kTextMemoryBytes> memory_{};
  int activePage_ = 0;
  int visiblePage_ = 0;
  int outputRow_ = 1;
  int outputCol_ = 1;
  bool cursorShown_ = false;
  CursorShape cursorShape_ = CursorShape::Underline;
  int charColour_ = 7;
  int backColour_ = 0;
  int borderColour_ = 0;
  int shownBorder_ = 0;  // the border as applied to the display, with the intensity flag
  int currentAttribute_ = 7;
  bool changed_ = true;  // the display differs from the last frame presented
  std::uint32_t changedRows_ = kAllRows;  // the rows whose cells may differ from it
  std::array<std::uint64_t, 4> pageWrites_{};  // see pageWrites
  std::array<RowWrites, 4> rowWrites_{};       // see rowWrites
  bool changeSeen_ = false;  // a step has seen changed_ since the last present
  Micros firstChange_ = 0;   // when it first saw it
  Micros toneEnd_ = 0;
  int row25Overflows_ = 0;
  ImageFileLog imageFiles_;
  std::optional<Overlay> overlay_;
  std::array<std::uint8_t, kPageBytes> composed_{};  // the page with the overlay over it
  std::optional<CellRect> highlight_;
};

}  // namespace console

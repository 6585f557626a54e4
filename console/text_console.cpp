/*
 * Keeps four pages of character and attribute bytes, applies the text output rules to the active
 * one and turns the visible one into frames for the platform. Printing, reading, poking, colour
 * and cursor calls go through step() first, so a trap's handler runs before their arguments are
 * checked or any state is touched. Writes to text memory are reported to markChanged or
 * markPageChanged, which raise the write counts and gather the rows that present() hands on and
 * then forgets. Helpers such as writeCell, ruleN and clearActivePage have no check point, so they
 * can run in the middle of an operation. Tones follow one another through toneEnd_, and a break
 * found there leaves by throwing ProgramEnd.
 */
#include "console/text_console.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "console/basic_error.h"
#include "console/key_source.h"
#include "console/program_end.h"

namespace console {
namespace {

// std::round without the maths library, which VIDPAD would load at every start for these two
// roundings alone: halves away from zero.
double roundHalfAway(double x) {
  if (!(x < 0x1p52 && x > -0x1p52)) return x;  // whole already, or not a number
  // The cast cuts towards zero, so part has the sign of x: -2.5 gives whole -2 and part -0.5,
  // hence -3.
  const double whole = static_cast<double>(static_cast<std::int64_t>(x));
  const double part = x - whole;
  return part >= 0.5 ? whole + 1 : part <= -0.5 ? whole - 1 : whole;
}

constexpr double kTicksPerSecond = 18.2;
// During long runs of output the display is brought up to date at most this often.
constexpr Micros kPresentInterval = 8'000;

}  // namespace

TextConsole::TextConsole(Platform& platform, KeySource& keys) : platform_(platform), keys_(keys) {
  for (int i = 0; i < kTextMemoryBytes; i += 2) {
    memory_[static_cast<std::size_t>(i)] = 32;
    memory_[static_cast<std::size_t>(i + 1)] = 7;
  }
  clearActivePage();
  // The callback holds this, so the console must stay at its address for as long as keys_ may call
  // it.
  keys_.setBeforeWait([this] { present(); });
}

[[gnu::hot]] void TextConsole::step() {
  const bool handlerRan = keys_.serviceTraps();
  if (changed_) {
    // Long output is shown every kPresentInterval from its first change; a short answer to a key
    // goes out whole when the program next waits. The check point has just fetched keys, and
    // with them read the clock, unless a trap's handler ran since.
    const Micros t = handlerRan ? platform_.now() : platform_.nowAfterFetch();
    // The interval starts when a step first sees the change, not when the change was made: seen at
    // 1000, it is presented by the first step at 9000 or later.
    if (!changeSeen_) {
      changeSeen_ = true;
      firstChange_ = t;
    } else if (t - firstChange_ >= kPresentInterval) {
      present();
    }
  }
}

// Has no check point, since step() and the key source's wait both call it. Highlight and overlay
// are drawn into composed_, never into text memory, so hiding them needs no restoring.
[[gnu::hot]] void TextConsole::present() {
  const std::uint8_t* page = memory_.data() + visiblePage_ * kPageStride;
  Frame frame{std::span<const std::uint8_t, kPageBytes>(page, kPageBytes)};
  frame.cursorRow = outputRow_;
  frame.cursorCol = outputCol_;
  // Both programs keep the active and the visible page the same; the cursor belongs to the
  // page shown only then.
  frame.cursorShown = cursorShown_ && activePage_ == visiblePage_;
  if (overlay_ || highlight_) {
    std::copy_n(page, kPageBytes, composed_.begin());
    frame.cells = std::span<const std::uint8_t, kPageBytes>(composed_);
  }
  if (highlight_) {
    for (int row = highlight_->top; row <= highlight_->bottom; ++row)
      for (int col = highlight_->left; col <= highlight_->right; ++col) {
        std::uint8_t& attr = composed_[static_cast<std::size_t>(cellOffset(row, col) + 1)];
        attr = highlightedAttribute(attr);
      }
  }
  // The overlay goes on after the highlight, so cells it covers show its own attributes, and its
  // cursor replaces the console's.
  if (overlay_) {
    for (std::size_t cell = 0; cell < overlay_->covers.size(); ++cell) {
      if (!overlay_->covers[cell]) continue;
      composed_[2 * cell] = overlay_->cells[2 * cell];
      composed_[2 * cell + 1] = overlay_->cells[2 * cell + 1];
    }
    frame.cursorRow = overlay_->cursorRow;
    frame.cursorCol = overlay_->cursorCol;
    frame.cursorShown = overlay_->cursorShown;
  }
  frame.cursorShape = cursorShape_;
  frame.borderColour = shownBorder_;
  frame.changedRows = changedRows_;
  platform_.present(frame);
  // The marks are cleared only once the platform has taken the frame; if present throws, the
  // change stays pending.
  changedRows_ = 0;
  changed_ = false;
  changeSeen_ = false;
}

void TextConsole::showOverlay(const Overlay& overlay) {
  overlay_ = overlay;
  markFrameChanged();
}

[[gnu::hot]] void TextConsole::hideOverlay() {
  if (!overlay_) return;
  overlay_.reset();
  markFrameChanged();
}

// Each far edge is clamped against the near one already clamped, so at least one cell remains: top
// 30 with bottom 2 becomes row 25 alone. Clamping before the comparison spares a redraw when the
// result is the same rectangle.
[[gnu::hot]] void TextConsole::setHighlight(std::optional<CellRect> rect) {
  if (rect) {
    rect->top = std::clamp(rect->top, 1, kRows);
    rect->bottom = std::clamp(rect->bottom, rect->top, kRows);
    rect->left = std::clamp(rect->left, 1, kCols);
    rect->right = std::clamp(rect->right, rect->left, kCols);
  }
  if (rect == highlight_) return;
  highlight_ = rect;
  markFrameChanged();
}

// Bytes 4000 to 4095 of a page lie behind row 25 and count for the page but for no row: offset
// 4100 is page 1, row index 0, while 4090 is page 0, row index 25. Writes to a hidden page mark
// nothing for display; selectPages marks every row when another page comes into view.
[[gnu::hot]] void TextConsole::markChanged(int offset) {
  const int page = offset / kPageStride;
  const int row = offset % kPageStride / kPageRowBytes;
  ++pageWrites_[static_cast<std::size_t>(page)];
  if (row < kRows) ++rowWrites_[static_cast<std::size_t>(page)][static_cast<std::size_t>(row)];
  if (page != visiblePage_) return;
  changed_ = true;
  if (row < kRows) changedRows_ |= 1u << row;
}

void TextConsole::markPageChanged(int base) {
  const int page = base / kPageStride;
  ++pageWrites_[static_cast<std::size_t>(page)];
  // All rows are counted, even one that a scroll left alone: a count that stays the same proves a
  // row unchanged, but a raised one does not prove it changed.
  for (std::uint64_t& writes : rowWrites_[static_cast<std::size_t>(page)]) ++writes;
  if (page == visiblePage_) markFrameChanged();
}

void TextConsole::markFrameChanged() {
  changed_ = true;
  changedRows_ = kAllRows;
}

// The output position is shared by the pages, so text goes on at the same row and column after a
// switch.
void TextConsole::selectPages(int active, int visible) {
  step();
  requireRange(active, 0, 3);
  requireRange(visible, 0, 3);
  if (visible != visiblePage_) markFrameChanged();
  activePage_ = active;
  visiblePage_ = visible;
  changed_ = true;  // the page shown, or whether the cursor belongs to it, may have changed
}

[[gnu::hot]] void TextConsole::setColours(std::optional<int> charColour,
                                          std::optional<int> backColour,
                                          std::optional<int> border) {
  step();
  // Defaults are read after step(), because a handler run there may have set other colours.
  int c = charColour.value_or(charColour_);
  int b = backColour.value_or(backColour_);
  int d = border.value_or(borderColour_);
  requireRange(c, 0, 31);
  requireRange(b, 0, 15);
  requireRange(d, 0, 15);
  charColour_ = c;
  backColour_ = b;
  borderColour_ = d;
  currentAttribute_ = attributeFor(c, b);
  // A background of 8 and up shows as its colour modulo 8, and its intensity goes to the border
  // flag: character 20, background 9, border 1 give attribute 148 and shown border 17.
  int shown = d + (b >= 8 ? 16 : 0);
  if (shown != shownBorder_) changed_ = true;
  shownBorder_ = shown;
}

[[gnu::hot]] void TextConsole::placeCursor(int row, int col, std::optional<int> shown) {
  step();
  requireRange(row, 1, kRows);
  requireRange(col, 1, kCols);
  outputRow_ = row;
  outputCol_ = col;
  if (shown) cursorShown_ = *shown != 0;
  changed_ = true;
}

void TextConsole::setCursorShape(CursorShape shape) {
  step();
  if (shape != cursorShape_) changed_ = true;
  cursorShape_ = shape;
}

[[gnu::hot]] void TextConsole::printText(std::string_view text) {
  step();
  // Text too long for the rest of the row starts on a new one: at column 75 six bytes fit and
  // seven move. Control codes count as bytes too. Text of over 80 bytes then wraps cell by cell.
  if (static_cast<int>(text.size()) > kCols + 1 - outputCol_ && outputCol_ != 1) ruleN();
  for (char ch : text) outputChar(static_cast<std::uint8_t>(ch));
  changed_ = true;
}

void TextConsole::printNumber(long long n) {
  std::string form = n < 0 ? "" : " ";
  form += std::to_string(n);  // a negative number brings its own "-"
  form += ' ';
  // Passed as one string so that sign, digits and blank move to the next row together: 5 is " 5 ",
  // -5 is "-5 ".
  printText(form);
}

void TextConsole::newLine() {
  step();
  ruleN();
  changed_ = true;
}

void TextConsole::clearPage() {
  step();
  clearActivePage();
}

void TextConsole::clearActivePage() {
  const int base = activeBase();
  const auto attr = static_cast<std::uint8_t>(currentAttribute_);
  for (int i = 0; i < kRows * kCols; ++i) {
    auto at = static_cast<std::size_t>(base + 2 * i);
    // Cells 0 to 1919 are rows 1 to 24 and get blanks; row 25 gets character 0.
    memory_[at] = i < kImageBytes / 2 ? 32 : 0;
    memory_[at + 1] = attr;
  }
  outputRow_ = outputCol_ = 1;
  markPageChanged(base);
  changed_ = true;
}

int TextConsole::readCellChar(int row, int col) {
  step();
  requireRange(row, 1, kRows);
  requireRange(col, 1, kCols);
  return memory_[static_cast<std::size_t>(activeBase() + cellOffset(row, col))];
}

int TextConsole::readCellAttr(int row, int col) {
  step();
  requireRange(row, 1, kRows);
  requireRange(col, 1, kCols);
  return memory_[static_cast<std::size_t>(activeBase() + cellOffset(row, col) + 1)];
}

// The offset counts from the start of all text memory, whichever page is active: 4096 is the first
// character of page 1.
int TextConsole::peekText(int offset) {
  step();
  requireRange(offset, 0, kTextMemoryBytes - 1);
  return memory_[static_cast<std::size_t>(offset)];
}

void TextConsole::pokeText(int offset, int value) {
  step();
  requireRange(offset, 0, kTextMemoryBytes - 1);
  requireRange(value, 0, 255);
  storeByte(offset, static_cast<std::uint8_t>(value));
}

void TextConsole::pokeTextSeries(int offset, std::span<const std::uint8_t> values, int stride) {
  step();
  requireRange(offset, 0, kTextMemoryBytes - 1);
  requireRange(stride, 1, kTextMemoryBytes);
  if (values.empty()) return;
  // The last offset is checked before anything is stored, so a run is stored whole or not at all:
  // three values from 16380 at stride 2 would end at 16384 and are refused. The empty case must
  // return earlier, as size() - 1 would wrap.
  const long long last = offset + static_cast<long long>(values.size() - 1) * stride;
  requireRange(last, 0, kTextMemoryBytes - 1);
  for (std::uint8_t value : values) {
    storeByte(offset, value);
    offset += stride;
  }
}

void TextConsole::storeByte(int offset, std::uint8_t value) {
  if (offset < 0 || offset >= kTextMemoryBytes) return;
  memory_[static_cast<std::size_t>(offset)] = value;
  markChanged(offset);
}

[[gnu::hot]] void TextConsole::outputChar(std::uint8_t code) {
  switch (code) {
    case 7:
      beep();
      return;
    case 9:
      // Writes at least one blank: from column 9 it writes eight and stops at 17. From column 73
      // on, the wrap to column 1 ends the loop.
      do writeCell(32);
      while ((outputCol_ - 1) % 8 != 0);
      return;
    case 10:
    case 13:
      ruleN();
      return;
    case 12:
      clearActivePage();
      return;
    case 28:
      if (++outputCol_ > kCols) ruleN();
      return;
    case 29:
      if (outputCol_ > 1) {
        --outputCol_;
      } else if (outputRow_ > 1) {
        --outputRow_;
        outputCol_ = kCols;
      }
      return;
    default:
      writeCell(code);
  }
}

[[gnu::hot]] void TextConsole::writeCell(std::uint8_t code) {
  auto at = static_cast<std::size_t>(activeBase() + cellOffset(outputRow_, outputCol_));
  memory_[at] = code;
  memory_[at + 1] = static_cast<std::uint8_t>(currentAttribute_);
  markChanged(static_cast<int>(at));
  // Wrapping at once keeps outputCol_ within 1 to 80, so filling column 80 of row 24 scrolls
  // straight away.
  if (++outputCol_ > kCols) ruleN();
}

// Row 25 is outside the scrolling area: from row 23 output moves to 24, but from 24 or 25 rows 1
// to 24 scroll and output goes on in row 24.
void TextConsole::ruleN() {
  outputCol_ = 1;
  if (outputRow_ < 24) {
    ++outputRow_;
    return;
  }
  if (outputRow_ == kRows) ++row25Overflows_;
  scrollUp();
  outputRow_ = 24;
}

void TextConsole::scrollUp() {
  auto base = memory_.begin() + activeBase();
  // The ranges overlap; copying forwards is right because the target lies before the source.
  std::copy(base + 160, base + kImageBytes, base);
  for (int i = kImageBytes - 160; i < kImageBytes; i += 2) {
    base[i] = 32;
    base[i + 1] = static_cast<std::uint8_t>(currentAttribute_);
  }
  markPageChanged(activeBase());
}

void TextConsole::beep() { playTone(800, 4); }

void TextConsole::playTone(double frequencyHz, double ticks) {
  // The condition below is written as a negated whole so that a NaN pitch or duration is refused
  // too.
  step();
  // Any pitch from 37 Hz up is accepted; the platform's sound plays what it can of it.
  if (!(frequencyHz >= 37 && std::isfinite(frequencyHz) && ticks >= 0 && ticks < 65536))
    throw BasicError(ErrorCode::IllegalFunctionCall);
  toneRequest(frequencyHz, ticks);
}

void TextConsole::waitForTones() {
  // The clock is read again after each fetch, so one that returns early for a key only leads to
  // another round.
  while (platform_.now() < toneEnd_) {
    if (changed_) present();
    keys_.fetchWhileWaiting(toneEnd_);
  }
}

// Waits for the tone before, not for its own, so the caller goes on while the new one sounds. Zero
// ticks skips the wait and silences the speaker. Break is looked for again after the wait, so that
// no new tone starts once it has been pressed.
void TextConsole::toneRequest(double frequencyHz, double ticks) {
  if (keys_.takeBreak()) breakOut();
  if (ticks == 0) {
    platform_.stopTone();
    toneEnd_ = platform_.now();
    return;
  }
  waitForTones();
  if (keys_.takeBreak()) breakOut();
  // Durations are kept in 1/32 of a clock tick; 2048 ticks or more are cut to 65535/32.
  double units = std::min(roundHalfAway(ticks * 32), 65535.0);
  auto duration = static_cast<Micros>(roundHalfAway(units / 32 / kTicksPerSecond * 1e6));
  Micros start = std::max(platform_.now(), toneEnd_);
  platform_.startTone(frequencyHz, duration);
  toneEnd_ = start + duration;
}

void TextConsole::breakOut() {
  ruleN();
  // Uses writeCell because printText would begin with a check point and could run a handler while
  // the program is ending.
  for (char ch : std::string_view("*Break*")) writeCell(static_cast<std::uint8_t>(ch));
  ruleN();
  present();
  throw ProgramEnd{1};
}

}  // namespace console

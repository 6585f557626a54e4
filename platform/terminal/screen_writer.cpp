#include "platform/terminal/screen_writer.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#include "platform/charset/cp437.h"
#include "platform/terminal/palette.h"

namespace platform {
namespace {

constexpr std::string_view kEsc = "\x1b[";

void appendNumber(std::string& out, int n) { out += std::to_string(n); }

void appendCup(std::string& out, int termRow, int termCol) {
  out += kEsc;
  if (termRow != 0 || termCol != 0) {
    appendNumber(out, termRow + 1);
    if (termCol != 0) {
      out += ';';
      appendNumber(out, termCol + 1);
    }
  }
  out += 'H';
}

// A relative move: CSI n A/B/C/D (n left out when 1).
void appendStep(std::string& out, int n, char up, char down) {
  if (n == 0) return;
  out += kEsc;
  if (n != 1 && n != -1) appendNumber(out, n < 0 ? -n : n);
  out += n < 0 ? up : down;
}

void appendRgbParams(std::string& out, int selector, Rgb rgb) {
  appendNumber(out, selector);
  out += ";2;";
  appendNumber(out, rgb.r);
  out += ';';
  appendNumber(out, rgb.g);
  out += ';';
  appendNumber(out, rgb.b);
}

// The words of text in lines of at most width characters; a word longer than a line is cut.
std::vector<std::string> wrapWords(const std::string& text, int width) {
  std::vector<std::string> lines;
  const auto w = static_cast<std::size_t>(width);
  std::string line;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t end = std::min(text.find(' ', pos), text.size());
    std::string word = text.substr(pos, end - pos).substr(0, w);
    pos = end + 1;
    if (word.empty()) continue;
    if (!line.empty() && line.size() + 1 + word.size() > w) {
      lines.push_back(line);
      line.clear();
    }
    line += line.empty() ? word : " " + word;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// Whether any of a row's cells has its blink bit set.
bool rowBlinks(const std::uint8_t* cells) {
  for (int col = 0; col < kPageColumns; ++col)
    if (cells[2 * col + 1] & 0x80) return true;
  return false;
}

}  // namespace

ScreenWriter::ScreenWriter(TerminalCaps caps, std::string programName)
    : caps_(caps), programName_(std::move(programName)) {}

void ScreenWriter::forget() {
  mode_ = Mode::Unknown;
  border_ = fg_ = bg_ = row_ = col_ = cursorVisible_ = cursorShape_ = kUnknown;
}

[[gnu::hot]] int ScreenWriter::borderShade(int borderColour) {
  return platform::borderShade(borderColour);
}

void ScreenWriter::setCaps(TerminalCaps caps) {
  caps_ = caps;
  forget();
}

std::string ScreenWriter::noticeText(TerminalSize size) const {
  return programName_ + " needs a terminal of at least 80x25 (now " + std::to_string(size.columns) +
         "x" + std::to_string(size.rows) + ")";
}

ScreenWriter::Look ScreenWriter::lookOf(std::uint8_t code, std::uint8_t attribute, bool blinkOn) {
  Look look{code, static_cast<std::uint8_t>(attribute & 15),
            static_cast<std::uint8_t>((attribute >> 4) & 7)};
  if ((attribute & 0x80) && !blinkOn) look.fg = look.bg;
  if (code == 0 || code == 32) {
    look.code = 32;
    look.fg = kAnyColour;
  }
  return look;
}

[[gnu::hot]] std::uint32_t ScreenWriter::blinkingRows(const console::Frame& frame,
                                                      std::uint32_t rows) {
  std::uint32_t blinking = 0;
  for (; rows != 0; rows &= rows - 1) {
    const int row = std::countr_zero(rows);
    if (rowBlinks(frame.cells.data() + row * console::kPageRowBytes)) blinking |= 1u << row;
  }
  return blinking;
}

[[gnu::hot]] std::string ScreenWriter::update(const console::Frame& frame, bool blinkOn,
                                              TerminalSize size, std::uint32_t rows) {
  std::string out;
  if (size != size_) forget();  // a resized terminal is redrawn from scratch
  if (!fits(size)) {
    if (mode_ != Mode::Notice) drawNotice(out, size);
    return out;
  }

  const bool full = mode_ != Mode::Page;
  if (full) {
    out.reserve(6 * kPageColumns * kPageRows);  // a whole page in few colours, in one go
    out += "\x1b[0m";
    fg_ = bg_ = row_ = col_ = kUnknown;
    mode_ = Mode::Page;
    size_ = size;
  }
  // A cursor that is to go goes first, so it is not seen running along the cells being drawn.
  if (!frame.cursorShown && cursorVisible_ != 0) {
    out += "\x1b[?25l";
    cursorVisible_ = 0;
  }

  const int shade = borderShade(frame.borderColour);
  if (full || shade != border_) drawBorder(out, shade, size);

  // A cell whose bytes are those of the last update looks the same, unless the blink phase has
  // changed and it blinks: unchanged rows are passed over whole, changed ones from their first
  // to their last changed cell.
  const bool haveSource = !full && haveSource_;
  const bool phaseChanged = blinkOn != sourceBlinkOn_;
  constexpr std::size_t kRowBytes = 2 * kPageColumns;
  for (int row = 0; row < kPageRows; ++row) {
    const auto from = static_cast<std::size_t>(row) * kRowBytes;
    const std::uint8_t* cells = frame.cells.data() + from;
    std::uint8_t* before = source_.data() + from;
    int first = 0;
    int end = kPageColumns;
    if (haveSource && !(phaseChanged && rowBlinks(cells))) {
      if ((rows >> row & 1) == 0 || std::memcmp(cells, before, kRowBytes) == 0) continue;
      auto same = [&](int col) {
        return cells[2 * col] == before[2 * col] && cells[2 * col + 1] == before[2 * col + 1];
      };
      while (same(first)) ++first;  // the row differs somewhere: both loops stop there
      while (same(end - 1)) --end;
    }
    std::memcpy(before, cells, kRowBytes);
    for (int col = first; col < end; ++col) {
      const auto i = static_cast<std::size_t>(row * kPageColumns + col);
      const Look look = lookOf(cells[2 * col], cells[2 * col + 1], blinkOn);
      if (full || look != cells_[i]) drawCell(out, row, col, look, size);
    }
  }
  sourceBlinkOn_ = blinkOn;
  haveSource_ = true;

  if (frame.cursorShown) {
    const int shape = static_cast<int>(frame.cursorShape);
    if (cursorShape_ != shape) {
      appendCursorShape(out, frame.cursorShape);
      cursorShape_ = shape;
    }
    const int row = std::clamp(frame.cursorRow, 1, kPageRows) - 1;
    const int col = std::clamp(frame.cursorCol, 1, kPageColumns) - 1;
    if (!bridgeTo(out, row, col, size)) moveTo(out, pageTop(size) + row, pageLeft(size) + col);
    if (cursorVisible_ != 1) {
      out += "\x1b[?25h";
      cursorVisible_ = 1;
    }
  }
  return out;
}

void ScreenWriter::drawNotice(std::string& out, TerminalSize size) {
  out += "\x1b[0m\x1b[?25l\x1b[H\x1b[2J";
  mode_ = Mode::Notice;
  size_ = size;
  border_ = fg_ = bg_ = row_ = col_ = kUnknown;
  cursorVisible_ = 0;
  if (size.columns <= 0 || size.rows <= 0) return;
  std::vector<std::string> lines = wrapWords(noticeText(size), size.columns);
  if (lines.size() > static_cast<std::size_t>(size.rows))
    lines.resize(static_cast<std::size_t>(size.rows));
  const int top = (size.rows - static_cast<int>(lines.size())) / 2;
  for (std::size_t n = 0; n < lines.size(); ++n) {
    appendCup(out, top + static_cast<int>(n),
              (size.columns - static_cast<int>(lines[n].size())) / 2);
    out += lines[n];
  }
}

[[gnu::hot]] void ScreenWriter::drawBorder(std::string& out, int shade, TerminalSize size) {
  border_ = shade;
  const int left = pageLeft(size);
  const int top = pageTop(size);
  auto run = [&](int row, int from, int to) {
    if (from >= to) return;
    moveTo(out, row, from);
    setColours(out, kAnyColour, shade);
    out.append(static_cast<std::size_t>(to - from), ' ');
    if (to < size.columns) {
      col_ = to;
    } else {
      row_ = col_ = kUnknown;  // at the right edge the cursor stays on the last column
    }
  };
  for (int row = 0; row < size.rows; ++row) {
    if (row < top || row >= top + kPageRows) {
      run(row, 0, size.columns);
    } else {
      run(row, 0, left);
      run(row, left + kPageColumns, size.columns);
    }
  }
}

[[gnu::hot]] void ScreenWriter::drawCell(std::string& out, int row, int col, Look look,
                                         TerminalSize size) {
  const int termRow = pageTop(size) + row;
  const int termCol = pageLeft(size) + col;
  // Most cells follow the one drawn before them in its colours: those cost only their glyph.
  if ((row_ != termRow || col_ != termCol) && !bridgeTo(out, row, col, size))
    moveTo(out, termRow, termCol);
  if ((look.fg != kAnyColour && look.fg != fg_) || look.bg != bg_)
    setColours(out, look.fg, look.bg);
  appendGlyph(out, look.code, termCol, size);
  cells_[static_cast<std::size_t>(row * kPageColumns + col)] = look;
}

// A short run of unchanged cells between the terminal's cursor and the next changed cell is
// cheaper to send again than a cursor move, when it needs no colour change.
[[gnu::hot]] bool ScreenWriter::bridgeTo(std::string& out, int row, int col, TerminalSize size) {
  const int left = pageLeft(size);
  const int termRow = pageTop(size) + row;
  const int termCol = left + col;
  if (row_ != termRow || col_ == kUnknown || col_ < left || col_ > termCol) return false;
  if (col_ == termCol) return true;
  const std::size_t budget = moveBytes(termRow, termCol).size();
  std::size_t cost = 0;
  const auto first = static_cast<std::size_t>(row * kPageColumns + (col_ - left));
  const auto last = static_cast<std::size_t>(row * kPageColumns + col);
  for (std::size_t i = first; i < last; ++i) {
    const Look& shown = cells_[i];
    if (shown.bg != bg_ || (shown.fg != kAnyColour && shown.fg != fg_)) return false;
    cost += cp437GlyphUtf8(shown.code).size();
    if (cost > budget) return false;
  }
  for (std::size_t i = first; i < last; ++i) out += cp437GlyphUtf8(cells_[i].code);
  col_ = termCol;
  return true;
}

[[gnu::hot]] std::string ScreenWriter::moveBytes(int termRow, int termCol) const {
  std::string absolute;
  appendCup(absolute, termRow, termCol);
  if (row_ == kUnknown || col_ == kUnknown) return absolute;
  // From where the cursor is: up or down, then back a cell (BS), along the row, or from its
  // start (CR), whichever is shortest. Autowrap is off, so none of them wraps or scrolls.
  std::string relative;
  appendStep(relative, termRow - row_, 'A', 'B');
  const int along = termCol - col_;
  if (along == -1) {
    relative += '\b';
  } else if (along < 0) {
    std::string back, fromStart = "\r";
    appendStep(back, along, 'D', 'C');
    appendStep(fromStart, termCol, 'D', 'C');
    relative += fromStart.size() < back.size() ? fromStart : back;
  } else {
    appendStep(relative, along, 'D', 'C');
  }
  return relative.size() < absolute.size() ? relative : absolute;
}

void ScreenWriter::moveTo(std::string& out, int termRow, int termCol) {
  if (row_ == termRow && col_ == termCol) return;
  out += moveBytes(termRow, termCol);
  row_ = termRow;
  col_ = termCol;
}

void ScreenWriter::setColours(std::string& out, int fg, int bg) {
  const bool needFg = fg != kAnyColour && fg != fg_;
  const bool needBg = bg != bg_;
  if (!needFg && !needBg) return;
  out += kEsc;
  if (needFg) {
    if (caps_.trueColour) {
      appendRgbParams(out, 38, pcColourRgb(fg));
    } else {
      appendNumber(out, sgrForeground16(fg));
    }
    fg_ = fg;
  }
  if (needBg) {
    if (needFg) out += ';';
    if (caps_.trueColour) {
      appendRgbParams(out, 48, pcColourRgb(bg));
    } else {
      appendNumber(out, sgrBackground16(bg));
    }
    bg_ = bg;
  }
  out += 'm';
}

void ScreenWriter::appendGlyph(std::string& out, std::uint8_t code, int termCol,
                               TerminalSize size) {
  out += cp437GlyphUtf8(code);
  if (termCol + 1 < size.columns) {
    col_ = termCol + 1;
  } else {
    row_ = col_ = kUnknown;
  }
}

void ScreenWriter::appendCursorShape(std::string& out, console::CursorShape shape) const {
  const bool insert = shape == console::CursorShape::HalfBlock;
  if (caps_.linuxConsole) {
    // The console's own cursor types: 2 underline, 4 the lower half of the cell.
    out += insert ? "\x1b[?4c" : "\x1b[?2c";
  } else {
    // DECSCUSR: 3 blinking underline, 1 blinking block (no terminal has a half block).
    out += insert ? "\x1b[1 q" : "\x1b[3 q";
  }
}

}  // namespace platform

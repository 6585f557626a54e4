#include "console/line_input.h"

#include <algorithm>
#include <array>
#include <vector>

#include "console/key_source.h"
#include "console/program_end.h"
#include "console/text_console.h"

namespace console {
namespace {

// Editing codes: extended keys are turned into these first, ordinary keys are their own code.
namespace code {
constexpr std::uint8_t CtrlPgDn = 1, CtrlLeft = 2, Break = 3, CtrlEnd = 5, CtrlRight = 6, Bell = 7,
                       Backspace = 8, Tab = 9, AltEnter = 10, Home = 11, CtrlHome = 12, Enter = 13,
                       End = 14, Ins = 18, Esc = 27, Right = 28, Left = 29, Up = 30, Down = 31,
                       Del = 127;
}  // namespace code

struct ScanRow {
  std::uint8_t scanCode;
  std::uint8_t editCode;
};

constexpr std::array<ScanRow, 14> kExtendedKeys{{
    // scan code        editing code
    {scan::Left, code::Left},
    {scan::Right, code::Right},
    {scan::Home, code::Home},
    {scan::End, code::End},
    {scan::Ins, code::Ins},
    {scan::Del, code::Del},
    {scan::Up, code::Up},
    {scan::Down, code::Down},
    {scan::CtrlHome, code::CtrlHome},
    {scan::CtrlEnd, code::CtrlEnd},
    {scan::CtrlLeft, code::CtrlLeft},
    {scan::CtrlRight, code::CtrlRight},
    {scan::CtrlPgDn, code::CtrlPgDn},
    {28, code::AltEnter},  // Alt+Enter reports the Enter key's own scan code
}};

constexpr bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

// One line being edited. The line is shown from the start position by the text output rules, so
// it runs on over the ends of rows; each row it covers is a segment, and the screen row of every
// segment is kept because a scroll moves rows 1 to 24 but never row 25.
class LineEditor {
 public:
  explicit LineEditor(TextConsole& console)
      : con_(console), startCol_(console.outputCol()), segmentRows_{console.outputRow()} {}

  // Edits until Enter and returns the line.
  std::string edit() {
    for (;;) {
      std::string key = nextKey();
      std::uint8_t c = static_cast<std::uint8_t>(key[0]);
      if (key.size() == 2 && c == 0) {
        auto mapped = editCodeForScan(static_cast<std::uint8_t>(key[1]));
        if (!mapped) {
          errorSound();
          continue;
        }
        c = *mapped;
      }
      if (c == code::Enter) break;
      act(c);
    }
    setInsert(false);
    return line_;
  }

  // Moves the output position to the end of the line, where what follows the line begins.
  void placeAtEnd() {
    Cell end = cellOf(line_.size());
    con_.placeCursor(end.row, end.col);
  }

 private:
  struct Cell {
    int row;
    int col;
  };

  Cell cellOf(std::size_t index) const {
    std::size_t at = static_cast<std::size_t>(startCol_ - 1) + index;
    return {segmentRows_[at / kCols], static_cast<int>(at % kCols) + 1};
  }

  // Waits for one key with the cursor shown at the editing position, then hides it.
  std::string nextKey() {
    Cell at = cellOf(pos_);
    con_.placeCursor(at.row, at.col, 1);
    std::string key;
    while (key.empty()) key = con_.keys().pollKeyboard();
    con_.placeCursor(at.row, at.col, 0);
    return key;
  }

  void act(std::uint8_t c) {
    switch (c) {
      case code::Esc:
        setInsert(false);
        blankFrom(0);
        pos_ = 0;
        return;
      case code::Left:
        setInsert(false);
        if (pos_ > 0) --pos_;
        return;
      case code::Right:
        setInsert(false);
        if (pos_ < line_.size()) ++pos_;
        return;
      case code::End:
        setInsert(false);
        pos_ = line_.size();
        return;
      case code::CtrlEnd:
        setInsert(false);
        blankFrom(pos_);
        return;
      case code::Break:
        breakOut();
      case code::Ins:
        setInsert(!insert_);
        return;
      case code::Backspace:
        if (pos_ > 0) deleteAt(--pos_);
        return;
      case code::Del:
        if (pos_ < line_.size()) deleteAt(pos_);
        return;
      case code::CtrlLeft:
      case code::CtrlRight:
      case code::AltEnter:
      case code::Home:
      case code::CtrlHome:
      case code::Up:
      case code::Down:
        errorSound();
        return;
      case code::Tab: {
        // Each blank is typed on its own, and each one refused sounds the error.
        const int blanks = 8 - cellOf(pos_).col % 8;
        for (int i = 0; i < blanks; ++i) type(' ');
        return;
      }
      default:
        type(c);
    }
  }

  // Types one character at the cursor; false when the line is full and it was refused.
  bool type(std::uint8_t c) {
    const bool lengthens = insert_ || pos_ == line_.size();
    if (lengthens && line_.size() >= kMaxInputLine) {
      errorSound();
      return false;
    }
    // Its text output sounds the bell and writes nothing; in the line it is a character like any
    // other, and its cell shows a blank.
    if (c == code::Bell) con_.printText("\a");
    const auto ch = static_cast<char>(c);
    if (pos_ == line_.size()) {
      append(ch);
    } else if (insert_) {
      // The line grows at its end first (which may scroll), then the rest moves right.
      append(line_.back());
      for (std::size_t i = line_.size() - 2; i > pos_; --i) line_[i] = line_[i - 1];
      line_[pos_] = ch;
      for (std::size_t i = pos_; i + 1 < line_.size(); ++i) store(i);
    } else {
      line_[pos_] = ch;
      store(pos_);
    }
    ++pos_;
    return true;
  }

  // Writes a character after the line's last one by text output, which takes the output to the
  // next row past column 80 and scrolls rows 1 to 24 past row 24 or 25.
  void append(char ch) {
    const Cell end = cellOf(line_.size());
    con_.placeCursor(end.row, end.col);
    const char shown = shownAs(ch);
    con_.printText(std::string_view(&shown, 1));
    line_.push_back(ch);
    if (end.col < kCols) return;
    if (end.row < 24) {
      segmentRows_.push_back(end.row + 1);
      return;
    }
    for (int& row : segmentRows_)
      if (row <= 24) --row;
    segmentRows_.push_back(24);
  }

  // Puts a character of the line back into its cell. The line's cells are rewritten directly:
  // text output into a cell at column 80 of row 24 or 25 would scroll the page once more.
  void storeCell(std::size_t index, std::uint8_t ch) {
    const Cell at = cellOf(index);
    if (at.row < 1) return;  // scrolled off the top
    const int offset = con_.activePage() * kPageStride + cellOffset(at.row, at.col);
    con_.pokeText(offset, ch);
    con_.pokeText(offset + 1, con_.currentAttribute());
  }
  void store(std::size_t index) {
    storeCell(index, static_cast<std::uint8_t>(shownAs(line_[index])));
  }

  // What a character of the line shows in its cell: the bell has no glyph of text output.
  static char shownAs(char ch) { return ch == static_cast<char>(code::Bell) ? ' ' : ch; }

  // Removes the character at index, closing the gap; the old last cell is blanked.
  void deleteAt(std::size_t index) {
    line_.erase(index, 1);
    for (std::size_t i = index; i < line_.size(); ++i) store(i);
    storeCell(line_.size(), ' ');
    dropUnusedSegments();
  }

  // Blanks the line on the screen from index on; the line then ends there.
  void blankFrom(std::size_t index) {
    for (std::size_t i = index; i < line_.size(); ++i) storeCell(i, ' ');
    line_.resize(index);
    dropUnusedSegments();
  }

  // Rows past the one holding the end position are no longer the line's: typing on from there
  // again follows the text output rules anew.
  void dropUnusedSegments() {
    segmentRows_.resize((static_cast<std::size_t>(startCol_ - 1) + line_.size()) / kCols + 1);
  }

  void setInsert(bool on) {
    insert_ = on;
    con_.setCursorShape(on ? CursorShape::HalfBlock : CursorShape::Underline);
  }

  void errorSound() {
    con_.playTone(1000, 1);
    con_.playTone(500, 1);
  }

  [[noreturn]] void breakOut() {
    setInsert(false);
    placeAtEnd();
    con_.newLine();
    con_.printText("*Break*");
    con_.newLine();
    con_.present();
    throw ProgramEnd{1};
  }

  TextConsole& con_;
  const int startCol_;
  std::vector<int> segmentRows_;  // screen row of each row-long piece of the line
  std::string line_;
  std::size_t pos_ = 0;
  bool insert_ = false;
};

}  // namespace

std::optional<std::uint8_t> editCodeForScan(std::uint8_t scanCode) {
  for (const auto& row : kExtendedKeys)
    if (row.scanCode == scanCode) return row.editCode;
  return std::nullopt;
}

std::optional<std::string> parseLineItem(std::string_view line) {
  std::size_t at = 0;
  auto skipBlanks = [&] {
    while (at < line.size() && isBlank(line[at])) ++at;
  };
  skipBlanks();
  std::string item;
  if (at < line.size() && line[at] == '"') {
    const std::size_t close = line.find('"', at + 1);
    const std::size_t end = close == std::string_view::npos ? line.size() : close;
    item = line.substr(at + 1, end - at - 1);
    at = close == std::string_view::npos ? line.size() : close + 1;
  } else {
    const std::size_t comma = std::min(line.find(',', at), line.size());
    item = line.substr(at, comma - at);
    item.erase(item.find_last_not_of(' ') + 1);
    at = comma;
  }
  skipBlanks();
  if (at < line.size()) return std::nullopt;
  return item;
}

std::string inputLine(TextConsole& console, std::string_view prompt, bool addQuestionMark) {
  for (;;) {
    // The prompt goes out character by character, so it is not moved to a new row to fit.
    for (char ch : prompt) console.printText(std::string_view(&ch, 1));
    if (addQuestionMark) {
      console.printText("?");
      console.printText(" ");
    }
    LineEditor editor(console);
    std::string line = editor.edit();
    editor.placeAtEnd();
    console.newLine();
    if (auto item = parseLineItem(line)) return *item;
    console.printText("?Redo from start");
    console.newLine();
  }
}

}  // namespace console

/*
 * Turns menu answers, typed or clicked, into numbers and draws the row-25 bars they belong to.
 * drawBar records in d.blocks.barKeys which function key each column stands for, and readChoice
 * looks mouse presses up in that table while it waits, so a bar must be drawn before its choice is
 * read. Typed text goes through menuChoiceValue, whose 0 readChoice takes as an abort. The other
 * functions write row-25 messages, save the notes and copy the cell under the cursor into the
 * session record.
 */
#include "designer/menus/menu_frame.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

#include "designer/files.h"

namespace designer {
namespace {

bool skipped(char c) { return c == ' ' || c == '\t' || c == '\n'; }

// Only upper-case letters count, so the text must be upper-cased first. The 99 is above both bases
// used here, so any other character gives -1.
int digitIn(char c, int base) {
  int v = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
          : (c >= 'A' && c <= 'F')                    ? c - 'A' + 10
                                                      : 99;
  return v < base ? v : -1;
}

// Stops at the first character that is not a digit of the base: "179" in base 8 gives 1 * 8 + 7 =
// 15.
double radixValue(std::string_view s, int base) {
  double value = 0;
  for (char c : s) {
    int digit = digitIn(c, base);
    if (digit < 0) break;
    value = value * base + digit;
  }
  return value;  // no digit read: 0
}

}  // namespace

double menuChoiceValue(std::string_view answer) {
  std::string s;
  for (char c : answer)
    if (!skipped(c)) s.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
  std::string_view rest(s);
  // The "&" must come first, since a sign before it leaves no digit to read and gives 0. "&H1F"
  // gives 31 and "&17" gives 15.
  if (!rest.empty() && rest.front() == '&') {
    rest.remove_prefix(1);
    if (!rest.empty() && rest.front() == 'H') return radixValue(rest.substr(1), 16);
    if (!rest.empty() && rest.front() == 'O') rest.remove_prefix(1);
    return radixValue(rest, 8);
  }
  // Rebuild the number in a form strtod reads, stopping where BASIC stops.
  std::string number;
  std::size_t i = 0;
  if (i < rest.size() && (rest[i] == '+' || rest[i] == '-')) number.push_back(rest[i++]);
  bool point = false;
  bool digits = false;
  // A second point ends the number, so "1.2.3" reads as 1.2.
  for (; i < rest.size(); ++i) {
    char c = rest[i];
    if (std::isdigit(static_cast<unsigned char>(c))) {
      digits = true;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
    number.push_back(c);
  }
  if (!digits) return 0;
  // strtod knows no "D" exponent, so both letters become "E". The exponent is added only once it
  // has a digit, so "2E" stays 2.
  if (i < rest.size() && (rest[i] == 'E' || rest[i] == 'D')) {
    std::string exponent = "E";
    std::size_t j = i + 1;
    if (j < rest.size() && (rest[j] == '+' || rest[j] == '-')) exponent.push_back(rest[j++]);
    bool exponentDigits = false;
    for (; j < rest.size() && std::isdigit(static_cast<unsigned char>(rest[j])); ++j) {
      exponent.push_back(rest[j]);
      exponentDigits = true;
    }
    if (exponentDigits) number += exponent;
  }
  double value = std::strtod(number.c_str(), nullptr);
  // An exponent too large for a double makes strtod return infinity, which becomes 0 here.
  return std::isfinite(value) ? value : 0;
}

double readMenuChoice(Designer& d) { return menuChoiceValue(d.keys.readKeyboard(2)); }

int readChoice(Designer& d, int highest, const std::function<void()>& beforeReadAgain) {
  // Only while a bar is read: elsewhere a click means nothing.
  struct BarClicks {
    explicit BarClicks(Designer& d) : keys(d.keys) {
      keys.setMouseAnswer([&d](const console::KeyEvent& e) {
        const bool onBar = e.mouse == console::MouseAction::Press && e.row == kStatusRow &&
                           e.col >= 1 && e.col <= kLastCol;
        return onBar ? static_cast<int>(d.blocks.barKeys[e.col]) : 0;
      });
    }
    // Runs on every way out of readChoice, exceptions included, so the callback and its reference
    // to d never outlast the read.
    ~BarClicks() { keys.setMouseAnswer({}); }
    console::KeySource& keys;
  } clicks(d);
  for (;;) {
    double value = readMenuChoice(d);
    if (value == 0) return 0;
    // The range is tested before the fraction is cut off: ".5" is refused rather than taken as the
    // abort 0.
    if (value >= 1 && value <= highest) return static_cast<int>(value);
    beeps(d, 2);
    if (beforeReadAgain) beforeReadAgain();
  }
}

void beeps(Designer& d, int count) {
  for (int i = 0; i < count; ++i) d.con.beep();
}

void disarmAllTraps(Designer& d) {
  for (int n = 1; n <= console::kTrapCount; ++n) d.keys.disableTrap(n);
}

std::array<std::uint8_t, 81> barKeysOf(std::span<const BarItem> items) {
  std::array<std::uint8_t, 81> keys{};
  int col = 1;
  std::uint8_t labelKey = 0;  // the key of the item before, when that was a key's label
  for (const BarItem& item : items) {
    const std::string_view text = item.text;
    std::size_t from = text.size();
    std::uint8_t key = 0;
    // Only the first "F" with a digit after it counts. In " F1" the leading blank keeps key 0, and
    // the two-character look-ahead tells "F10" from "F1".
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
      if (text[i] == 'F' && std::isdigit(static_cast<unsigned char>(text[i + 1]))) {
        from = i;
        key = text.substr(i + 1, 2) == "10" ? 10 : static_cast<std::uint8_t>(text[i + 1] - '0');
        break;
      }
    }
    // An item after a key's label is that key's, unless it is only blanks (an item left out).
    if (key == 0 && labelKey != 0 && text.find_first_not_of(' ') != std::string_view::npos) {
      from = 0;
      key = labelKey;
      // A label passes its key to one item only: "F1" then "CLEAR SCREEN    " makes columns 1 to
      // 18 answer 1, and a third item needs its own key.
      labelKey = 0;
    } else {
      labelKey = key;
    }
    // The column advances over text without a key too, to stay in step with what drawBar prints;
    // text past the last column is ignored.
    for (std::size_t i = 0; i < text.size() && col <= kLastCol; ++i, ++col)
      if (i >= from) keys[static_cast<std::size_t>(col)] = key;
  }
  return keys;
}

void drawBar(Designer& d, std::span<const BarItem> items) {
  d.blocks.barKeys = barKeysOf(items);
  d.con.placeCursor(kStatusRow, 1, 0);
  for (const BarItem& item : items) {
    d.con.setColours(item.colour, colours::BarBackground);
    d.con.printText(item.text);
  }
}

std::string padded(std::string_view text, int width) {
  std::string out(text);
  // Longer text is returned whole, not cut.
  if (static_cast<int>(out.size()) < width) out.resize(static_cast<std::size_t>(width), ' ');
  return out;
}

void beginRow25Message(Designer& d) {
  d.con.placeCursor(kStatusRow, 1, 0);
  d.con.setColours(colours::ItemLabel, colours::BarBackground);
}

void showTempSaveMessage(Designer& d) {
  beginRow25Message(d);
  d.con.printText(padded("SAVING SCREEN TO TEMPORARY FILE..."));
}

void saveNotesPad(Designer& d, FailurePlace place) {
  beginRow25Message(d);
  d.con.printText(padded("SAVING NOTES..."));
  // The page comes from notesPageOffset, so a caller may mark the pad closed only after this call.
  saveFromPage(d, kNotesFile, d.s.notesPageOffset, place);
}

void showRestoreMessage(Designer& d) {
  beginRow25Message(d);
  d.con.printText(padded("LOADING PREVIOUS SCREEN..."));
}

Cell readCellUnderCursor(Designer& d) {
  EditSession& s = d.s;
  Cell cell;
  cell.ch = d.con.readCellChar(s.row(), s.col());
  cell.attr = d.con.readCellAttr(s.row(), s.col());
  const console::CellColours colours = console::coloursOf(cell.attr);
  cell.fg = colours.charColour;
  cell.bg = colours.backColour;
  s.cellChar = cell.ch;
  s.cellAttr = cell.attr;
  s.cellFg = cell.fg;
  s.cellBg = cell.bg;
  return cell;
}

}  // namespace designer

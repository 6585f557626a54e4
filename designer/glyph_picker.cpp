/*
 * Turns keys into moves of a chosen character code and builds the picture of the code table around
 * it. No state is kept here: the caller holds a PickerState, passes it to pickerKey, and acts on
 * the returned action. pickerTableLeft gives the column that must be in tableLeft before
 * pickerOverlay draws. Labels, glyphs and cursor all take their places from pickerCell, so they
 * stay aligned.
 */
#include "designer/glyph_picker.h"

#include <array>
#include <cstdio>

#include "designer/layout.h"
#include "platform/charset/cp437.h"

namespace designer {
namespace {

namespace scan = console::scan;
using namespace console::colour;

constexpr int kCodes = 256;
constexpr int kRow = 16;  // codes in a row of the table

// Control codes and keys the picker reads.
constexpr char kEnter = 13, kEsc = 27;

// The table: bright white on blue, hexadecimal labels in yellow, those of the code under the
// cursor in light red, and that code's glyph in bright white on red.
constexpr std::uint8_t kTableAttr = console::attributeFor(BrightWhite, Blue);
constexpr std::uint8_t kLabelAttr = console::attributeFor(Yellow, Blue);
constexpr std::uint8_t kLabelHereAttr = console::attributeFor(LightRed, Blue);
constexpr std::uint8_t kChosenAttr = console::attributeFor(BrightWhite, Red);

// Box-drawing codes of the frame.
constexpr std::uint8_t kTopLeft = 218, kTopRight = 191, kBottomLeft = 192, kBottomRight = 217,
                       kHorizontal = 196, kVertical = 179;

constexpr char kHexDigits[] = "0123456789ABCDEF";

// The two halves the table stands in.
constexpr int kLeftHalf = 3;
constexpr int kRightHalf = kLastCol - 1 - kPickerWidth;  // 42: ends at column 78
// The left table ends at column 39 and the right one starts at 42, so a cursor in one half is
// never under a table in the other.
static_assert(kLeftHalf + kPickerWidth <= 40 && kRightHalf > 40);
static_assert(kPickerTop + kPickerHeight - 1 <= kLastDrawRow);

// Takes codes 0 to 255 only, as a larger one would index past the digits: 200 gives 12 and 8, so
// "&HC8".
std::string hexByte(int code) {
  return std::string("&H") + kHexDigits[code / 16] + kHexDigits[code % 16];
}

struct Piece {
  std::string text;
  int colour;
};

// Number, hexadecimal and Unicode fields have fixed widths, so the key hints stay in the same
// columns as the code changes.
std::array<Piece, 9> statusPieces(int code) {
  char number[8], unicode[12];
  std::snprintf(number, sizeof number, "%3d", code);
  std::snprintf(unicode, sizeof unicode, "U+%04X",
                static_cast<unsigned>(platform::cp437Glyph(static_cast<std::uint8_t>(code))));
  const std::string info = std::string("CODE ") + number + " " + hexByte(code) + " " +
                           static_cast<char>(code) + " " + unicode;
  return {{
      {info, BrightWhite},
      {"  ENTER", colours::KeyLabel},
      {"=TYPE  ", colours::ItemLabel},
      {"ARROWS PGUP PGDN", colours::KeyLabel},
      {"=MOVE  ", colours::ItemLabel},
      {"0-255", colours::KeyLabel},
      {"=GO  ", colours::ItemLabel},
      {"ESC", colours::KeyLabel},
      {"=DONE", colours::ItemLabel},
  }};
}

}  // namespace

PickerAction pickerKey(PickerState& state, std::string_view key) {
  const bool digit = key.size() == 1 && key[0] >= '0' && key[0] <= '9';
  // A key that is not a digit, even one otherwise ignored, ends the number being typed.
  if (!digit) {
    state.digits.clear();
  } else {
    std::string typed = state.digits + key[0];
    // After "25", a 6 would make 256, so the number restarts as "6"; leading zeros count towards
    // the three digits.
    if (typed.size() > 3 || std::stoi(typed) >= kCodes) typed = std::string(1, key[0]);
    state.digits = typed;
    state.code = std::stoi(typed);
    return PickerAction::None;
  }
  if (key.size() == 1 && key[0] == kEnter) return PickerAction::Type;
  if (key.size() == 1 && key[0] == kEsc) return PickerAction::Leave;
  if (key.size() != 2 || key[0] != 0) return PickerAction::None;
  int step = 0;
  switch (static_cast<std::uint8_t>(key[1])) {
    case scan::AltG: return PickerAction::Leave;
    case scan::Left: step = -1; break;
    case scan::Right: step = 1; break;
    case scan::Up:
    case scan::PgUp: step = -kRow; break;
    case scan::Down:
    case scan::PgDn: step = kRow; break;
    default: return PickerAction::None;
  }
  // Adding 256 first keeps the remainder from going negative: Up from 5 gives 245, in the same
  // column.
  state.code = (state.code + step + kCodes) % kCodes;
  return PickerAction::None;
}

// Only the column is compared, so the table also moves when the cursor is above or below it. A
// table at 42 stays for column 79 but goes to 3 for column 78.
int pickerTableLeft(int currentLeft, Cursor designerCursor) {
  const bool under = currentLeft != 0 && designerCursor.col >= currentLeft &&
                     designerCursor.col < currentLeft + kPickerWidth;
  if (currentLeft != 0 && !under) return currentLeft;
  return designerCursor.col <= 40 ? kRightHalf : kLeftHalf;
}

// Glyphs stand two columns apart, inside the frame and labels: with left 3, code 65 is at row 9,
// column 9.
Cursor pickerCell(int left, int code) {
  return {kPickerTop + 2 + code / kRow, left + 4 + 2 * (code % kRow)};
}

std::string pickerStatus(int code) {
  std::string text;
  for (const Piece& piece : statusPieces(code)) text += piece.text;
  return text;
}

console::Overlay pickerOverlay(const PickerState& state) {
  console::Overlay o;
  const int left = state.tableLeft, right = left + kPickerWidth - 1;
  const int bottom = kPickerTop + kPickerHeight - 1;
  // Blanks, edges and corners share cells, so they must be put in this order.
  for (int row = kPickerTop; row <= bottom; ++row)
    for (int col = left; col <= right; ++col) o.put(row, col, ' ', kTableAttr);
  for (int col = left + 1; col < right; ++col) {
    o.put(kPickerTop, col, kHorizontal, kTableAttr);
    o.put(bottom, col, kHorizontal, kTableAttr);
  }
  for (int row = kPickerTop + 1; row < bottom; ++row) {
    o.put(row, left, kVertical, kTableAttr);
    o.put(row, right, kVertical, kTableAttr);
  }
  o.put(kPickerTop, left, kTopLeft, kTableAttr);
  o.put(kPickerTop, right, kTopRight, kTableAttr);
  o.put(bottom, left, kBottomLeft, kTableAttr);
  o.put(bottom, right, kBottomRight, kTableAttr);
  // One n labels both axes: for code 200, C lights up at the left and 8 at the top.
  for (int n = 0; n < kRow; ++n) {
    const auto digit = static_cast<std::uint8_t>(kHexDigits[n]);
    const Cursor first = pickerCell(left, n * kRow);
    o.put(kPickerTop + 1, pickerCell(left, n).col, digit,
          n == state.code % kRow ? kLabelHereAttr : kLabelAttr);
    o.put(first.row, left + 2, digit, n == state.code / kRow ? kLabelHereAttr : kLabelAttr);
  }
  for (int code = 0; code < kCodes; ++code) {
    const Cursor at = pickerCell(left, code);
    o.put(at.row, at.col, static_cast<std::uint8_t>(code),
          code == state.code ? kChosenAttr : kTableAttr);
  }
  int col = 1;
  for (const Piece& piece : statusPieces(state.code))
    for (char c : piece.text)
      o.put(kStatusRow, col++, static_cast<std::uint8_t>(c),
            static_cast<std::uint8_t>(console::attributeFor(piece.colour, colours::BarBackground)));
  // col carries on from the text, so the blanks cover the rest of row 25.
  for (; col <= kLastCol; ++col)
    o.put(kStatusRow, col, ' ', console::attributeFor(BrightWhite, colours::BarBackground));
  const Cursor at = pickerCell(left, state.code);
  o.cursorRow = at.row;
  o.cursorCol = at.col;
  o.cursorShown = true;
  return o;
}

}  // namespace designer

#include "tools/bldtool/ans_format.h"

#include <algorithm>
#include <array>

#include "platform/terminal/palette.h"
#include "tools/bldtool/ansi_reader.h"

namespace bldtool {
namespace {

// The codes viewers act on, and the glyph each is shown as instead.
struct StandInRow {
  std::uint8_t code;
  std::uint8_t standIn;
};
// clang-format off
constexpr std::array<StandInRow, 5> kStandIns{{
    // code  stand-in
    {9,      'o'},   // tab             for the white circle
    {10,     254},   // line feed       for the inverse circle: the black square
    {13,     14},    // carriage return for the note: the double note
    {26,     175},   // end of file     for the right arrow: the right guillemet
    {27,     174},   // escape          for the left arrow: the left guillemet
}};
// clang-format on

constexpr bool standInsDrawn() {
  for (const auto& row : kStandIns)
    for (const auto& other : kStandIns)
      if (row.standIn == other.code) return false;
  return true;
}
static_assert(standInsDrawn(), "a stand-in must itself be a code viewers draw");

// The colours a BBS viewer knows: the eight ANSI colours, bold for the bright ones, blink.
struct AnsLook {
  int fg = 7;  // ANSI 0-7
  int bg = 0;  // ANSI 0-7
  bool bold = false;
  bool blink = false;
  friend bool operator==(const AnsLook&, const AnsLook&) = default;
};

AnsLook lookOf(Cell cell) {
  const int fg = platform::ansiIndex(cell.fg());
  return {fg & 7, platform::ansiIndex(cell.bg()) & 7, fg >= 8, cell.blink()};
}

void appendNumber(std::vector<std::uint8_t>& out, int n) {
  for (char c : std::to_string(n)) out.push_back(static_cast<std::uint8_t>(c));
}

void appendText(std::vector<std::uint8_t>& out, std::string_view text) {
  out.insert(out.end(), text.begin(), text.end());
}

// The SGR that takes a viewer from `now` to `want`. Viewers brighten the colour on each 1 and
// know no 22 or 25, so turning bold or blink off goes through 0.
void appendSgr(std::vector<std::uint8_t>& out, const AnsLook& now, const AnsLook& want) {
  if (now == want) return;
  std::vector<int> params;
  AnsLook from = now;
  if ((now.bold && !want.bold) || (now.blink && !want.blink)) {
    params.push_back(0);
    from = AnsLook{};
  }
  if (want.bold && !from.bold) params.push_back(1);
  if (want.blink && !from.blink) params.push_back(5);
  if (want.fg != from.fg) params.push_back(30 + want.fg);
  if (want.bg != from.bg) params.push_back(40 + want.bg);
  appendText(out, "\x1b[");
  for (std::size_t i = 0; i < params.size(); ++i) {
    if (i > 0) out.push_back(';');
    appendNumber(out, params[i]);
  }
  out.push_back('m');
}

void appendField(std::vector<std::uint8_t>& out, std::string_view text, std::size_t width,
                 std::uint8_t pad) {
  const std::size_t n = std::min(text.size(), width);
  out.insert(out.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n));
  out.insert(out.end(), width - n, pad);
}

void appendWord(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

constexpr Cell kUnwritten{' ', kPlainAttribute};

}  // namespace

std::uint8_t ansStandIn(std::uint8_t code) {
  for (const auto& row : kStandIns)
    if (row.code == code) return row.standIn;
  return code;
}

std::vector<std::uint8_t> writeAns(const ScreenPage& page, const SauceInfo* sauce) {
  std::vector<std::uint8_t> out;
  appendText(out, "\x1b[0m");
  AnsLook now;
  for (int row = 0; row < kScreenRows; ++row) {
    int end = kScreenCols;
    while (end > 0 && cellAt(page, row, end - 1) == kUnwritten) --end;
    for (int col = 0; col < end; ++col) {
      const Cell cell = cellAt(page, row, col);
      const AnsLook want = lookOf(cell);
      appendSgr(out, now, want);
      now = want;
      const std::uint8_t shown = ansStandIn(cell.code);
      if (shown != cell.code) {
        appendText(out, "\x1b[");
        appendNumber(out, kLiteralCodeSgrBase + cell.code);
        out.push_back('m');
      }
      out.push_back(shown);
    }
    if (end < kScreenCols) appendText(out, "\r\n");
  }
  appendText(out, "\x1b[0m");
  if (sauce) {
    const std::size_t size = out.size();
    out.push_back(26);
    const auto record = sauceRecord(*sauce, size);
    out.insert(out.end(), record.begin(), record.end());
  }
  return out;
}

std::vector<std::uint8_t> sauceRecord(const SauceInfo& info, std::size_t fileSize) {
  // The record's fields, in order: "SAUCE" "00", title 35, author 20, group 20 (all padded with
  // blanks), date 8, file size 4, data type 1 (character), file type 1 (ANSI), width 2, lines 2,
  // two unused numbers 2 + 2, comment lines 1, flags 1, font name 22 (padded with zeros).
  constexpr std::uint8_t kCharacterData = 1, kAnsiFile = 1;
  constexpr std::uint8_t kEightPixelFont = 0x02;  // letter spacing 8 pixels; blink is blink
  std::vector<std::uint8_t> r;
  appendText(r, "SAUCE00");
  appendField(r, info.title, 35, ' ');
  appendField(r, info.author, 20, ' ');
  appendField(r, info.group, 20, ' ');
  appendField(r, info.date, 8, ' ');
  appendWord(r, static_cast<std::uint32_t>(fileSize), 4);
  r.push_back(kCharacterData);
  r.push_back(kAnsiFile);
  appendWord(r, kScreenCols, 2);
  appendWord(r, kScreenRows, 2);
  appendWord(r, 0, 4);
  r.push_back(0);
  r.push_back(kEightPixelFont);
  appendField(r, "IBM VGA", 22, 0);
  return r;
}

AnsiReadOptions ansReadOptions(int screen) {
  return {AnsiReadOptions::Encoding::Cp437, true, screen};
}

ScreenPage readAns(std::span<const std::uint8_t> bytes, int screen) {
  return readAnsi(bytes, ansReadOptions(screen));
}

}  // namespace bldtool

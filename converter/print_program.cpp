#include "converter/print_program.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "converter/program_lines.h"

namespace converter {
namespace {

struct ActedCode {
  std::uint8_t code;
  std::string_view what;  // what PRINT does with it
};

// The codes that PRINT acts on, found by printing every code in the interpreter.
constexpr std::array<ActedCode, 10> kActedCodes{{
    {7, "bell"},
    {9, "tab"},
    {10, "line feed"},
    {11, "cursor home"},
    {12, "form feed: clears the page"},
    {13, "carriage return"},
    {28, "cursor right"},
    {29, "cursor left"},
    {30, "cursor up"},
    {31, "cursor down"},
}};
static_assert(std::is_sorted(kActedCodes.begin(), kActedCodes.end(),
                             [](const ActedCode& a, const ActedCode& b) {
                               return a.code < b.code;
                             }));

constexpr int kColumns = 80, kRows = 24;
constexpr std::uint8_t kBlank = 32;
// A stretch of cleared cells this short between two drawn ones is printed with them rather than
// skipped by a LOCATE, when the colour at hand is the cleared one.
constexpr int kShortGap = 8;
// A PRINT statement is split before it grows past this, so that it fits any line.
constexpr std::size_t kMaxStatement = 200;

std::string colour(std::uint8_t attribute) {
  const int foreground = (attribute & 0x0F) + ((attribute & 0x80) ? 16 : 0);
  const int background = (attribute >> 4) & 0x07;
  return "COLOR " + std::to_string(foreground) + "," + std::to_string(background);
}

bool isLiteral(std::uint8_t code) { return code >= 32 && code <= 126 && code != '"'; }

std::size_t cellOffset(int row, int col) {
  return static_cast<std::size_t>((row - 1) * 160 + (col - 1) * 2);
}

// CLS fills the page with blanks in the current background, but in white whatever the
// foreground and never blinking: only those attributes can be left to the clearing.
bool clsCanLeave(std::uint8_t attribute) { return (attribute & 0x8F) == 0x07; }

// The colour the page is cleared in: of those CLS can give, the one that leaves the most blank
// cells as they are.
std::uint8_t clearingAttribute(ScreenSpan screen) {
  std::array<int, 256> blanks{};
  for (std::size_t at = 0; at < kScreenBytes; at += 2)
    if (screen[at] == kBlank && clsCanLeave(screen[at + 1])) ++blanks[screen[at + 1]];
  const auto most = std::max_element(blanks.begin(), blanks.end());
  return *most == 0 ? 0x07 : static_cast<std::uint8_t>(most - blanks.begin());
}

// The items of one PRINT of characters in one colour: strings, CHR$ and STRING$/SPACE$ for
// runs, whichever is shorter.
class PrintItems {
 public:
  void add(std::uint8_t code, std::size_t count) {
    const std::string run = runItem(code, count);
    // A run as STRING$ or SPACE$ also costs the quotes and the ';' around it.
    if (isLiteral(code) && count <= run.size() + 2) {
      literal_.append(count, static_cast<char>(code));
      return;
    }
    endLiteral();
    items_.push_back(count == 1 ? chrItem(code) : run);
  }
  // The PRINT statements, each ending in ';' so that the next goes on where it stopped.
  std::vector<std::string> statements() {
    endLiteral();
    std::vector<std::string> out;
    std::string statement;
    for (const std::string& item : items_) {
      if (!statement.empty() && statement.size() + item.size() + 2 > kMaxStatement) {
        out.push_back(statement + ";");
        statement.clear();
      }
      statement += statement.empty() ? "PRINT " : ";";
      statement += item;
    }
    if (!statement.empty()) out.push_back(statement + ";");
    return out;
  }

 private:
  static std::string chrItem(std::uint8_t code) { return "CHR$(" + std::to_string(code) + ")"; }
  static std::string runItem(std::uint8_t code, std::size_t count) {
    if (code == kBlank) return "SPACE$(" + std::to_string(count) + ")";
    if (isLiteral(code))
      return "STRING$(" + std::to_string(count) + ",\"" + static_cast<char>(code) + "\")";
    return "STRING$(" + std::to_string(count) + "," + std::to_string(code) + ")";
  }
  void endLiteral() {
    // Long literals are cut so that every item fits a statement.
    for (std::size_t at = 0; at < literal_.size(); at += kColumns)
      items_.push_back("\"" + literal_.substr(at, kColumns) + "\"");
    literal_.clear();
  }
  std::vector<std::string> items_;
  std::string literal_;
};

struct Cell {
  std::uint8_t code;
  std::uint8_t attribute;
};

// The screen as the print form sees it: cells, the colour it is cleared in, and which cells the
// clearing already leaves right.
class PrintedScreen {
 public:
  explicit PrintedScreen(ScreenSpan screen)
      : screen_(screen), cleared_(clearingAttribute(screen)) {}

  std::uint8_t cleared() const { return cleared_; }
  Cell at(int row, int col) const {
    const std::size_t offset = cellOffset(row, col);
    return {screen_[offset], screen_[offset + 1]};
  }
  bool isCleared(int row, int col) const {
    const Cell cell = at(row, col);
    return cell.code == kBlank && cell.attribute == cleared_;
  }
  // Nothing to print: the clearing leaves it right, or it is poked on a blank in the clearing's
  // colour.
  bool isSkipped(int row, int col) const {
    return isCleared(row, col) ||
           (!printsAsGlyph(at(row, col).code) && at(row, col).attribute == cleared_);
  }
  // What PRINT puts in a cell: its code, or a blank to hold the place of a code that is poked.
  std::uint8_t shown(int row, int col) const {
    const std::uint8_t code = at(row, col).code;
    return printsAsGlyph(code) ? code : kBlank;
  }

  // The last column of a stretch that starts at col: drawn cells, with short gaps of cleared
  // cells taken along where the colour at hand is the cleared one.
  int stretchEnd(int row, int col, int lastCol) const {
    int end = col;
    for (int next = col + 1; next <= lastCol; ++next) {
      if (!isSkipped(row, next)) {
        end = next;
        continue;
      }
      int gapEnd = next;
      while (gapEnd <= lastCol && isSkipped(row, gapEnd)) ++gapEnd;
      if (gapEnd > lastCol || gapEnd - next > kShortGap || at(row, end).attribute != cleared_)
        break;
      next = gapEnd - 1;
    }
    return end;
  }

  // LOCATE, COLOR and PRINT statements that draw a row; current is the colour set before and
  // after.
  std::vector<std::string> drawRow(int row, std::uint8_t& current) const {
    // The last cell of row 24 is never printed: the cursor would pass the end and scroll.
    const int lastCol = row == kRows ? kColumns - 1 : kColumns;
    std::vector<std::string> statements;
    for (int col = 1; col <= lastCol; ++col) {
      if (isSkipped(row, col)) continue;
      const int end = stretchEnd(row, col, lastCol);
      statements.push_back("LOCATE " + std::to_string(row) + "," + std::to_string(col));
      while (col <= end) {
        const std::uint8_t attribute = at(row, col).attribute;
        if (attribute != current) statements.push_back(colour(attribute));
        current = attribute;
        PrintItems items;
        for (; col <= end && at(row, col).attribute == attribute;) {
          const std::uint8_t code = shown(row, col);
          int count = 1;
          while (col + count <= end && at(row, col + count).attribute == attribute &&
                 shown(row, col + count) == code)
            ++count;
          items.add(code, static_cast<std::size_t>(count));
          col += count;
        }
        for (std::string& statement : items.statements())
          statements.push_back(std::move(statement));
      }
      col = end;
    }
    return statements;
  }

 private:
  ScreenSpan screen_;
  std::uint8_t cleared_;
};

}  // namespace

bool printsAsGlyph(std::uint8_t code) {
  return std::none_of(kActedCodes.begin(), kActedCodes.end(),
                      [code](const ActedCode& acted) { return acted.code == code; });
}

PrintProgram printProgram(ScreenSpan screen, const ProgramOptions& options) {
  const PrintedScreen printed(screen);
  PrintProgram result;
  ProgramLines lines(options.start, options.step);
  const std::string page = std::to_string(options.page);
  if (options.border >= 0) lines.add(borderStatement(options.border));
  // Another page is made the one written to; with the wait it is also shown.
  if (options.page != 0) lines.add("SCREEN ,," + page + (options.wait ? "," + page : ""));
  if (options.page == 0 || options.wait) lines.add("KEY OFF");
  lines.add(colour(printed.cleared()) + " : CLS");

  std::uint8_t current = printed.cleared();
  for (int row = 1; row <= kRows; ++row) addStatements(lines, printed.drawRow(row, current));

  // The codes PRINT would act on are poked over the blanks that hold their places, and the last
  // cell where the clearing did not leave it right.
  std::vector<std::string> pokes;
  auto poke = [&](std::size_t at, std::uint8_t value) {
    pokes.push_back("POKE " + std::to_string(at) + "," + std::to_string(value));
  };
  for (int row = 1; row <= kRows; ++row)
    for (int col = 1; col <= kColumns; ++col) {
      const Cell cell = printed.at(row, col);
      if (row == kRows && col == kColumns) {
        if (printed.isCleared(row, col)) continue;
        if (cell.code != kBlank) poke(cellOffset(row, col), cell.code);
        if (cell.attribute != printed.cleared()) poke(cellOffset(row, col) + 1, cell.attribute);
      } else if (printsAsGlyph(cell.code)) {
        continue;
      } else {
        poke(cellOffset(row, col), cell.code);
      }
      result.poked.push_back({row, col});
    }
  if (!pokes.empty()) {
    lines.add("DEF SEG=" + pageSegment(options.page));
    addStatements(lines, pokes);
    lines.add("DEF SEG");
  }

  if (options.page != 0 && !options.wait) lines.add("SCREEN ,,0");
  lines.add("COLOR 7,0");
  for (const std::string& statement : closingStatements(options)) lines.add(statement);
  result.text = lines.finish();
  return result;
}

std::string describeCells(const std::vector<CellPlace>& cells) {
  std::string text;
  for (std::size_t i = 0; i < cells.size();) {
    std::size_t j = i + 1;
    while (j < cells.size() && cells[j].row == cells[i].row && cells[j].col == cells[j - 1].col + 1)
      ++j;
    if (!text.empty()) text += ' ';
    text += "(" + std::to_string(cells[i].row) + "," + std::to_string(cells[i].col);
    if (j - i > 1) text += "-" + std::to_string(cells[j - 1].col);
    text += ")";
    i = j;
  }
  return text;
}

}  // namespace converter

/*
 * Reads a page source in one pass and pokes it into the console's text memory. The order is fixed:
 * the legend, then 24 text rows held in an array, then the colour rows, each joined with its text
 * row and drawn at once. Reader hands out the lines and numbers the errors; done must be asked
 * before take. A failure in the legend or the text leaves the screen untouched, but one in the
 * colours leaves the cells before it drawn.
 */
#include "tools/help_pages/help_page_source.h"

#include <array>
#include <optional>
#include <sstream>
#include <vector>

#include "console/text_console.h"
#include "platform/charset/cp437.h"
#include "platform/charset/utf8.h"

namespace help_pages {
namespace {

constexpr int kRows = 24;
constexpr int kCols = console::kCols;
// A blank in the colours block: the frame's colour under a line character, else the text's.
constexpr char kTextKey = '.';
constexpr char kFrameKey = '=';
constexpr std::uint8_t kFirstLineChar = 179;  // the box-drawing codes of the character set
constexpr std::uint8_t kLastLineChar = 218;

// Holds views into the source, which must outlive it. Empty lines at the end are dropped, so a
// final newline does not count as a further row.
class Reader {
 public:
  Reader(std::string_view source, const std::string& name) : name_(name) {
    std::size_t start = 0;
    while (start <= source.size()) {
      std::size_t end = source.find('\n', start);
      if (end == std::string_view::npos) end = source.size();
      std::string_view line = source.substr(start, end - start);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      lines_.push_back(line);
      start = end + 1;
    }
    while (!lines_.empty() && lines_.back().empty()) lines_.pop_back();
  }
  bool done() const { return next_ >= lines_.size(); }
  std::string_view take() { return lines_.at(next_++); }
  // next_ has already moved past the line last taken, so it equals that line's number counted from
  // 1.
  [[noreturn]] void fail(const std::string& what) const {
    throw SourceError(name_ + ":" + std::to_string(next_) + ": " + what);
  }

 private:
  std::string name_;
  std::vector<std::string_view> lines_;
  std::size_t next_ = 0;
};

// The code points of a UTF-8 line; nothing on a malformed one.
std::optional<std::vector<char32_t>> decodeUtf8(std::string_view text) {
  std::vector<char32_t> out;
  for (std::size_t i = 0; i < text.size();) {
    const platform::Utf8Char c = platform::readUtf8(text, i);
    if (!c.ok()) return std::nullopt;
    out.push_back(c.cp);
    i += c.length;
  }
  return out;
}

}  // namespace

void drawHelpPage(console::TextConsole& con, std::string_view source, const std::string& name) {
  Reader in(source, name);
  std::array<std::optional<int>, 128> legend{};  // attribute of each colour key

  // The legend: "colour KEY FG on BG", comments and blank lines, up to "text".
  for (;;) {
    if (in.done()) in.fail("no \"text\" line");
    const std::string_view line = in.take();
    if (line == "text") break;
    if (line.empty() || line.front() == '#') continue;
    std::istringstream words{std::string(line)};
    std::string word, key, on;
    int fg = -1, bg = -1;
    if (!(words >> word >> key >> fg >> on >> bg) || word != "colour" || key.size() != 1 ||
        on != "on" || fg < 0 || fg > 31 || bg < 0 || bg > 7 ||
        static_cast<unsigned char>(key[0]) >= legend.size() || key[0] == ' ')
      in.fail("expected \"colour KEY FG on BG\" (FG 0-31, BG 0-7)");
    // A key defined twice keeps its last colours.
    legend[static_cast<std::size_t>(key[0])] = console::attributeFor(fg, bg);
  }

  std::array<std::array<std::uint8_t, kCols>, kRows> text{};
  for (auto& row : text) {
    if (in.done()) in.fail("the text block needs 24 rows");
    const std::string_view line = in.take();
    const auto points = decodeUtf8(line);
    if (!points) in.fail("not UTF-8");
    if (points->size() > static_cast<std::size_t>(kCols)) in.fail("longer than 80 characters");
    row.fill(' ');
    for (std::size_t col = 0; col < points->size(); ++col) {
      const char32_t cp = (*points)[col];
      // Control codes are refused before the lookup: a tab, code 9, fails here instead of being
      // looked up as a glyph.
      const auto code = cp < 32 ? std::nullopt : platform::cp437FromUnicode(cp);
      if (!code)
        in.fail("character " + std::to_string(col + 1) + " is not in the PC character set");
      row[col] = *code;
    }
  }

  if (in.done() || in.take() != "colours") in.fail("expected \"colours\" after 24 rows of text");
  for (int r = 0; r < kRows; ++r) {
    // Rows missing at the end read as empty, because Reader dropped the empty last lines; their
    // cells take the default keys.
    const std::string_view keys = in.done() ? std::string_view{} : in.take();
    if (keys.size() > static_cast<std::size_t>(kCols)) in.fail("longer than 80 keys");
    for (int c = 0; c < kCols; ++c) {
      const auto cell = static_cast<std::size_t>(c);
      const std::uint8_t code = text[static_cast<std::size_t>(r)][cell];
      char key = cell < keys.size() ? keys[cell] : ' ';
      // A cell past the end of its key line counts as blank too. Code 196 lies within 179 to 218
      // and takes '=', while the letter A, 65, takes '.'; the legend must define whichever key is
      // used.
      if (key == ' ') key = code >= kFirstLineChar && code <= kLastLineChar ? kFrameKey : kTextKey;
      const auto k = static_cast<unsigned char>(key);
      if (k >= legend.size() || !legend[k])
        in.fail(std::string("colour key '") + key + "' is not in the legend");
      // The loops count from 0 but the console's rows and columns from 1. The attribute byte
      // follows its character byte.
      const int at = console::cellOffset(r + 1, c + 1) + con.activePage() * console::kPageStride;
      con.pokeText(at, code);
      con.pokeText(at + 1, *legend[k]);
    }
  }
  if (!in.done()) in.fail("more than 24 rows of colours");
}

}  // namespace help_pages

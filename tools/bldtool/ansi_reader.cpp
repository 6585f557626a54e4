#include "tools/bldtool/ansi_reader.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "platform/charset/cp437.h"
#include "platform/charset/utf8.h"
#include "tools/bldtool/pc_colours.h"

namespace bldtool {
namespace {

using Encoding = AnsiReadOptions::Encoding;

constexpr char32_t kTab = 9, kLineFeed = 10, kCarriageReturn = 13, kEndOfFile = 26, kEscape = 27;
constexpr int kTabStop = 8;
// Rows and parameters are counted exactly up to here; an input that goes further is refused.
constexpr long long kMaxRow = 1'000'000'000'000'000'000;
constexpr long long kLeftOut = -1;  // a parameter not given
constexpr std::size_t kPieceBytes = 65536;

// One character of the input: what it is (for controls and escape sequences) and the PC code it
// is drawn with.
struct Unit {
  char32_t cp;
  std::uint8_t code;
};

std::uint8_t pcCodeOf(char32_t cp) {
  if (cp < 0x80) return static_cast<std::uint8_t>(cp);
  return platform::cp437FromUnicode(cp).value_or(static_cast<std::uint8_t>('?'));
}

}  // namespace

class AnsiReader::Impl {
 public:
  explicit Impl(const AnsiReadOptions& options)
      : options_(options),
        top_(static_cast<long long>(std::max(options.screen, 1) - 1) * kScreenRows) {}

  void feed(std::span<const std::uint8_t> b) {
    if (options_.encoding == Encoding::Cp437) {
      for (std::uint8_t byte : b) unit({byte, byte});
      return;
    }
    // A character cut at the end of the last piece, completed a byte at a time from this one.
    while (!cut_.empty() && !b.empty()) {
      cut_.push_back(b.front());
      b = b.subspan(1);
      const platform::Utf8Char c = platform::readUtf8(cut_, 0);
      if (c.status == platform::Utf8Char::Status::Cut) continue;
      utf8Character(c, cut_.front());
      const std::vector<std::uint8_t> rest(cut_.begin() + static_cast<std::ptrdiff_t>(
                                                              c.ok() ? c.length : 1),
                                           cut_.end());
      cut_.clear();
      decodeUtf8(rest, false);
    }
    decodeUtf8(b, false);
  }

  ScreenPage finish() {
    const std::vector<std::uint8_t> rest(std::move(cut_));
    cut_.clear();
    decodeUtf8(rest, true);
    return page_;
  }

  long long rows() const { return rows_; }

 private:
  struct Colours {
    int fg = 7;  // PC colour, before bold brightens it
    int bg = 0;  // PC colour 0-7
    bool bold = false, blink = false, inverse = false;
  };

  // Decodes UTF-8 to the end, or to a character cut at the end of a piece, which is kept for the
  // next (at the last piece, its bytes count as PC codes).
  void decodeUtf8(std::span<const std::uint8_t> b, bool last) {
    for (std::size_t at = 0; at < b.size();) {
      const platform::Utf8Char c = platform::readUtf8(b, at);
      if (c.status == platform::Utf8Char::Status::Cut && !last) {
        cut_.assign(b.begin() + static_cast<std::ptrdiff_t>(at), b.end());
        return;
      }
      utf8Character(c, b[at]);
      at += c.ok() ? c.length : 1;
    }
  }

  // A byte that does not start a well-formed character stands for itself as a PC code (and is no
  // control).
  void utf8Character(const platform::Utf8Char& c, std::uint8_t lead) {
    const bool first = !started_;
    started_ = true;
    if (!c.ok()) {
      unit({0xFFFD, lead});
      return;
    }
    if (first && c.cp == 0xFEFF) return;  // a byte order mark
    unit({c.cp, pcCodeOf(c.cp)});
  }

  enum class State { Text, Escape, Sequence, Ended };

  void unit(const Unit& u) {
    switch (state_) {
      case State::Ended:
        return;
      case State::Text:
        if (u.cp == kEndOfFile) {
          state_ = State::Ended;
        } else if (u.cp == kEscape) {
          state_ = State::Escape;
        } else {
          control(u);
        }
        return;
      case State::Escape:
        state_ = State::Text;
        if (u.cp == '[') {
          startSequence();
          return;
        }
        if (u.cp == '7') saved_ = {row_, col_};
        if (u.cp == '8') restore();
        // A control character in its place is not part of the escape: it is read as itself.
        if (u.cp < 0x20) unit(u);
        return;
      case State::Sequence:
        sequenceUnit(u);
        return;
    }
  }

  void control(const Unit& u) {
    switch (u.cp) {
      case kCarriageReturn:
        col_ = 0;
        pendingWrap_ = false;
        return;
      case kLineFeed:  // every stream we read ends its lines with CR LF or LF alone
        reached(row_);
        newLine();
        return;
      case kTab:
        if (pendingWrap_) newLine();
        col_ = std::min((col_ / kTabStop + 1) * kTabStop, kScreenCols - 1);
        return;
      default:
        put(u.code);
    }
  }

  // Rows down from row, refused past what can be counted.
  static long long down(long long row, long long n) {
    if (n > kMaxRow - row)
      throw AnsiInputError("the input moves the cursor past row " + std::to_string(kMaxRow));
    return row + n;
  }

  void reached(long long row) { rows_ = std::max(rows_, row + 1); }

  void newLine() {
    row_ = down(row_, 1);
    col_ = 0;
    pendingWrap_ = false;
  }

  void put(std::uint8_t code) {
    if (pendingWrap_) newLine();
    if (literal_) {
      code = *literal_;
      literal_.reset();
    }
    store(row_, col_, Cell{code, attribute()});
    reached(row_);
    if (col_ < kScreenCols - 1) {
      ++col_;
    } else if (options_.immediateWrap) {
      newLine();
    } else {
      pendingWrap_ = true;
    }
  }

  void store(long long row, int col, Cell cell) {
    const long long r = row - top_;
    if (r >= 0 && r < kScreenRows) setCell(page_, static_cast<int>(r), col, cell);
  }

  std::uint8_t attribute() const { return attributeOf(colours_); }

  static std::uint8_t attributeOf(const Colours& colours) {
    int fg = colours.bold ? (colours.fg | 8) : colours.fg;
    int bg = colours.bg;
    if (colours.inverse) {
      const int swapped = bg | (fg & 8);
      bg = fg & 7;
      fg = swapped;
    }
    return static_cast<std::uint8_t>(fg | bg << 4 | (colours.blink ? kBlinkBit : 0));
  }

  // A control sequence, ESC [ parameters intermediates final, read a character at a time. Its
  // parameters are taken as they end: the first two are kept for the cursor's sequences, and
  // every one goes through the colour settings on a copy that the final 'm' makes the drawing
  // colours. So a sequence of any length holds no more than that.
  void startSequence() {
    state_ = State::Sequence;
    firstByte_ = true;
    ignored_ = false;
    value_ = kLeftOut;
    parameters_ = 0;
    first_ = {kLeftOut, kLeftOut};
    sgrColours_ = colours_;
    sgrLiteral_ = literal_;
    extended_ = Extended::None;
  }

  void sequenceUnit(const Unit& u) {
    const char32_t c = u.cp;
    if (c >= 0x20 && c <= 0x3F) {
      // Private sequences (ESC [ ? ..., ESC [ = ..., ...) and ones with intermediates set modes
      // of a terminal that a screen has none of.
      if ((firstByte_ && c >= 0x3C) || c <= 0x2F) ignored_ = true;
      firstByte_ = false;
      if (c >= '0' && c <= '9') {
        const long long digit = c - '0';
        value_ = value_ > kMaxRow / 10 ? kMaxRow + 1
                                       : std::min((value_ < 0 ? 0 : value_) * 10 + digit, kMaxRow + 1);
      } else if (c == ';' || c == ':') {
        endParameter();
      }
      return;
    }
    state_ = State::Text;
    if (c >= 0x40 && c <= 0x7E) {
      endParameter();
      if (!ignored_) sequence(static_cast<char>(c));
      return;
    }
    unit(u);  // not a well-formed sequence: drop it and read on from here
  }

  void endParameter() {
    if (parameters_ < 2) first_[static_cast<std::size_t>(parameters_)] = value_;
    ++parameters_;
    sgrParameter(value_);
    value_ = kLeftOut;
  }

  // Parameter i as a count: its value, or fallback where it is left out or 0. Past what can be
  // counted, the sequence is refused where its count moves the cursor down.
  long long count(std::size_t i, long long fallback) const {
    return first_[i] > 0 ? first_[i] : fallback;
  }
  long long rowCount(std::size_t i) const {
    const long long n = count(i, 1);
    if (n > kMaxRow)
      throw AnsiInputError("the input moves the cursor past row " + std::to_string(kMaxRow));
    return n;
  }
  int column(std::size_t i) const {
    return static_cast<int>(std::min<long long>(count(i, 1), kScreenCols)) - 1;
  }
  int columns() const { return static_cast<int>(std::min<long long>(count(0, 1), kScreenCols)); }

  void sequence(char final) {
    if (final != 'm') pendingWrap_ = false;
    switch (final) {
      case 'm':
        colours_ = sgrColours_;
        literal_ = sgrLiteral_;
        break;
      case 'A':
        row_ = std::max(row_ - std::min(count(0, 1), row_), 0LL);
        break;
      case 'B':
        row_ = down(row_, rowCount(0));
        break;
      case 'C':
        col_ = std::min(col_ + columns(), kScreenCols - 1);
        break;
      case 'D':
        col_ = std::max(col_ - columns(), 0);
        break;
      case 'E':
        row_ = down(row_, rowCount(0)), col_ = 0;
        break;
      case 'F':
        row_ = std::max(row_ - std::min(count(0, 1), row_), 0LL), col_ = 0;
        break;
      case 'G':
        col_ = column(0);
        break;
      case 'd':
        row_ = rowCount(0) - 1;
        break;
      case 'H':
      case 'f':
        row_ = rowCount(0) - 1;
        col_ = column(1);
        break;
      case 's':
        saved_ = {row_, col_};
        break;
      case 'u':
        restore();
        break;
      case 'J':
        eraseScreen(first_[0] < 0 ? 0 : first_[0]);
        break;
      case 'K':
        eraseLine(first_[0] < 0 ? 0 : first_[0]);
        break;
      default:
        break;  // modes, the cursor's look, reports: nothing on a screen
    }
  }

  void restore() {
    if (!saved_) return;
    row_ = saved_->first;
    col_ = saved_->second;
    pendingWrap_ = false;
  }

  void eraseCells(long long row, int from, int to) {
    reached(row_);
    const Cell blank{' ', attribute()};
    for (int c = from; c <= to; ++c) store(row, c, blank);
  }

  void eraseLine(long long mode) {
    if (mode == 0) eraseCells(row_, col_, kScreenCols - 1);
    if (mode == 1) eraseCells(row_, 0, col_);
    if (mode == 2) eraseCells(row_, 0, kScreenCols - 1);
  }

  void eraseScreen(long long mode) {
    if (mode == 0) {
      eraseLine(0);
      for (long long r = std::max(row_ + 1, top_); r < top_ + kScreenRows; ++r)
        eraseCells(r, 0, kScreenCols - 1);
    } else if (mode == 1) {
      for (long long r = top_; r < std::min(row_, top_ + kScreenRows); ++r)
        eraseCells(r, 0, kScreenCols - 1);
      eraseLine(1);
    } else {
      // The whole screen, and the cursor goes home, as on the PC.
      for (long long r = top_; r < top_ + kScreenRows; ++r) eraseCells(r, 0, kScreenCols - 1);
      row_ = top_;
      col_ = 0;
    }
  }

  // The colour settings of one parameter, on the sequence's copy. 38 and 48 take their colour
  // as 5;n or 2;r;g;b from the parameters after them; any other form makes the rest of the list
  // its operands.
  enum class Extended { None, Kind, Index, Rgb, Rest };

  void sgrParameter(long long raw) {
    Colours& c = sgrColours_;
    auto level = [](long long v) { return static_cast<int>(std::clamp(v, 0LL, 255LL)); };
    switch (extended_) {
      case Extended::Rest:
        return;
      case Extended::Kind:
        extended_ = raw == 5 ? Extended::Index : raw == 2 ? Extended::Rgb : Extended::Rest;
        levels_ = 0;
        return;
      case Extended::Index:
        extendedColour(xtermColour(level(raw)));
        return;
      case Extended::Rgb:
        rgb_[static_cast<std::size_t>(levels_++)] = static_cast<std::uint8_t>(level(raw));
        if (levels_ == 3) extendedColour({rgb_[0], rgb_[1], rgb_[2]});
        return;
      case Extended::None:
        break;
    }
    const long long v = raw < 0 ? 0 : raw;
    if (v == 0) {
      c = Colours{};
    } else if (v == 1) {
      c.bold = true;
    } else if (v == 22) {
      c.bold = false;
    } else if (v == 5 || v == 6) {
      c.blink = true;
    } else if (v == 25) {
      c.blink = false;
    } else if (v == 7) {
      c.inverse = true;
    } else if (v == 27) {
      c.inverse = false;
    } else if (v >= 30 && v <= 37) {
      c.fg = pcFromAnsi(static_cast<int>(v) - 30);
    } else if (v == 39) {
      c.fg = 7;
    } else if (v >= 40 && v <= 47) {
      c.bg = pcFromAnsi(static_cast<int>(v) - 40);
    } else if (v == 49) {
      c.bg = 0;
    } else if (v >= 90 && v <= 97) {
      c.fg = pcFromAnsi(static_cast<int>(v) - 90 + 8);
    } else if (v >= 100 && v <= 107) {
      c.bg = pcFromAnsi(static_cast<int>(v) - 100);  // a screen has no bright backgrounds
    } else if (v == 38 || v == 48) {
      extended_ = Extended::Kind;
      extendedForeground_ = v == 38;
    } else if (v >= kLiteralCodeSgrBase && v < kLiteralCodeSgrBase + 256) {
      sgrLiteral_ = static_cast<std::uint8_t>(v - kLiteralCodeSgrBase);
    }
  }

  void extendedColour(const platform::Rgb& rgb) {
    if (extendedForeground_)
      sgrColours_.fg = nearestPcColour(rgb, 16);
    else
      sgrColours_.bg = nearestPcColour(rgb, 8);
    extended_ = Extended::None;
  }

  AnsiReadOptions options_;
  long long top_;  // the canvas row shown as row 1
  ScreenPage page_ = blankPage();
  long long row_ = 0;
  int col_ = 0;
  long long rows_ = 0;  // the rows the input fills
  bool pendingWrap_ = false;
  Colours colours_;
  std::optional<std::pair<long long, int>> saved_;
  std::optional<std::uint8_t> literal_;
  State state_ = State::Text;
  std::vector<std::uint8_t> cut_;  // a UTF-8 character cut at the end of a piece
  bool started_ = false;
  // The control sequence being read.
  bool firstByte_ = false, ignored_ = false;
  long long value_ = kLeftOut;
  long long parameters_ = 0;
  std::array<long long, 2> first_{kLeftOut, kLeftOut};
  Colours sgrColours_;
  std::optional<std::uint8_t> sgrLiteral_;
  Extended extended_ = Extended::None;
  bool extendedForeground_ = true;
  int levels_ = 0;
  std::array<std::uint8_t, 3> rgb_{};
};

AnsiReader::AnsiReader(const AnsiReadOptions& options) : impl_(std::make_unique<Impl>(options)) {}
AnsiReader::~AnsiReader() = default;
void AnsiReader::feed(std::span<const std::uint8_t> bytes) { impl_->feed(bytes); }
ScreenPage AnsiReader::finish() { return impl_->finish(); }
long long AnsiReader::rows() const { return impl_->rows(); }

long long screensOf(long long rows) { return std::max((rows + kScreenRows - 1) / kScreenRows, 1LL); }

ScreenPage readAnsi(std::span<const std::uint8_t> bytes, const AnsiReadOptions& options) {
  AnsiReader reader(options);
  for (std::size_t at = 0; at < bytes.size(); at += kPieceBytes)
    reader.feed(bytes.subspan(at, std::min(kPieceBytes, bytes.size() - at)));
  return reader.finish();
}

}  // namespace bldtool

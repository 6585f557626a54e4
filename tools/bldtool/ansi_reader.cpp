#include "tools/bldtool/ansi_reader.h"

#include <algorithm>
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
constexpr int kMaxParameter = 99999;
constexpr long long kMaxRow = 1'000'000;  // a cursor sent further down writes nothing we keep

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

// Decodes UTF-8; a byte that does not start a well-formed character stands for itself as a PC
// code (and is no control).
std::vector<Unit> decodeUtf8(std::span<const std::uint8_t> b) {
  std::vector<Unit> units;
  units.reserve(b.size());
  std::size_t at = 0;
  if (b.size() >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) at = 3;  // byte order mark
  while (at < b.size()) {
    const platform::Utf8Char c = platform::readUtf8(b, at);
    if (!c.ok()) {
      units.push_back({0xFFFD, b[at]});
      ++at;
      continue;
    }
    units.push_back({c.cp, pcCodeOf(c.cp)});
    at += c.length;
  }
  return units;
}

std::vector<Unit> decodeCp437(std::span<const std::uint8_t> b) {
  std::vector<Unit> units;
  units.reserve(b.size());
  for (std::uint8_t byte : b) units.push_back({byte, byte});
  return units;
}

class Reader {
 public:
  explicit Reader(const AnsiReadOptions& options)
      : options_(options),
        top_(static_cast<long long>(std::max(options.screen, 1) - 1) * kScreenRows) {}

  ScreenPage run(const std::vector<Unit>& units) {
    for (std::size_t at = 0; at < units.size();) {
      const char32_t cp = units[at].cp;
      if (cp == kEndOfFile) break;
      if (cp == kEscape) {
        at = escape(units, at + 1);
        continue;
      }
      control(units[at]);
      ++at;
    }
    return page_;
  }

 private:
  struct Colours {
    int fg = 7;  // PC colour, before bold brightens it
    int bg = 0;  // PC colour 0-7
    bool bold = false, blink = false, inverse = false;
  };

  void control(const Unit& u) {
    switch (u.cp) {
      case kCarriageReturn:
        col_ = 0;
        pendingWrap_ = false;
        return;
      case kLineFeed:  // every stream we read ends its lines with CR LF or LF alone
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

  void newLine() {
    row_ = std::min(row_ + 1, kMaxRow);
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

  std::uint8_t attribute() const {
    int fg = colours_.bold ? (colours_.fg | 8) : colours_.fg;
    int bg = colours_.bg;
    if (colours_.inverse) {
      const int swapped = bg | (fg & 8);
      bg = fg & 7;
      fg = swapped;
    }
    return static_cast<std::uint8_t>(fg | bg << 4 | (colours_.blink ? kBlinkBit : 0));
  }

  // After ESC: a control sequence (ESC [ parameters intermediates final) or a two-character
  // escape. Gives where reading goes on.
  std::size_t escape(const std::vector<Unit>& units, std::size_t at) {
    if (at >= units.size()) return at;
    const char32_t introducer = units[at].cp;
    if (introducer != '[') {
      if (introducer == '7') saved_ = {row_, col_};
      if (introducer == '8') restore();
      // A control character in its place is not part of the escape: it is read as itself.
      return introducer < 0x20 ? at : at + 1;
    }
    std::string parameters;
    for (++at; at < units.size(); ++at) {
      const char32_t c = units[at].cp;
      if (c >= 0x20 && c <= 0x3F) {
        parameters.push_back(static_cast<char>(c));
      } else if (c >= 0x40 && c <= 0x7E) {
        sequence(parameters, static_cast<char>(c));
        return at + 1;
      } else {
        return at;  // not a well-formed sequence: drop it and read on from here
      }
    }
    return at;
  }

  static std::vector<int> numbers(const std::string& parameters) {
    std::vector<int> out;
    int value = -1;  // -1: left out
    for (char c : parameters) {
      if (c >= '0' && c <= '9') {
        value = std::min((value < 0 ? 0 : value) * 10 + (c - '0'), kMaxParameter);
      } else if (c == ';' || c == ':') {
        out.push_back(value);
        value = -1;
      }
    }
    out.push_back(value);
    return out;
  }

  static int arg(const std::vector<int>& p, std::size_t i, int fallback) {
    return i < p.size() && p[i] > 0 ? p[i] : fallback;
  }

  void sequence(const std::string& parameters, char final) {
    // Private sequences (ESC [ ? ..., ESC [ = ..., ...) and ones with intermediates set modes
    // of a terminal that a screen has none of.
    if (!parameters.empty() && parameters.front() >= 0x3C) return;
    if (parameters.find_first_of(" !\"#$%&'()*+,-./") != std::string::npos) return;
    const std::vector<int> p = numbers(parameters);
    const int n = arg(p, 0, 1);
    if (final != 'm') pendingWrap_ = false;
    switch (final) {
      case 'm':
        sgr(p);
        break;
      case 'A':
        row_ = std::max(row_ - n, 0LL);
        break;
      case 'B':
        row_ = std::min(row_ + n, kMaxRow);
        break;
      case 'C':
        col_ = std::min(col_ + n, kScreenCols - 1);
        break;
      case 'D':
        col_ = std::max(col_ - n, 0);
        break;
      case 'E':
        row_ = std::min(row_ + n, kMaxRow), col_ = 0;
        break;
      case 'F':
        row_ = std::max(row_ - n, 0LL), col_ = 0;
        break;
      case 'G':
        col_ = std::min(n, kScreenCols) - 1;
        break;
      case 'd':
        row_ = n - 1;
        break;
      case 'H':
      case 'f':
        row_ = n - 1;
        col_ = std::min(arg(p, 1, 1), kScreenCols) - 1;
        break;
      case 's':
        saved_ = {row_, col_};
        break;
      case 'u':
        restore();
        break;
      case 'J':
        eraseScreen(p[0] < 0 ? 0 : p[0]);
        break;
      case 'K':
        eraseLine(p[0] < 0 ? 0 : p[0]);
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
    const Cell blank{' ', attribute()};
    for (int c = from; c <= to; ++c) store(row, c, blank);
  }

  void eraseLine(int mode) {
    if (mode == 0) eraseCells(row_, col_, kScreenCols - 1);
    if (mode == 1) eraseCells(row_, 0, col_);
    if (mode == 2) eraseCells(row_, 0, kScreenCols - 1);
  }

  void eraseScreen(int mode) {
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

  // A colour given as 5;n or 2;r;g;b after 38 or 48; i points at the 5 or 2 and is moved past.
  static std::optional<platform::Rgb> extendedColour(const std::vector<int>& p, std::size_t& i) {
    if (i >= p.size()) return std::nullopt;
    const int kind = p[i];
    if (kind == 5 && i + 1 < p.size()) {
      const int index = std::clamp(p[i + 1], 0, 255);
      i += 2;
      return xtermColour(index);
    }
    if (kind == 2 && i + 3 < p.size()) {
      auto level = [&](std::size_t k) {
        return static_cast<std::uint8_t>(std::clamp(p[k], 0, 255));
      };
      const platform::Rgb rgb{level(i + 1), level(i + 2), level(i + 3)};
      i += 4;
      return rgb;
    }
    i = p.size();  // a form we cannot read: the rest of the list is its operands
    return std::nullopt;
  }

  void sgr(const std::vector<int>& p) {
    for (std::size_t i = 0; i < p.size(); ++i) {
      const int v = p[i] < 0 ? 0 : p[i];
      if (v == 0) {
        colours_ = Colours{};
      } else if (v == 1) {
        colours_.bold = true;
      } else if (v == 22) {
        colours_.bold = false;
      } else if (v == 5 || v == 6) {
        colours_.blink = true;
      } else if (v == 25) {
        colours_.blink = false;
      } else if (v == 7) {
        colours_.inverse = true;
      } else if (v == 27) {
        colours_.inverse = false;
      } else if (v >= 30 && v <= 37) {
        colours_.fg = pcFromAnsi(v - 30);
      } else if (v == 39) {
        colours_.fg = 7;
      } else if (v >= 40 && v <= 47) {
        colours_.bg = pcFromAnsi(v - 40);
      } else if (v == 49) {
        colours_.bg = 0;
      } else if (v >= 90 && v <= 97) {
        colours_.fg = pcFromAnsi(v - 90 + 8);
      } else if (v >= 100 && v <= 107) {
        colours_.bg = pcFromAnsi(v - 100);  // a screen has no bright backgrounds
      } else if (v == 38 || v == 48) {
        ++i;
        if (auto rgb = extendedColour(p, i)) {
          if (v == 38) colours_.fg = nearestPcColour(*rgb, 16);
          if (v == 48) colours_.bg = nearestPcColour(*rgb, 8);
        }
        --i;
      } else if (v >= kLiteralCodeSgrBase && v < kLiteralCodeSgrBase + 256) {
        literal_ = static_cast<std::uint8_t>(v - kLiteralCodeSgrBase);
      }
    }
  }

  AnsiReadOptions options_;
  long long top_;  // the canvas row shown as row 1
  ScreenPage page_ = blankPage();
  long long row_ = 0;
  int col_ = 0;
  bool pendingWrap_ = false;
  Colours colours_;
  std::optional<std::pair<long long, int>> saved_;
  std::optional<std::uint8_t> literal_;
};

}  // namespace

ScreenPage readAnsi(std::span<const std::uint8_t> bytes, const AnsiReadOptions& options) {
  const std::vector<Unit> units =
      options.encoding == Encoding::Utf8 ? decodeUtf8(bytes) : decodeCp437(bytes);
  return Reader(options).run(units);
}

}  // namespace bldtool

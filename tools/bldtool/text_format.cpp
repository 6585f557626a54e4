/*
 * Turns a page of cells into lines of glyphs and colour escapes, and hands reading to the ANSI
 * reader with UTF-8 options. writeColourText goes row by row and passes border and screen cells
 * alike through one ColourWriter, which keeps the terminal's current colours between cells.
 * endLine must close each row, since it resets both the terminal and that record.
 */
#include "tools/bldtool/text_format.h"

#include <array>

#include "platform/charset/cp437.h"
#include "platform/terminal/palette.h"
#include "platform/terminal/screen_writer.h"
#include "tools/bldtool/ansi_reader.h"

namespace bldtool {
namespace {

constexpr int kAnyColour = -1;

// Sends an escape only when a colour or the blinking changes: A, blank, B in attribute 0x07 give
// one escape before A, then bare characters.
class ColourWriter {
 public:
  explicit ColourWriter(bool trueColour) : trueColour_(trueColour) {}

  // fg kAnyColour: a blank, whose character colour and blinking cannot be seen.
  void cell(std::string_view glyph, int fg, int bg, bool blink) {
    std::string params;
    auto add = [&](const std::string& p) { params += (params.empty() ? "" : ";") + p; };
    if (fg != kAnyColour && blink != blink_) add(blink ? "5" : "25");
    if (fg != kAnyColour && fg != fg_) add(colour(38, fg));
    if (bg != bg_) add(colour(48, bg));
    if (!params.empty()) out_ += "\x1b[" + params + "m";
    // A blank sent no character colour or blink code, so the record must keep the old ones, or the
    // next glyph could miss a change it needs.
    if (fg != kAnyColour) {
      fg_ = fg;
      blink_ = blink;
    }
    bg_ = bg;
    out_ += glyph;
  }

  void endLine() {
    // The reset comes before the newline so that no background carries into the next line, which
    // then states its colours anew.
    if (fg_ != kAnyColour || bg_ != kAnyColour || blink_) out_ += "\x1b[0m";
    out_ += '\n';
    fg_ = bg_ = kAnyColour;
    blink_ = false;
  }

  std::string take() { return std::move(out_); }

 private:
  std::string colour(int selector, int pc) const {
    if (!trueColour_)
      return std::to_string(selector == 38 ? platform::sgrForeground16(pc)
                                           : platform::sgrBackground16(pc));
    const platform::Rgb rgb = platform::pcColourRgb(pc);
    return std::to_string(selector) + ";2;" + std::to_string(rgb.r) + ";" + std::to_string(rgb.g) +
           ";" + std::to_string(rgb.b);
  }

  bool trueColour_;
  std::string out_;
  int fg_ = kAnyColour, bg_ = kAnyColour;
  bool blink_ = false;
};

constexpr int kBorderColumns = 2;

}  // namespace

std::string utf8Glyph(std::uint8_t code) { return std::string(platform::cp437GlyphUtf8(code)); }

std::string writeColourText(const ScreenPage& page, const ColourTextOptions& options) {
  ColourWriter w(options.trueColour);
  const bool framed = options.border >= 0;
  const int shade = framed ? platform::ScreenWriter::borderShade(options.border) : 0;
  auto borderCells = [&](int n) {
    for (int i = 0; i < n; ++i) w.cell(" ", kAnyColour, shade, false);
  };
  if (framed) {
    borderCells(kScreenCols + 2 * kBorderColumns);
    w.endLine();
  }
  for (int row = 0; row < kScreenRows; ++row) {
    int end = kScreenCols;
    // The background counts too: a blank on blue is visible and stops the trimming, while a row
    // wholly blank on black shrinks to 0 cells and a bare newline.
    if (!framed)
      while (end > 0 && cellAt(page, row, end - 1).blank() && cellAt(page, row, end - 1).bg() == 0)
        --end;
    if (framed) borderCells(kBorderColumns);
    for (int col = 0; col < end; ++col) {
      const Cell c = cellAt(page, row, col);
      w.cell(c.blank() ? " " : utf8Glyph(c.code), c.blank() ? kAnyColour : c.fg(), c.bg(),
             c.blink());
    }
    if (framed) borderCells(kBorderColumns);
    w.endLine();
  }
  if (framed) {
    borderCells(kScreenCols + 2 * kBorderColumns);
    w.endLine();
  }
  return w.take();
}

AnsiReadOptions textReadOptions(int screen) {
  return {AnsiReadOptions::Encoding::Utf8, false, screen};
}

ScreenPage readText(std::span<const std::uint8_t> bytes, int screen) {
  return readAnsi(bytes, textReadOptions(screen));
}

}  // namespace bldtool

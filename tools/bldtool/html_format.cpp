/*
 * Builds the whole web page as one string: a style sheet, then a pre element with one line per
 * screen row. Each row is cut into runs of cells that can share a span, lookOf giving a cell's
 * look and Look::joins deciding whether the run goes on. Colours come from the terminal's palette
 * and the blink time from the terminal's phase.
 */
#include "tools/bldtool/html_format.h"

#include <cstdio>

#include "platform/terminal/palette.h"
#include "platform/terminal/screen_writer.h"
#include "platform/terminal/terminal_platform.h"
#include "tools/bldtool/text_format.h"

namespace bldtool {
namespace {

// "#rrggbb" is seven characters, so with the terminator it fills buf exactly.
std::string hex(int pc) {
  const platform::Rgb rgb = platform::pcColourRgb(pc);
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", rgb.r, rgb.g, rgb.b);
  return buf;
}

// Bytes of a UTF-8 sequence reach the default case and pass unchanged, so glyphs can be escaped as
// well as the title.
std::string escaped(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// What a run of cells shares: blanks show only their background, so they join any run of it.
struct Look {
  int fg;  // -1 for blanks
  int bg;
  bool blink;
  // Not symmetric: a blank joins any run on its background, but a glyph does not join a run of
  // blanks, whose fg is -1. writeHtml handles that case itself.
  bool joins(const Look& next) const {
    return bg == next.bg && (next.fg < 0 || (fg == next.fg && blink == next.blink));
  }
};

Look lookOf(Cell c) {
  if (c.blank()) return {-1, c.bg(), false};
  return {c.fg(), c.bg(), c.blink()};
}

}  // namespace

std::string writeHtml(const ScreenPage& page, const HtmlOptions& options) {
  // One blink phase as long as the terminal's.
  const long long phaseMs = platform::TerminalPlatform::kBlinkPhase / 1000;
  std::string out =
      "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>" +
      escaped(options.title) +
      "</title>\n<style>\n"
      "pre.screen { font-family: monospace; font-size: 16px; line-height: 1; margin: 0;"
      " display: inline-block; background: #000000;";
  if (options.border >= 0)
    out += " border: 16px solid " + hex(platform::ScreenWriter::borderShade(options.border)) + ";";
  // One cycle lasts two phases, the first shown and the second hidden; step-end makes the colour
  // jump at 50% instead of fading.
  out +=
      " }\n"
      ".blink { animation: blink " +
      std::to_string(2 * phaseMs) +
      "ms step-end infinite; }\n"
      "@keyframes blink { 50% { color: transparent; } }\n"
      "</style>\n</head>\n<body>\n<pre class=\"screen\">";
  for (int row = 0; row < kScreenRows; ++row) {
    for (int col = 0; col < kScreenCols;) {
      // The inner loop meets this same cell first and it joins itself, so col moves on each time
      // round.
      Look look = lookOf(cellAt(page, row, col));
      std::string text;
      for (; col < kScreenCols; ++col) {
        const Cell c = cellAt(page, row, col);
        const Look next = lookOf(c);
        if (!look.joins(next)) {
          // Two blanks on blue before a yellow glyph on blue end up in one yellow-on-blue span; on
          // another background the glyph starts a new span.
          if (look.fg >= 0 || next.bg != look.bg) break;
          look = next;  // a run of blanks takes on the colours of the first glyph after it
        }
        text += c.blank() ? " " : escaped(utf8Glyph(c.code));
      }
      out += "<span style=\"background:" + hex(look.bg);
      if (look.fg >= 0) out += ";color:" + hex(look.fg);
      out += "\"";
      if (look.blink) out += " class=\"blink\"";
      out += ">" + text + "</span>";
    }
    out += '\n';
  }
  out += "</pre>\n</body>\n</html>\n";
  return out;
}

}  // namespace bldtool

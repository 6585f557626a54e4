#include "platform/terminal/palette.h"

#include <array>

namespace platform {
namespace {

struct PaletteRow {
  std::string_view name;
  Rgb rgb;
  int ansi;  // ANSI index 0-15
};

// The colours of the PC's colour display: the dim ones at 170 (0xAA), the bright ones with 85
// (0x55) added to every component, and brown with its green halved.
constexpr std::array<PaletteRow, kPcColours> kPalette{{
    //  name             r    g    b     ansi
    {"black",          {0, 0, 0},       0},
    {"blue",           {0, 0, 170},     4},
    {"green",          {0, 170, 0},     2},
    {"cyan",           {0, 170, 170},   6},
    {"red",            {170, 0, 0},     1},
    {"magenta",        {170, 0, 170},   5},
    {"brown",          {170, 85, 0},    3},
    {"white",          {170, 170, 170}, 7},
    {"dark grey",      {85, 85, 85},    8},
    {"light blue",     {85, 85, 255},   12},
    {"light green",    {85, 255, 85},   10},
    {"light cyan",     {85, 255, 255},  14},
    {"light red",      {255, 85, 85},   9},
    {"light magenta",  {255, 85, 255},  13},
    {"yellow",         {255, 255, 85},  11},
    {"bright white",   {255, 255, 255}, 15},
}};
static_assert(kPalette.size() == kPcColours);

const PaletteRow& row(int colour) {
  return kPalette[static_cast<std::size_t>(colour & (kPcColours - 1))];
}

}  // namespace

Rgb pcColourRgb(int colour) { return row(colour).rgb; }
std::string_view pcColourName(int colour) { return row(colour).name; }
int ansiIndex(int colour) { return row(colour).ansi; }

int sgrForeground16(int colour) {
  const int ansi = ansiIndex(colour);
  return ansi < 8 ? 30 + ansi : 90 + ansi - 8;
}

int sgrBackground16(int colour) {
  const int ansi = ansiIndex(colour);
  return ansi < 8 ? 40 + ansi : 100 + ansi - 8;
}

[[gnu::hot]] int borderShade(int borderColour) {
  int shade = borderColour & 15;
  if (borderColour & 16) shade |= 8;
  return shade;
}

PaletteChange pcPaletteChange(const TerminalCaps& caps) {
  if (!caps.pcPalette) return {};
  static constexpr char kHex[] = "0123456789abcdef";
  auto hex2 = [](std::string& out, std::uint8_t v) {
    out += kHex[v >> 4];
    out += kHex[v & 15];
  };
  PaletteChange change;
  if (caps.linuxConsole) {
    // The console's own sequence: ESC ] P, the slot as one hex digit, then rrggbb; ESC ] R
    // puts the console's default palette back.
    for (int pc = 0; pc < kPcColours; ++pc) {
      const Rgb rgb = pcColourRgb(pc);
      change.set += "\x1b]P";
      change.set += kHex[ansiIndex(pc)];
      hex2(change.set, rgb.r);
      hex2(change.set, rgb.g);
      hex2(change.set, rgb.b);
    }
    change.undo = "\x1b]R";
    return change;
  }
  // OSC 4 with all sixteen slots at once; OSC 104 without a slot resets them all.
  change.set = "\x1b]4";
  for (int pc = 0; pc < kPcColours; ++pc) {
    const Rgb rgb = pcColourRgb(pc);
    change.set += ";" + std::to_string(ansiIndex(pc)) + ";rgb:";
    hex2(change.set, rgb.r);
    change.set += '/';
    hex2(change.set, rgb.g);
    change.set += '/';
    hex2(change.set, rgb.b);
  }
  change.set += "\x1b\\";
  change.undo = "\x1b]104\x1b\\";
  return change;
}

}  // namespace platform

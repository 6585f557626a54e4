// F2: the drawing colours. The first bar picks the kind (bright, dim, either blinking, or the
// background), the second the colour; F10 on either leaves the colours as they were.
#include "designer/menus/colour_menu.h"

#include <array>

#include "designer/menus/menu_frame.h"

namespace designer {
namespace {

using namespace colours;

// Only the key labels blink; each item shows in the kind of colour it stands for.
constexpr std::array<BarItem, 12> kKindBar{{
    {"F1", KeyLabel}, {"HI-INT   ", BrightWhite},
    {"F2", KeyLabel}, {"LO-INT   ", DarkGrey},
    {"F3", KeyLabel}, {"HI-BLINK   ", BrightWhite},
    {"F4", KeyLabel}, {"LO-BLINK   ", DarkGrey},
    {"F5", KeyLabel}, {"CHAR-BCKGND-COLOR   ", White},
    {"F10", AbortKey}, {" ABORT", AbortLabel},
}};

// The second bar; each key shows in the bright form of the colour it gives. The background
// has no grey: its label is left out.
constexpr std::array<BarItem, 13> colourBar(bool background) {
  return {{
      {background ? "SELECT BACKGROUND COLOR:" : "SELECT CHARACTER COLOR: ", Yellow},
      {" F1", LightRed}, {"  F2", LightGreen}, {"  F3", LightBlue}, {"  F4", LightCyan},
      {"  F5", LightMagenta}, {"  F6", Yellow}, {"  F7", BrightWhite},
      background ? BarItem{"    ", BrightWhite} : BarItem{"  F8", DarkGrey},
      {"  F9=BLACK", BrightWhite},
      {"     F10", AbortKey}, {" ABORT", AbortLabel},
  }};
}

constexpr int kGrey = 8, kBlack = 9;  // the answers that give grey and black

static_assert(barLength(kKindBar) == kBarLength);
static_assert(barLength(colourBar(false)) == kBarLength && barLength(colourBar(true)) == kBarLength);

}  // namespace

DrawColours applyColourAnswer(DrawColours now, ColourKind kind, int answer,
                              const std::array<int, 10>& colourForChoice) {
  const int c = colourForChoice[static_cast<std::size_t>(answer)];
  if (kind == ColourKind::Background) {
    now.bg = c;
    return now;
  }
  const bool blink = kind == ColourKind::BrightBlink || kind == ColourKind::DimBlink;
  const bool bright = kind == ColourKind::Bright || kind == ColourKind::BrightBlink;
  // Grey and black have no bright and dim forms.
  int fg = (answer == kGrey || answer == kBlack || !bright) ? c : console::colour::bright(c);
  now.fg = fg + (blink ? Blink : 0);
  return now;
}

void colourMenu(Designer& d) {
  EditSession& s = d.s;
  disarmAllTraps(d);
  const DrawColours entry{s.drawFg, s.drawBg};
  drawBar(d, kKindBar);
  const int kind = readChoice(d, 5);
  if (kind == 0) continueAt(d, Entry::RestartEditing);

  const bool background = static_cast<ColourKind>(kind) == ColourKind::Background;
  beginRow25Message(d);
  drawBar(d, colourBar(background));
  for (;;) {
    const int answer = readChoice(d, 9);
    if (answer == 0) {
      s.drawFg = entry.fg;
      s.drawBg = entry.bg;
      continueAt(d, Entry::RestartEditing);
    }
    if (background && answer == kGrey) {
      beeps(d, 2);
      continue;
    }
    // A refused colour stays set until the next answer replaces it or F10 restores the entry
    // colours.
    const DrawColours chosen = applyColourAnswer({s.drawFg, s.drawBg},
                                                 static_cast<ColourKind>(kind), answer,
                                                 s.colourForChoice);
    s.drawFg = chosen.fg;
    s.drawBg = chosen.bg;
    if (!makesCharactersInvisible(chosen)) continueAt(d, Entry::RestartEditing);
    beeps(d, 3);
  }
}

}  // namespace designer

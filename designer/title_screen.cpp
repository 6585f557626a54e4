// The title screen: a picture made of cell colours, the title and notice lines over it, and the
// blinking prompt on row 25, shown until a key is pressed.
#include <array>
#include <string_view>

#include "designer/designer.h"
#include "designer/layout.h"
#include "designer/menus/menu_frame.h"
#include "designer/recovery.h"

namespace designer {
namespace {

using namespace console::colour;

constexpr int kPictureCells = kLastDrawRow * kLastCol;

// The name in large letters, five cells wide and seven high each.
constexpr std::array<std::string_view, 7> kBanner{
    "X   X  XXX  XXXX  XXXX   XXX  XXXX ",
    "X   X   X   X   X X   X X   X X   X",
    "X   X   X   X   X X   X X   X X   X",
    "X   X   X   X   X XXXX  XXXXX X   X",
    " X X    X   X   X X     X   X X   X",
    " X X    X   X   X X     X   X X   X",
    "  X    XXX  XXXX  X     X   X XXXX ",
};
constexpr int kBannerTop = 4;   // first row of the letters
constexpr int kBannerLeft = 6;  // first column; each letter cell is two columns wide

constexpr bool bannerAt(int row, int col) {
  int r = row - kBannerTop;
  int c = (col - kBannerLeft) / 2;
  if (r < 0 || r >= 7 || col < kBannerLeft || c >= static_cast<int>(kBanner[0].size()))
    return false;
  return kBanner[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] == 'X';
}

// The picture's rows: a cyan frame (rows 1 and 17, columns 1-2 and 79-80) with magenta dashes
// along its inner edges (rows 2 and 16, four columns each), the letters on blue inside it, a
// cyan line, the red band the title stands on, and blue under the notice lines.
constexpr int kFrameTop = 1, kDashesTop = 2, kDashesBottom = 16, kFrameBottom = 17;
constexpr int kCyanLine = 18, kBandTop = 19, kBandBottom = 21, kNoticesTop = 22;
constexpr int kFrameWidth = 2, kDashWidth = 4;

// Background colour of each cell (the characters are blanks, so only backgrounds show).
constexpr int pictureColour(int row, int col) {
  if (row >= kNoticesTop) return Blue;
  if (row == kCyanLine) return Cyan;
  if (bannerAt(row, col)) return Brown;          // the letters
  if (bannerAt(row - 1, col - 2)) return Black;  // their shadow
  if (row >= kBandTop && row <= kBandBottom) return Red;
  if (row == kFrameTop || row == kFrameBottom || col <= kFrameWidth || col > kLastCol - kFrameWidth)
    return Cyan;
  if (row == kDashesTop || row == kDashesBottom) return (col / kDashWidth) % 2 ? Magenta : Blue;
  return Blue;
}

constexpr std::array<std::uint8_t, kPictureCells> makePicture() {
  std::array<std::uint8_t, kPictureCells> picture{};
  for (int row = 1; row <= kLastDrawRow; ++row)
    for (int col = 1; col <= kLastCol; ++col)
      picture[static_cast<std::size_t>((row - 1) * kLastCol + col - 1)] =
          static_cast<std::uint8_t>(console::attributeFor(White, pictureColour(row, col)));
  return picture;
}

constexpr std::array<std::uint8_t, kPictureCells> titlePicture = makePicture();

struct TitleText {
  int row, col, fg, bg;
  std::string_view text;
};

// Each line stays within column 79: text output into column 80 of rows 24 and 25 would scroll.
// clang-format off
constexpr std::array<TitleText, 5> kTitleTexts{{
    {20, 19, Yellow, Red, "VIDPAD  *  A TEXT SCREEN DESIGNER FOR BASIC  "},
    {22, 7, DarkGrey, Blue, "FOUR SCREENS A TO D, LINES, COLOURS, ALIGNMENT, NOTES AND HELP (F5)  "},
    {23, 1, DarkGrey, Blue, "SCREENS ARE KEPT IN SCRNA.BLD TO SCRND.BLD; PAGEDATA TURNS ONE INTO BASIC DATA."},
    {24, 1, DarkGrey, Blue, "NO F-KEYS IN YOUR TERMINAL? ALT+1 TO ALT+0 STAND FOR F1 TO F10.  F10 QUITS.    "},
    {kStatusRow, 1, DarkGrey + Blink, Black, "PRESS ANY KEY TO CONTINUE...                                                   "},
}};
// clang-format on

constexpr bool fitsRow(const TitleText& t) {
  return t.col + static_cast<int>(t.text.size()) - 1 <= kBarLength;
}
static_assert(fitsRow(kTitleTexts[0]) && fitsRow(kTitleTexts[1]) && fitsRow(kTitleTexts[2]) &&
              fitsRow(kTitleTexts[3]) && fitsRow(kTitleTexts[4]));
static_assert(kTitleTexts[0].text.size() == 45 && kTitleTexts[1].text.size() == 69 &&
              kTitleTexts[2].text.size() == 79 && kTitleTexts[3].text.size() == 79 &&
              kTitleTexts[4].text.size() == 79);

}  // namespace

void showTitleScreen(Designer& d) {
  console::TextConsole& con = d.con;
  con.clearPage();
  con.pokeTextSeries(1, titlePicture, 2);  // the cells' attribute bytes
  for (const TitleText& t : kTitleTexts) {
    con.placeCursor(t.row, t.col);
    con.setColours(t.fg, t.bg);
    con.printText(t.text);
  }
  // Work kept at a hang-up: said on the first notice line, in its place and colours.
  const std::string notice = recoveryNotice(recoveryFilesPresent(con.platform().files()));
  if (!notice.empty()) {
    const TitleText& line = kTitleTexts[1];
    static_assert(kTitleTexts[1].row == kRecoveryNoticeRow &&
                  kTitleTexts[1].col == kRecoveryNoticeCol);
    con.placeCursor(line.row, line.col);
    con.setColours(line.fg, line.bg);
    con.printText(padded(notice, static_cast<int>(line.text.size())));
  }
  // Text output never writes (25,80); give it the prompt's colour by hand.
  con.pokeText(kStatusEndAttr, con.peekText(kStatusBeforeEndAttr));
  d.keys.readKeyboard(1);
}

}  // namespace designer

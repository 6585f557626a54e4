// The screen writer's bytes are fed into libvterm, a terminal model, and what the model then
// shows is compared with the frame: glyphs, colours, the border, the cursor.
#include "platform/terminal/screen_writer.h"

#include <gtest/gtest.h>
#include <vterm.h>

#include <algorithm>
#include <array>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/charset/cp437.h"
#include "platform/terminal/palette.h"
#include "platform/terminal/terminal_caps.h"

namespace platform {
namespace {

using console::CursorShape;
using console::Frame;

// Four capability sets for the tests. The colour checks compare RGB values only under this one;
// the other three are checked by palette index.
constexpr TerminalCaps kTrueColour{true, false};
constexpr TerminalCaps kSixteen{false, false};
constexpr TerminalCaps kLinux{false, true, true};
constexpr TerminalCaps kPalette{false, false, true};

// A page with its cursor and border, from which frames are taken.
struct Page {
  // Code and attribute bytes alternate, row by row from the top left, so a cell's code is at an
  // even index and its attribute right after it.
  std::array<std::uint8_t, console::kPageBytes> cells{};
  // Cursor positions count from 1 and are relative to the page, not to the terminal around it.
  int cursorRow = 1;
  int cursorCol = 1;
  bool cursorShown = false;
  CursorShape shape = CursorShape::Underline;
  // The tests use 0 to 31 here: the low four bits are a PC colour and 16 is an intensity flag,
  // which the writer turns into a shade.
  int border = 0;

  Page() { fill(32, 0x07); }
  void fill(std::uint8_t code, std::uint8_t attribute) {
    for (std::size_t i = 0; i < cells.size(); i += 2) {
      cells[i] = code;
      cells[i + 1] = attribute;
    }
  }
  // Takes row 1 to 25 and column 1 to 80. Row 12, column 40 gives (11 * 80 + 39) * 2 = 1838 for
  // the code and 1839 for the attribute.
  void set(int row, int col, std::uint8_t code, std::uint8_t attribute) {
    const auto i = static_cast<std::size_t>(((row - 1) * 80 + (col - 1)) * 2);
    cells[i] = code;
    cells[i + 1] = attribute;
  }
  Frame frame() const {
    // The span itself copies no bytes, it views this page's cells, so the page has to stay alive
    // while the frame is being used.
    Frame f{std::span<const std::uint8_t, console::kPageBytes>(cells)};
    f.cursorRow = cursorRow;
    f.cursorCol = cursorCol;
    f.cursorShown = cursorShown;
    f.cursorShape = shape;
    f.borderColour = border;
    return f;
  }
};

// libvterm holding what a real terminal would show after the bytes.
class TermModel {
 public:
  // libvterm takes rows before columns, the reverse of TerminalSize, where {80, 25} means 80
  // columns.
  explicit TermModel(TerminalSize size) : size_(size), vt_(vterm_new(size.rows, size.columns)) {
    // The glyphs outside ASCII arrive as several bytes each; without UTF-8 mode the model would
    // show every byte as a character of its own.
    vterm_set_utf8(vt_, 1);
    screen_ = vterm_obtain_screen(vt_);
    callbacks_.settermprop = &TermModel::onProp;
    // libvterm keeps both pointers, so the callback table has to be a member rather than a local,
    // and this object has to stay at one address.
    vterm_screen_set_callbacks(screen_, &callbacks_, this);
    // The reset comes after the callbacks are set, so the cursor's starting visibility, shape and
    // blink reach onProp and the members agree with the model from the beginning.
    vterm_screen_reset(screen_, 1);
  }
  // The screen belongs to the terminal and is freed with it.
  ~TermModel() { vterm_free(vt_); }
  // A copy would free the same terminal twice, and the callbacks would still point at the first
  // object.
  TermModel(const TermModel&) = delete;
  TermModel& operator=(const TermModel&) = delete;

  void feed(const std::string& bytes) { vterm_input_write(vt_, bytes.data(), bytes.size()); }
  void resize(TerminalSize size) {
    // Kept in step with libvterm because text() takes its row width from here.
    size_ = size;
    vterm_set_size(vt_, size.rows, size.columns);
  }

  // Model rows and columns count from 0 at the terminal's top left, unlike the page's, which count
  // from 1.
  VTermScreenCell cell(int row, int col) const {
    VTermScreenCell c{};
    vterm_screen_get_cell(screen_, VTermPos{row, col}, &c);
    return c;
  }
  char32_t glyph(int row, int col) const {
    const char32_t ch = cell(row, col).chars[0];
    // libvterm gives 0 for a cell that is erased or was not written. Reading it as a blank makes
    // an erased border equal to one drawn with spaces.
    return ch == 0 ? U' ' : ch;
  }
  std::u32string text(int row) const {
    std::u32string s;
    for (int col = 0; col < size_.columns; ++col) s += glyph(row, col);
    return s;
  }
  VTermPos cursor() const {
    VTermPos pos{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    return pos;
  }
  bool cursorVisible() const { return cursorVisible_; }
  int cursorShape() const { return cursorShape_; }
  bool cursorBlinks() const { return cursorBlink_; }

 private:
  static int onProp(VTermProp prop, VTermValue* val, void* user) {
    // The user pointer is the object given when the callbacks were set. Cursor properties arrive
    // here only when libvterm sets them, so the members hold the latest values.
    auto* self = static_cast<TermModel*>(user);
    if (prop == VTERM_PROP_CURSORVISIBLE) self->cursorVisible_ = val->boolean;
    if (prop == VTERM_PROP_CURSORSHAPE) self->cursorShape_ = val->number;
    if (prop == VTERM_PROP_CURSORBLINK) self->cursorBlink_ = val->boolean;
    // Tells libvterm that the property was accepted, including those this model does not record.
    return 1;
  }

  TerminalSize size_;
  VTerm* vt_;
  VTermScreen* screen_ = nullptr;
  VTermScreenCallbacks callbacks_{};
  bool cursorVisible_ = true;
  int cursorShape_ = VTERM_PROP_CURSORSHAPE_BLOCK;
  bool cursorBlink_ = false;
};

// Whether a model colour is PC colour pc, in the form the caps use.
bool sameColour(const VTermColor& c, int pc, const TerminalCaps& caps) {
  if (caps.trueColour) {
    const Rgb rgb = pcColourRgb(pc);
    // Default colours are refused even when their RGB values match. A black background that the
    // writer did not set therefore counts as a difference, since a user's terminal may have
    // another default.
    return VTERM_COLOR_IS_RGB(&c) && !VTERM_COLOR_IS_DEFAULT_FG(&c) &&
           !VTERM_COLOR_IS_DEFAULT_BG(&c) && c.rgb.red == rgb.r && c.rgb.green == rgb.g &&
           c.rgb.blue == rgb.b;
  }
  // The two numberings swap red and blue: PC 1, blue, is index 4, and PC 6, brown, is index 3. The
  // intensity bit stays, so PC 12 is index 9.
  return VTERM_COLOR_IS_INDEXED(&c) && c.indexed.idx == ansiIndex(pc);
}

// The first few differences between the model and the frame, empty when it shows the frame.
std::string differences(const TermModel& model, const Frame& frame, bool blinkOn,
                        TerminalSize size, const TerminalCaps& caps) {
  std::ostringstream out;
  int count = 0;
  auto report = [&](int row, int col, const std::string& what) {
    // Cells past the fifth are counted but not written, which keeps a wholly wrong screen
    // readable. The cursor lines further down are outside this limit.
    if (++count <= 5) out << "terminal cell " << row << "," << col << ": " << what << "\n";
  };
  // The page's offset inside the terminal, from the writer's own functions. For 100x30 these are 2
  // and 10, so terminal cell 2,10 is the page's first cell.
  const int top = ScreenWriter::pageTop(size);
  const int left = ScreenWriter::pageLeft(size);
  for (int row = 0; row < size.rows; ++row) {
    for (int col = 0; col < size.columns; ++col) {
      const VTermScreenCell cell = model.cell(row, col);
      const int pageRow = row - top;
      const int pageCol = col - left;
      // Everything outside the 25 by 80 page is border. It must be blank on the border's shade;
      // its foreground is not compared, as a blank shows none.
      if (pageRow < 0 || pageRow >= 25 || pageCol < 0 || pageCol >= 80) {
        if (model.glyph(row, col) != U' ') report(row, col, "border not blank");
        if (!sameColour(cell.bg, ScreenWriter::borderShade(frame.borderColour), caps))
          report(row, col, "border colour");
        continue;
      }
      const auto i = static_cast<std::size_t>((pageRow * 80 + pageCol) * 2);
      const std::uint8_t code = frame.cells[i];
      const std::uint8_t attr = frame.cells[i + 1];
      // Bit 7 means blink, not a bright background, so only three bits are left for the
      // background.
      const int bg = (attr >> 4) & 7;
      // In the off phase a blinking character takes its background's colour. For 0x9E the
      // background is 1 and the character colour is 14 while blink is on and 1 while it is off.
      const int fg = ((attr & 0x80) && !blinkOn) ? bg : attr & 15;
      if (model.glyph(row, col) != cp437Glyph(code))
        report(row, col, "glyph of code " + std::to_string(code));
      if (!sameColour(cell.bg, bg, caps)) report(row, col, "background " + std::to_string(bg));
      // Codes 0 and 32 look blank whatever their foreground, so the writer may leave the colour in
      // use unchanged for them.
      if (code != 0 && code != 32 && !sameColour(cell.fg, fg, caps))
        report(row, col, "character colour " + std::to_string(fg));
      // Intensity and blinking have to come from the colours alone; a bold or blink attribute from
      // the terminal would change them a second time.
      if (cell.attrs.bold || cell.attrs.blink || cell.attrs.reverse || cell.attrs.underline)
        report(row, col, "stray attribute");
    }
  }
  if (frame.cursorShown != model.cursorVisible()) out << "cursor visibility\n";
  // A hidden cursor may be anywhere, for example after the last cell drawn, so its position counts
  // only while it shows.
  if (frame.cursorShown) {
    const VTermPos pos = model.cursor();
    if (pos.row != top + frame.cursorRow - 1 || pos.col != left + frame.cursorCol - 1)
      out << "cursor at " << pos.row << "," << pos.col << "\n";
  }
  return out.str();
}

std::size_t countOf(const std::string& s, const std::string& what) {
  std::size_t n = 0;
  // The search goes on one character after each match, so overlapping matches count too: "aa" is
  // found twice in "aaa".
  for (std::size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
  return n;
}

struct WriterSetup {
  // Becomes the end of the generated test name, so it may hold only letters, digits and
  // underscores.
  const char* name;
  TerminalCaps caps;
  TerminalSize size;
};

// GoogleTest finds this by its name and signature, and prints the setup's name in place of its raw
// bytes.
void PrintTo(const WriterSetup& setup, std::ostream* os) { *os << setup.name; }

class ScreenWriterSequence : public ::testing::TestWithParam<WriterSetup> {};

// Random pages, each a few changes away from the one before, with the cursor, border and blink
// phase changing too: after every update the model shows exactly the latest frame.
TEST_P(ScreenWriterSequence, TerminalShowsEachFrameInTurn) {
  const WriterSetup& setup = GetParam();
  // One writer and one model serve all the steps. A cell wrongly skipped in one update therefore
  // stays wrong in the model and is noticed.
  ScreenWriter writer(setup.caps);
  TermModel model(setup.size);
  // The fixed seed makes every run the same. Reducing with % rather than with a standard
  // distribution keeps the numbers equal across standard libraries too.
  std::mt19937 rng(12345);
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  Page page;
  for (int step = 0; step < 60; ++step) {
    // Each tenth step, the first included, makes 4000 random picks among 2000 cells and so changes
    // most of the page. The others change 0 to 39 cells.
    const int changes = step % 10 == 0 ? 4000 : pick(40);
    for (int n = 0; n < changes; ++n) {
      // Mostly runs of neighbouring cells in few colours, so that gaps get bridged.
      const int at = pick(2000);
      page.cells[static_cast<std::size_t>(at * 2)] = static_cast<std::uint8_t>(pick(256));
      // Every third step uses any attribute at all. The others use 0x1E or 0x9E, yellow on blue,
      // steady or blinking, so neighbours often share their colours.
      page.cells[static_cast<std::size_t>(at * 2 + 1)] =
          static_cast<std::uint8_t>(step % 3 == 0 ? pick(256) : 0x1E | (pick(2) << 7));
    }
    page.cursorShown = pick(3) != 0;
    page.cursorRow = 1 + pick(25);
    page.cursorCol = 1 + pick(80);
    page.shape = pick(2) ? CursorShape::Underline : CursorShape::HalfBlock;
    if (step % 7 == 0) page.border = pick(32);
    // The phase can flip while a blinking cell's bytes stay as they were, so comparing page bytes
    // alone would not be enough for the writer.
    const bool blinkOn = pick(2) != 0;
    model.feed(writer.update(page.frame(), blinkOn, setup.size));
    const std::string diff = differences(model, page.frame(), blinkOn, setup.size, setup.caps);
    // Stops at the first wrong step, since the following ones would only repeat its differences.
    ASSERT_EQ(diff, "") << "after update " << step;
  }
}

// 80x25 leaves no border, while 81x26 leaves a single spare row and column that cannot be split
// evenly between two sides.
INSTANTIATE_TEST_SUITE_P(
    ScreenWriter, ScreenWriterSequence,
    ::testing::Values(WriterSetup{"TrueColour80x25", kTrueColour, {80, 25}},
                      WriterSetup{"Sixteen80x25", kSixteen, {80, 25}},
                      WriterSetup{"TrueColour100x30", kTrueColour, {100, 30}},
                      WriterSetup{"Sixteen81x26", kSixteen, {81, 26}},
                      WriterSetup{"Linux120x40", kLinux, {120, 40}}),
    [](const auto& p) { return std::string(p.param.name); });

// Every one of the 256 codes in every colour pair, shown as its own glyph (control codes as
// pictures, not acting), in both colour forms.
TEST(ScreenWriter, AllGlyphsInAllColours) {
  for (const TerminalCaps caps : {kTrueColour, kSixteen}) {
    Page page;
    for (int i = 0; i < 2000; ++i) {
      page.cells[static_cast<std::size_t>(2 * i)] = static_cast<std::uint8_t>(i % 256);
      // The colour moves on every third cell, so both runs of one colour and changes of colour
      // occur. Cell 300 gets code 44 and attribute 100. Staying below 128 keeps the blink bit
      // clear.
      page.cells[static_cast<std::size_t>(2 * i + 1)] = static_cast<std::uint8_t>((i / 3) % 128);
    }
    ScreenWriter writer(caps);
    TermModel model({80, 25});
    model.feed(writer.update(page.frame(), true, {80, 25}));
    EXPECT_EQ(differences(model, page.frame(), true, {80, 25}, caps), "")
        << "true colour " << caps.trueColour;
  }
}

TEST(ScreenWriter, SendsOnlyWhatChanged) {
  ScreenWriter writer(kTrueColour);
  TermModel model({80, 25});
  Page page;
  page.fill('.', 0x1F);
  // The first update draws the whole page. It leaves the writer with known contents and 0x1F as
  // the colour in use, which the exact byte strings below depend on.
  model.feed(writer.update(page.frame(), true, {80, 25}));

  EXPECT_EQ(writer.update(page.frame(), true, {80, 25}), "") << "nothing changed";

  page.set(12, 40, 'X', 0x1F);  // same colours as its neighbours
  std::string bytes = writer.update(page.frame(), true, {80, 25});
  // A move and the glyph, with no colour sequence because 0x1F is still in use. On 80x25 the page
  // starts at the corner, so page and terminal positions are equal.
  EXPECT_EQ(bytes, "\x1b[12;40HX");
  model.feed(bytes);

  // Two changes close together on a row: one move, the cell between them sent again.
  page.set(3, 10, 'A', 0x1F);
  page.set(3, 12, 'B', 0x1F);
  bytes = writer.update(page.frame(), true, {80, 25});
  // Sending the unchanged dot again costs one byte, less than a second cursor move would.
  EXPECT_EQ(bytes, "\x1b[3;10HA.B");
  model.feed(bytes);

  // A new colour is one SGR, reused by the next cell.
  page.set(5, 1, 'C', 0x4E);
  page.set(5, 2, 'D', 0x4E);
  bytes = writer.update(page.frame(), true, {80, 25});
  // Each colour sequence ends in m, and no cell on this page holds that letter, so the count is
  // the number of colour changes.
  EXPECT_EQ(countOf(bytes, "m"), 1u) << bytes;
  // A move to row 5 takes 6 bytes, a sequence with both colours as RGB about 31 and the glyphs 2,
  // which leaves no room for a second colour sequence.
  EXPECT_LE(bytes.size(), 40u);
  model.feed(bytes);
  EXPECT_EQ(differences(model, page.frame(), true, {80, 25}, kTrueColour), "");
}

TEST(ScreenWriter, BlinkingGlyphsDisappearInTheOffPhase) {
  ScreenWriter writer(kTrueColour);
  TermModel model({80, 25});
  Page page;
  page.set(1, 1, 'A', 0x80 | 0x1E);  // blinking yellow on blue
  page.set(1, 2, 'B', 0x1E);         // steady
  model.feed(writer.update(page.frame(), true, {80, 25}));
  const Rgb yellow = pcColourRgb(14);
  const Rgb blue = pcColourRgb(1);
  // Comparing red alone is enough to tell yellow from blue, which has no red.
  EXPECT_EQ(model.cell(0, 0).fg.rgb.red, yellow.r);

  const std::string off = writer.update(page.frame(), false, {80, 25});
  model.feed(off);
  const VTermScreenCell hidden = model.cell(0, 0);
  // The glyph is still there in the off phase, but drawn blue on blue, so it cannot be seen.
  EXPECT_EQ(hidden.chars[0], U'A');
  EXPECT_EQ((Rgb{hidden.fg.rgb.red, hidden.fg.rgb.green, hidden.fg.rgb.blue}), blue);
  EXPECT_EQ((Rgb{hidden.bg.rgb.red, hidden.bg.rgb.green, hidden.bg.rgb.blue}), blue);
  EXPECT_EQ(model.cell(0, 1).fg.rgb.red, yellow.r) << "a steady cell stays";
  // An absolute move ends in H and neither cell holds that letter, so one H means that one place
  // was drawn.
  EXPECT_EQ(countOf(off, "H"), 1u) << "only the blinking cell is sent";
  EXPECT_FALSE(model.cell(0, 0).attrs.blink) << "the terminal's own blink is not used";

  // The page has not changed since the first update, so the writer has to remember which phase it
  // last drew to bring the character back.
  model.feed(writer.update(page.frame(), true, {80, 25}));
  EXPECT_EQ(differences(model, page.frame(), true, {80, 25}, kTrueColour), "");
}

TEST(ScreenWriter, ColourForms) {
  Page page;
  // Attribute 0x16 is PC 6 on PC 1. In the 16-colour form those are indices 3 and 4, giving 33 and
  // 44. Light red, PC 12, is index 9, which is sent as 91.
  page.set(1, 1, 'a', 0x16);  // brown on blue
  page.set(1, 2, 'b', 0x4C);  // light red on red
  page.set(1, 3, 'c', 0x79);  // light blue on white
  {
    // Each block has its own writer, which has drawn nothing yet and therefore sends all three
    // cells.
    ScreenWriter writer(kSixteen);
    const std::string bytes = writer.update(page.frame(), true, {80, 25});
    EXPECT_NE(bytes.find("\x1b[33;44m" "a"), std::string::npos) << bytes;
    EXPECT_NE(bytes.find("\x1b[91;41m" "b"), std::string::npos) << bytes;
    EXPECT_NE(bytes.find("\x1b[94;47m" "c"), std::string::npos) << bytes;
    EXPECT_EQ(bytes.find("38;2"), std::string::npos);
  }
  {
    ScreenWriter writer(kTrueColour);
    const std::string bytes = writer.update(page.frame(), true, {80, 25});
    // The glyph directly after the sequence shows that both colours were set together, foreground
    // first, before the cell was drawn.
    EXPECT_NE(bytes.find("\x1b[38;2;170;85;0;48;2;0;0;170m" "a"), std::string::npos) << bytes;
    EXPECT_EQ(bytes.find("\x1b[33"), std::string::npos);
  }
}

TEST(ScreenWriter, BorderSurroundsTheCentredPage) {
  // Of the 5 spare rows 2 go above the page and 3 below; the 20 spare columns are split 10 and 10.
  const TerminalSize size{100, 30};
  ScreenWriter writer(kSixteen);
  TermModel model(size);
  Page page;
  // The border has no such character, so finding it in the output means that page cells were sent.
  page.fill('#', 0x07);
  page.border = 4;  // red
  model.feed(writer.update(page.frame(), true, size));
  EXPECT_EQ(differences(model, page.frame(), true, size, kSixteen), "");
  EXPECT_EQ(model.glyph(2, 10), U'#') << "page top-left at row 2, column 10";
  // The last page cell is at row 2 + 24 and column 10 + 79; the row after it is already border.
  EXPECT_EQ(model.glyph(26, 89), U'#') << "page bottom-right";
  EXPECT_EQ(model.glyph(27, 89), U' ');

  // A new border colour redraws the border and none of the page.
  page.border = 16 + 1;  // blue with the intensity flag: light blue
  const std::string bytes = writer.update(page.frame(), true, size);
  EXPECT_EQ(bytes.find('#'), std::string::npos);
  model.feed(bytes);
  EXPECT_EQ(differences(model, page.frame(), true, size, kSixteen), "");
  EXPECT_TRUE(sameColour(model.cell(0, 0).bg, 9, kSixteen));
}

TEST(ScreenWriter, SmallTerminalShowsNoticeUntilResized) {
  struct Case {
    TerminalSize size;
  };
  // Too small both ways, one column too narrow at full height, and very small. Either dimension
  // falling short is enough for the notice.
  for (const Case c : {Case{{70, 20}}, Case{{79, 25}}, Case{{24, 6}}}) {
    ScreenWriter writer(kTrueColour, "VIDPAD");
    TermModel model(c.size);
    Page page;
    // Any page cell drawn by mistake would add this character to the text collected below.
    page.fill('#', 0x1F);
    // The frame asks for a cursor, so finding it hidden later shows that the notice overrides the
    // frame.
    page.cursorShown = true;
    model.feed(writer.update(page.frame(), true, c.size));

    const std::string notice = writer.noticeText(c.size);
    EXPECT_NE(notice.find("(now " + std::to_string(c.size.columns) + "x" +
                          std::to_string(c.size.rows) + ")"),
              std::string::npos);
    std::string shown;  // the notice's rows, trimmed and joined
    int firstRow = -1;
    for (int row = 0; row < c.size.rows; ++row) {
      std::string line;
      for (char32_t ch : model.text(row)) line += static_cast<char>(ch);
      const auto from = line.find_first_not_of(' ');
      if (from == std::string::npos) continue;
      const auto to = line.find_last_not_of(' ');
      // Blank columns after the text. In 70 columns, text in columns 20 to 49 has 20 on the left
      // and 69 - 49 = 20 on the right.
      const auto right = static_cast<std::size_t>(c.size.columns) - 1 - to;
      // An odd number of spare columns leaves the margins one apart. The values are unsigned, so
      // the smaller is taken from the larger to avoid wrapping round.
      EXPECT_LE(from > right ? from - right : right - from, 1u) << "row " << row << " centred";
      if (firstRow < 0) firstRow = row;
      // One blank stands for each row break, so a notice wrapped between words joins back into its
      // original text.
      shown += (shown.empty() ? "" : " ") + line.substr(from, to - from + 1);
    }
    EXPECT_EQ(shown, notice) << c.size.columns << "x" << c.size.rows;
    // Zero would mean the notice starts on the top row, and -1 that no row had any text.
    EXPECT_GT(firstRow, 0) << "centred vertically";
    EXPECT_FALSE(model.cursorVisible());
    EXPECT_EQ(writer.update(page.frame(), true, c.size), "") << "shown once per size";

    const TerminalSize big{80, 25};
    // The model is resized before the update is fed, as the bytes are meant for a terminal that
    // already has the new size.
    model.resize(big);
    model.feed(writer.update(page.frame(), true, big));
    EXPECT_EQ(differences(model, page.frame(), true, big, kTrueColour), "");
  }
}

TEST(ScreenWriter, ResizeOrForgetRedrawsEverything) {
  ScreenWriter writer(kSixteen);
  Page page;
  page.fill('x', 0x02);
  // The output is dropped on purpose; the call only makes the writer take the page as drawn at
  // 80x25.
  writer.update(page.frame(), true, {80, 25});

  const TerminalSize larger{90, 27};
  // A blank model shows up every cell the writer leaves out because it was drawn before the
  // resize.
  TermModel fresh(larger);  // contents after a resize are not trusted
  fresh.feed(writer.update(page.frame(), true, larger));
  EXPECT_EQ(differences(fresh, page.frame(), true, larger, kSixteen), "");

  // Size and frame stay the same from here, so without this call the next update would be empty
  // and the blank model would stay blank.
  writer.forget();
  TermModel cleared(larger);
  cleared.feed(writer.update(page.frame(), true, larger));
  EXPECT_EQ(differences(cleared, page.frame(), true, larger, kSixteen), "");
}

TEST(ScreenWriter, CursorVisibilityPositionAndShape) {
  ScreenWriter writer(kTrueColour);
  const TerminalSize size{100, 30};
  TermModel model(size);
  Page page;
  page.cursorShown = true;
  page.cursorRow = 5;
  page.cursorCol = 10;
  model.feed(writer.update(page.frame(), true, size));
  EXPECT_TRUE(model.cursorVisible());
  // Page row 5 is terminal row 2 + 5 - 1 = 6 counting from 0; column 10 becomes 10 + 10 - 1 = 19.
  EXPECT_EQ(model.cursor().row, 2 + 4);
  EXPECT_EQ(model.cursor().col, 10 + 9);
  EXPECT_EQ(model.cursorShape(), VTERM_PROP_CURSORSHAPE_UNDERLINE);
  EXPECT_TRUE(model.cursorBlinks());

  page.shape = CursorShape::HalfBlock;
  // The last page column, which here still has ten border columns to its right.
  page.cursorCol = 80;
  model.feed(writer.update(page.frame(), true, size));
  EXPECT_EQ(model.cursorShape(), VTERM_PROP_CURSORSHAPE_BLOCK);
  EXPECT_EQ(model.cursor().col, 10 + 79);

  page.cursorShown = false;
  const std::string hide = writer.update(page.frame(), true, size);
  // Hiding needs neither a move nor a redraw, so this is the whole output.
  EXPECT_EQ(hide, "\x1b[?25l");
  model.feed(hide);
  EXPECT_FALSE(model.cursorVisible());

  // Drawing a cell moves the terminal's cursor; it is put back before it shows again.
  page.cursorShown = true;
  // Drawing this cell leaves the terminal's cursor just after it, far from row 5, column 80, which
  // the frame still asks for.
  page.set(1, 1, 'Z', 0x07);
  model.feed(writer.update(page.frame(), true, size));
  EXPECT_TRUE(model.cursorVisible());
  EXPECT_EQ(model.cursor().row, 2 + 4);
  EXPECT_EQ(model.cursor().col, 10 + 79);
}

// A cursor moved on is the fewest bytes: back a cell, along the row, up or down, from the row's
// start, the cells in between sent again, or the absolute move when nothing is shorter.
TEST(ScreenWriter, CursorMovesTakeTheShortestForm) {
  struct Case {
    int fromRow, fromCol, toRow, toCol;
    std::string bytes;
  };
  // Byte counts decide. Three dots beat the 4 bytes of a move by 3, but 20 dots lose to 5 bytes.
  // From column 70 to 2, a return and one step right take 4 bytes, against 5 for going back 68.
  // The last case takes 8 bytes as an absolute move and 10 as separate moves down and right.
  const Case cases[] = {
      {5, 10, 5, 9, "\b"},
      {5, 10, 5, 11, "."},  // the cell under the cursor, again, in the colours in use
      {5, 10, 5, 13, "..."},
      {5, 10, 5, 30, "\x1b[20C"},
      {5, 10, 5, 2, "\x1b[8D"},
      {5, 60, 5, 1, "\r"},
      {5, 70, 5, 2, "\r\x1b[C"},
      {5, 10, 4, 10, "\x1b[A"},
      {5, 10, 9, 10, "\x1b[4B"},
      {5, 10, 6, 9, "\x1b[B\b"},
      {5, 10, 20, 70, "\x1b[20;70H"},
  };
  for (const Case& c : cases) {
    // A new writer for each case, so the cursor's start and the colours in use come from the first
    // update alone.
    ScreenWriter writer(kTrueColour);
    // With no border the page begins at the terminal's first column, which is where a carriage
    // return lands.
    TermModel model({80, 25});
    Page page;
    page.fill('.', 0x1F);
    page.cursorShown = true;
    page.cursorRow = c.fromRow;
    page.cursorCol = c.fromCol;
    model.feed(writer.update(page.frame(), true, {80, 25}));
    page.cursorRow = c.toRow;
    page.cursorCol = c.toCol;
    const std::string bytes = writer.update(page.frame(), true, {80, 25});
    EXPECT_EQ(bytes, c.bytes) << c.fromRow << "," << c.fromCol << " to " << c.toRow << ","
                              << c.toCol;
    // The bytes are also played into the model, which checks that the short form really arrives
    // there and that cells sent again did not alter the page.
    model.feed(bytes);
    EXPECT_EQ(model.cursor().row, c.toRow - 1);
    EXPECT_EQ(model.cursor().col, c.toCol - 1);
    EXPECT_EQ(differences(model, page.frame(), true, {80, 25}, kTrueColour), "");
  }
}

TEST(ScreenWriter, LinuxConsoleCursorShapes) {
  ScreenWriter writer(kLinux);
  Page page;
  page.cursorShown = true;
  std::string bytes = writer.update(page.frame(), true, {80, 25});
  // The Linux console sets its cursor's size with its own sequence, 2 for the underline and 4 for
  // the half block, instead of the one ending in a blank and q.
  EXPECT_NE(bytes.find("\x1b[?2c"), std::string::npos);
  EXPECT_EQ(bytes.find(" q"), std::string::npos);
  page.shape = CursorShape::HalfBlock;
  bytes = writer.update(page.frame(), true, {80, 25});
  // Only the shape changed, so no move and no cell may come with it.
  EXPECT_EQ(bytes, "\x1b[?4c");
}

// The 16 palette slots as the palette sequences leave them: OSC 4's "4;slot;rgb:rr/gg/bb"
// pairs, or the Linux console's ESC ] P slot rrggbb.
std::array<Rgb, 16> paletteAfter(const std::string& set) {
  std::array<Rgb, 16> slots{};
  auto hex = [&](std::size_t at) {
    return static_cast<std::uint8_t>(std::stoi(set.substr(at, 2), nullptr, 16));
  };
  if (set.starts_with("\x1b]P")) {
    // An entry is 10 bytes: three of introduction, one hex digit for the slot and six for the
    // colour. ESC ]P3aa5500 sets slot 3 to 170, 85, 0. A shorter rest is ignored.
    for (std::size_t at = 0; at + 10 <= set.size(); at += 10) {
      const auto slot = static_cast<std::size_t>(std::stoi(set.substr(at + 3, 1), nullptr, 16));
      slots[slot] = {hex(at + 4), hex(at + 6), hex(at + 8)};
    }
    return slots;
  }
  // In "4;3;rgb:aa/55/00" this is the semicolon before the 3. The colour's parts start 5, 8 and 11
  // characters after the next semicolon, and 13 after it comes the separator before the next slot.
  std::size_t at = set.find(';');  // before each slot number
  for (;;) {
    const std::size_t colon = set.find(";rgb:", at);
    if (colon == std::string::npos) break;
    const auto slot = static_cast<std::size_t>(std::stoi(set.substr(at + 1, colon - at - 1)));
    slots[slot] = {hex(colon + 5), hex(colon + 8), hex(colon + 11)};
    at = colon + 13;
  }
  return slots;
}

// On the Linux console and on terminals that take OSC 4, the 16-colour forms with the PC's
// colours set into the palette show every colour pair exactly.
TEST(ScreenWriter, SixteenColourFormsShowThePcColoursThroughThePalette) {
  for (const TerminalCaps caps : {kLinux, kPalette}) {
    const std::array<Rgb, 16> palette = paletteAfter(pcPaletteChange(caps).set);
    Page page;
    for (int i = 0; i < 2000; ++i) {
      page.cells[static_cast<std::size_t>(2 * i)] = 'x';
      // Goes through all 128 steady colour pairs about 15 times. The cells hold a visible letter
      // because a blank would not need its foreground set.
      page.cells[static_cast<std::size_t>(2 * i + 1)] = static_cast<std::uint8_t>(i % 128);
    }
    ScreenWriter writer(caps);
    TermModel model({80, 25});
    model.feed(writer.update(page.frame(), true, {80, 25}));
    int wrong = 0;
    for (int i = 0; i < 2000; ++i) {
      const VTermScreenCell cell = model.cell(i / 80, i % 80);
      // The index can be read only from an indexed colour, so this must stop the test before the
      // palette lookups below.
      ASSERT_TRUE(VTERM_COLOR_IS_INDEXED(&cell.fg) && VTERM_COLOR_IS_INDEXED(&cell.bg));
      const int attr = i % 128;
      // Each comparison adds 0 or 1, so foreground and background count separately.
      wrong += palette[cell.fg.indexed.idx] != pcColourRgb(attr & 15);
      wrong += palette[cell.bg.indexed.idx] != pcColourRgb(attr >> 4);
    }
    EXPECT_EQ(wrong, 0) << "Linux console " << caps.linuxConsole;
    EXPECT_EQ(palette[3], (Rgb{170, 85, 0})) << "brown, where the writer draws PC 6";
  }
}

}  // namespace
}  // namespace platform

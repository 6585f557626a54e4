// The glyph picker and the cell inspector in the whole designer.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "console/screen_image_file.h"
#include "designer/recovery.h"
#include "apps/play_runner.h"
#include "tests/support/designer_fixture.h"

using testing_support::DesignerRig;
using testing_support::kStatusA;

namespace {

using Memory = std::array<std::uint8_t, console::kTextMemoryBytes>;

struct PickerRig {
  DesignerRig rig;
  PickerRig() {
    rig.dir.write("SCRNA.BLD", testing_support::markedScreenFile("TOP", "BOTTOM", 0x1E));
    rig.startEditing();
  }
  PickerRig& press(std::initializer_list<const char*> names) {
    for (const char* name : names) rig.platform.press(name);
    return *this;
  }
  PickerRig& call(std::function<void()> action) {
    rig.platform.call(std::move(action));
    return *this;
  }
  // The frame's row as text, as `vidpad --play` prints it.
  std::string frameRow(int row) const {
    const std::string text = vidpad::frameText(rig.platform.lastFrame());
    std::size_t at = 0;
    for (int r = 1; r < row; ++r) at = text.find('\n', at) + 1;
    return text.substr(at, text.find('\n', at) - at);
  }
};

// Whatever is done in the picker short of Enter, leaving it gives back every byte of text
// memory: the table was never in it.
TEST(GlyphPicker, LeavingGivesBackTheWholeTextMemory) {
  for (const char* leave : {"Esc", "M-g"}) {
    PickerRig p;
    Memory before{}, inside{}, after{};
    p.press({"Down", "Right", "Right"}).call([&] { before = p.rig.con.textMemory(); });
    p.press({"M-g", "Down", "PgDn", "Left", "2", "5", "F1", "F10", "Up", "Del", "M-d"});
    p.call([&] { inside = p.rig.con.textMemory(); }).press({leave});
    p.call([&] { after = p.rig.con.textMemory(); });
    p.rig.run();
    EXPECT_TRUE(inside == before) << leave;
    EXPECT_TRUE(after == before) << leave;
    EXPECT_EQ(p.rig.rowText(0, 25), kStatusA) << leave;
    EXPECT_EQ(p.rig.d.s.row(), 2);
    EXPECT_EQ(p.rig.d.s.col(), 3);
    EXPECT_EQ(p.rig.platform.tones().size(), 0u) << "F10 quit, or a trap ran";
    EXPECT_FALSE(p.rig.exitCode);
  }
}

// F1 in the picker opens no menu, and an arrow moves the picker's cursor, not the designer's.
TEST(GlyphPicker, TheKeyTrapsAreOffWhileItIsOpen) {
  PickerRig p;
  std::string pickerRow25, pageRow25;
  designer::Cursor inPicker{};
  p.press({"M-g", "F1", "Down", "Right"}).call([&] {
    p.rig.con.present();
    pickerRow25 = p.frameRow(25);
    pageRow25 = p.rig.rowText(0, 25);
    inPicker = {p.rig.d.s.row(), p.rig.d.s.col()};
  });
  // After leaving, the keys are the designer's again.
  p.press({"Esc", "Down", "F1"});
  p.rig.run();
  EXPECT_EQ(pickerRow25.substr(0, 14), "CODE  18 &H12 ");
  EXPECT_EQ(pageRow25, kStatusA);  // under the overlay, row 25 is the status line
  EXPECT_EQ(inPicker, (designer::Cursor{1, 1}));
  EXPECT_EQ(p.rig.d.s.row(), 2);
  EXPECT_EQ(p.rig.rowText(0, 25).substr(0, 14), "F1CLEAR SCREEN");
}

// Enter stores the code at the cursor in the drawing colours as it is, the cursor moves on, and
// the picker stays; the next time it opens on that code.
TEST(GlyphPicker, EnterTypesTheCodeAndThePickerOpensOnItNextTime) {
  PickerRig p;
  p.press({"C-PgDn", "Left"});  // (24,79): the second glyph goes into (24,80), which never scrolls
  p.press({"M-g", "Enter", "1", "2", "Enter", "Esc", "M-g"});
  p.rig.run();
  const int drawing = console::attributeFor(p.rig.d.s.drawFg, p.rig.d.s.drawBg);
  EXPECT_EQ(p.rig.charAt(0, 24, 79), 1);   // first opening: code 1
  EXPECT_EQ(p.rig.charAt(0, 24, 80), 12);  // a control code, stored, not acted on
  EXPECT_EQ(p.rig.attrAt(0, 24, 79), drawing);
  EXPECT_EQ(p.rig.attrAt(0, 24, 80), drawing);
  EXPECT_EQ(p.rig.rowText(0, 1), "TOP");  // no form feed cleared the page
  EXPECT_EQ(p.rig.d.s.row(), 24);
  EXPECT_EQ(p.rig.d.s.col(), 80);
  EXPECT_EQ(p.frameRow(25).substr(0, 14), "CODE  12 &H0C ");
}

// A hang-up while the picker is open keeps the page as it is under the table: what was typed
// from the picker, and nothing of the table.
TEST(GlyphPicker, AHangUpWhileOpenKeepsThePageUnderIt) {
  PickerRig p;
  std::vector<std::string> kept;
  p.press({"M-g", "Down", "Enter"}).call([&] { kept = designer::writeRecoveryFiles(p.rig.d).kept; });
  p.rig.run();
  ASSERT_EQ(kept, (std::vector<std::string>{"SCRNA.SAV"}));
  EXPECT_EQ(p.rig.dir.read("SCRNA.SAV"),
            console::encodeImage(p.rig.con.textMemory(), 0, console::kImageBytes));
  EXPECT_EQ(p.rig.charAt(0, 1, 1), 17);
  EXPECT_EQ(p.rig.rowText(0, 3), "");  // the table's top row is not in the page
}

// Alt-Q shows the cell under the cursor until the next key, which then does what it always
// does and brings the status line back.
TEST(CellInspector, ShowsTheCellUntilTheNextKey) {
  struct Case {
    const char* next;
    int row, col;
    const char* row1;
  } cases[] = {
      {"'x'", 1, 3, "TxP"},
      {"Down", 2, 2, "TOP"},
      {"M-=", 1, 2, "TOP"},  // Alt-= goes on polling without moving the cursor
  };
  for (const Case& c : cases) {
    PickerRig p;
    std::string shown;
    p.press({"Right", "M-q"}).call([&] { shown = p.rig.rowText(0, 25); }).press({c.next});
    p.rig.run();
    EXPECT_EQ(shown, "AT 1,2  CHR 79 &H4F O  ATTR 30 YELLOW ON BLUE  &HB800:2") << c.next;
    EXPECT_EQ(p.rig.rowText(0, 25), kStatusA) << c.next;
    EXPECT_EQ(p.rig.rowText(0, 1), c.row1) << c.next;
    EXPECT_EQ(p.rig.d.s.row(), c.row) << c.next;
    EXPECT_EQ(p.rig.d.s.col(), c.col) << c.next;
    EXPECT_TRUE(p.rig.platform.lastFrame().cursorShown) << c.next;
  }
}

}  // namespace

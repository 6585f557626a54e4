#include <gtest/gtest.h>

#include "console/screen_image_file.h"
#include "tests/support/designer_fixture.h"

using testing_support::DesignerRig;
using testing_support::kStatusA;

namespace {


// A slot file whose drawing is its letter repeated in a colour of its own.
std::vector<std::uint8_t> slotFile(char letter, int attr) {
  std::vector<std::uint8_t> file{253, 0, 184, 0, 0, 0, 15};
  for (int i = 0; i < 1920; ++i) {
    file.push_back(static_cast<std::uint8_t>(letter));
    file.push_back(static_cast<std::uint8_t>(attr));
  }
  file.push_back(26);
  file.resize(3968, 0);
  return file;
}

TEST(DesignerStartUp, TitleScreen) {
  DesignerRig rig;
  rig.run();  // stops at the title screen's wait for a key
  ASSERT_FALSE(rig.exitCode);
  EXPECT_EQ(rig.rowText(0, 25), "PRESS ANY KEY TO CONTINUE...");
  for (int col = 1; col <= 80; ++col) ASSERT_EQ(rig.attrAt(0, 25, col), 24 + 128 - 16) << col;
  EXPECT_EQ(rig.rowText(0, 20).substr(0, 18), std::string(18, ' '));
  EXPECT_EQ(rig.attrAt(0, 20, 19), 0x4E);
  EXPECT_EQ(rig.attrAt(0, 22, 7), 0x18);
  EXPECT_EQ(rig.attrAt(0, 23, 1), 0x18);
  EXPECT_EQ(rig.attrAt(0, 24, 79), 0x18);
  for (int row : {20, 22, 23, 24}) EXPECT_LE(rig.rowText(0, row).size(), 79u) << row;
  // Every cell outside the text lines is a blank: the picture is made of colours only.
  for (int row = 1; row <= 19; ++row) EXPECT_EQ(rig.rowText(0, row), "") << row;
  EXPECT_EQ(rig.con.activePage(), 0);
}

TEST(DesignerStartUp, LoadsTheFourSlotsAndShowsSlotA) {
  DesignerRig rig;
  rig.dir.write("SCRNA.BLD", slotFile('a', 0x1E));
  rig.dir.write("scrnc.bld", slotFile('c', 0x2F));  // any case is found
  rig.con.setColours(7, 0, 5);
  rig.platform.press("F1");              // ends the title wait like any key
  rig.platform.press("F1").press("F1");  // continue after the prompts for B and D
  rig.run();
  EXPECT_EQ(rig.platform.tones().size(), 2u);  // one beep for each prompt
  EXPECT_EQ(rig.rowText(0, 1), std::string(80, 'a'));
  EXPECT_EQ(rig.attrAt(0, 24, 80), 0x1E);
  EXPECT_EQ(rig.rowText(2, 24), std::string(80, 'c'));
  EXPECT_EQ(rig.rowText(1, 1), "");      // no file: the cleared page
  EXPECT_EQ(rig.attrAt(1, 1, 1), 0x0F);  // in white on black
  EXPECT_EQ(rig.charAt(1, 25, 1), 0);
  EXPECT_EQ(rig.rowText(0, 25), kStatusA);
  EXPECT_EQ(rig.attrAt(0, 25, 80), 15);
  EXPECT_EQ(rig.con.visiblePage(), 0);
  EXPECT_EQ(rig.platform.lastFrame().borderColour, 0);
  EXPECT_EQ(rig.platform.lastFrame().cursorRow, 1);
  EXPECT_EQ(rig.platform.lastFrame().cursorCol, 1);
  EXPECT_TRUE(rig.platform.lastFrame().cursorShown);
  EXPECT_EQ(rig.d.s.currentSlot, 0);
  EXPECT_EQ(rig.d.s.savedLetter, "D");
  // The F1 pressed at the title screen reached nothing: the status line is still slot A's.
  EXPECT_EQ(rig.keys.typeAheadSize(), 0u);
}

TEST(DesignerStartUp, BadSlotFileStopsOnlyItsOwnLoad) {
  DesignerRig rig;
  rig.dir.write("SCRNA.BLD", {1, 2, 3});
  auto shortB = slotFile('b', 0x30);
  shortB.resize(1007);  // 1000 image bytes: 500 cells
  rig.dir.write("SCRNB.BLD", shortB);
  rig.dir.write("SCRND.BLD", slotFile('d', 0x4F));
  rig.startEditing();                    // writes slot C's file, the only one missing
  rig.platform.press("F1").press("F1");  // continue after the prompts for A and B
  rig.run();
  EXPECT_EQ(rig.rowText(0, 25).substr(0, 16), "CURRENT SCREEN=A");
  EXPECT_EQ(rig.rowText(0, 1), "");
  EXPECT_EQ(rig.rowText(1, 6).substr(0, 20), std::string(20, 'b'));
  EXPECT_EQ(rig.charAt(1, 7, 21), 32);
  EXPECT_EQ(rig.rowText(3, 12), std::string(80, 'd'));
  EXPECT_EQ(rig.d.s.slotLetter, (std::array<std::string, 4>{"A", "B", "C", "D"}));
}

}  // namespace

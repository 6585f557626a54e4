#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "console/screen_image_file.h"
#include "designer/menus/help_viewer.h"
#include "designer/menus/menu_frame.h"
#include "tests/support/designer_fixture.h"

using platform::FileStep;
using testing_support::DesignerRig;
using testing_support::kStatusA;
using testing_support::kStatusNotes;
using testing_support::markedScreenFile;

namespace {


TEST(HelpViewer, WhereEachAnswerLeads) {
  using designer::helpPageAfter;
  constexpr int kRefused = designer::kAnswerRefused;
  constexpr int kLeave = designer::kLeaveHelp;
  struct Case {
    int page;
    double answer;
    int next;
  };
  const Case cases[] = {
      {1, 0, kLeave},    {1, 1, 2},         {1, 2, kRefused},   {1, 3, kRefused},
      {2, 0, kLeave},    {2, 1, 3},         {2, 2, 1},          {2, 3, kRefused},
      {3, 0, kLeave},    {3, 1, 2},         {3, 2, kRefused},   {3, 9, kRefused},
      {1, 12, kRefused}, {2, -1, kRefused}, {2, 0.5, kRefused}, {3, 1.5, kRefused},
  };
  for (const Case& c : cases)
    EXPECT_EQ(helpPageAfter(c.page, c.answer), c.next) << c.page << " " << c.answer;
}

// A folder with a drawing in slot A, notes, and three help pages told apart by their rows 1 and
// 24; the opening of every file is logged with what row 25 said then.
struct HelpRig {
  HelpRig() {
    rig.dir.write("SCRNA.BLD", markedScreenFile("DRAWING TOP", "DRAWING BOTTOM"));
    rig.dir.write("SCRNOTES.BLD", markedScreenFile("NOTES TOP", "NOTES BOTTOM", 0x70));
    for (char n : {'1', '2', '3'})
      rig.dir.write(std::string("SCRNHLP") + n + ".BLD",
                    markedScreenFile(std::string("HELP ") + n, "", 0x1E));
    rig.startEditing();
    rig.platform.fileStore().faultHook = [this](FileStep step, const std::string& name) {
      // The title screen looks for recovery files: not the file work under test.
      if (step == FileStep::Open && name != missing && !name.ends_with(".SAV"))
        log.push_back(name + ": " + rig.rowText(0, 25));
      return 0;
    };
  }
  // Makes a help page missing as the viewer comes to it.
  void without(const std::string& name) {
    missing = name;
    rig.platform.fileStore().faultHook = [this](FileStep step, const std::string& file) {
      if (step == FileStep::Open && file == missing) std::filesystem::remove(rig.dir.file(file));
      if (step == FileStep::Open) log.push_back(file + ": " + rig.rowText(0, 25));
      return 0;
    };
  }
  HelpRig& keys(std::initializer_list<const char*> names) {
    for (const char* name : names) rig.platform.press(name);
    return *this;
  }
  std::size_t opened(const std::string& name) const {
    return static_cast<std::size_t>(std::count_if(log.begin(), log.end(), [&](const auto& entry) {
      return entry.rfind(name + ":", 0) == 0;
    }));
  }
  DesignerRig rig;
  std::vector<std::string> log;
  std::string missing;
};

struct NavigationCase {
  const char* keys;  // as a key script
  int page;  // shown at the end
  std::size_t beeps;
  std::size_t loadsOfThatPage;
};

TEST(HelpViewer, PagesBarsAndRefusals) {
  const NavigationCase cases[] = {
      {"F5", 1, 0, 1},
      {"F5 F1", 2, 0, 1},
      {"F5 F1 F1", 3, 0, 1},
      {"F5 F1 F1 F1", 2, 0, 2},  // page 3, F1: back to page 2, loaded again
      {"F5 F1 F2", 1, 0, 2},     // page 2, F2: page 1 again
      {"F5 F2", 1, 2, 1},        // refused: the bar is not drawn nor the page loaded
      {"F5 F9 F3", 1, 4, 1},
      {"F5 F1 F3", 2, 2, 1},
      {"F5 F1 F1 F2", 3, 2, 1},
      {R"(F5 "12")", 1, 2, 1},
  };
  for (const NavigationCase& c : cases) {
    HelpRig help;
    help.rig.script(c.keys);
    help.rig.run();
    const std::string name = "SCRNHLP" + std::to_string(c.page) + ".BLD";
    SCOPED_TRACE(c.keys);
    EXPECT_EQ(help.rig.rowText(0, 1), "HELP " + std::to_string(c.page));
    EXPECT_EQ(help.rig.cells(0, 25, 1, 79), designer::padded(designer::helpBar(c.page)));
    EXPECT_EQ(help.rig.attrRuns(0, 25, 1, 79), "14x79");
    EXPECT_EQ(help.rig.platform.tones().size(), c.beeps);
    EXPECT_EQ(help.opened(name), c.loadsOfThatPage);
    EXPECT_EQ(help.log.back(), name + ": LOADING " + name + "...");
    EXPECT_EQ(help.log[4], "SCRNTMP2.BLD: SAVING SCREEN TO TEMPORARY FILE...");
    EXPECT_FALSE(help.rig.platform.lastFrame().cursorShown);
  }
}

TEST(HelpViewer, LeavingBringsTheDrawingBack) {
  HelpRig help;
  help.rig.platform.type("abc");
  help.keys({"F5", "F1", "F1", "F10"});
  help.rig.platform.type("d");
  help.rig.run();
  EXPECT_EQ(help.log.back(), "SCRNTMP2.BLD: LOADING PREVIOUS SCREEN...");
  EXPECT_EQ(help.rig.rowText(0, 1), "abcdING TOP");
  EXPECT_EQ(help.rig.rowText(0, 24), "DRAWING BOTTOM");
  EXPECT_EQ(help.rig.rowText(0, 25), kStatusA);
  EXPECT_EQ(help.rig.d.s.slotLetter[0], "A");
  EXPECT_EQ(help.rig.d.failurePlace, designer::FailurePlace{});
  EXPECT_TRUE(help.rig.platform.tones().empty());
}

TEST(HelpViewer, OnTheNotesPadTheNotesComeBack) {
  HelpRig help;
  help.keys({"F3", "F3", "F5", "F1", "F10"});
  help.rig.run();
  EXPECT_EQ(help.rig.rowText(0, 1), "NOTES TOP");
  EXPECT_EQ(help.rig.rowText(0, 25), kStatusNotes);
  EXPECT_EQ(help.rig.d.s.notesPageOffset, 0);
}

TEST(HelpViewer, MissingFirstPageLeavesTheSlotAsItWas) {
  HelpRig help;
  help.without("SCRNHLP1.BLD");
  help.keys({"F5", "F1"});
  help.rig.run();
  EXPECT_EQ(help.rig.rowText(0, 1), "DRAWING TOP");
  EXPECT_EQ(help.rig.rowText(0, 25), kStatusA);
  EXPECT_EQ(help.rig.platform.tones().size(), 1u);
  EXPECT_TRUE(help.rig.dir.exists("SCRNTMP2.BLD"));
}

TEST(HelpViewer, QuitAfterAMissingPageSavesTheNotesNotTheHelp) {
  // The pad on the slot, help page 1 shown over the notes, page 2 missing, quit at the prompt:
  // the notes come back from the temporary file before quitting saves them.
  HelpRig help;
  help.without("SCRNHLP2.BLD");
  help.keys({"F3", "F3", "F5", "F1", "F10"});
  help.rig.run();
  ASSERT_EQ(help.rig.exitCode, 0);
  DesignerRig check;
  check.dir.write("X.BLD", help.rig.dir.read("SCRNOTES.BLD"));
  console::loadImage(check.con, "X.BLD", 0);
  EXPECT_EQ(check.rowText(0, 1), "NOTES TOP");
  EXPECT_EQ(help.opened("SCRNTMP2.BLD"), 2u);

  // With the pad closed there is nothing to save: quitting does not load the slot back.
  HelpRig closed;
  closed.without("SCRNHLP2.BLD");
  closed.keys({"F5", "F1", "F10"});
  closed.rig.run();
  ASSERT_EQ(closed.rig.exitCode, 0);
  EXPECT_EQ(closed.opened("SCRNTMP2.BLD"), 1u);
}

// The help pages that come with the program load as help pages: 3840 bytes each, rows 1 to 24.
TEST(HelpViewer, TheCommittedHelpPages) {
  const std::filesystem::path screens = std::filesystem::path(TEST_DATA_DIR) / "../../screens";
  DesignerRig rig;
  for (char n : {'1', '2', '3'}) {
    const std::string name = std::string("SCRNHLP") + n + ".BLD";
    std::filesystem::copy_file(screens / name, rig.dir.file(name));
    const auto bytes = rig.dir.read(name);
    const console::DecodedImage image = console::decodeImage(bytes);
    EXPECT_FALSE(image.error) << name;
    EXPECT_EQ(image.bytes.size(), 3840u) << name;
  }
  rig.startEditing();
  rig.platform.press("F5").press("F1").press("F1");
  rig.run();
  EXPECT_EQ(rig.cells(0, 25, 1, 79), designer::padded(designer::helpBar(3)));
  EXPECT_NE(rig.rowText(0, 1), "");
}

}  // namespace

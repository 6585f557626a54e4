#include <gtest/gtest.h>

#include <memory>

#include "console/basic_error.h"
#include "console/program_end.h"
#include "console/screen_image_file.h"
#include "tests/support/designer_fixture.h"

using designer::Designer;
using designer::Entry;
using designer::Resume;
using platform::FileStep;
using platform::HeadlessPlatform;
using testing_support::DesignerRig;
using testing_support::kStatusA;
using testing_support::kStatusNotes;
using testing_support::markedScreenFile;

namespace {


// The bar of slot A with the notes pad closed, and its colours: keys blinking light red (140),
// items yellow, "F10" blinking bright white (143), " ABORT" bright white.
const std::string kBarA =
    "F1SAVE TO SCRNA.BLD     F2LOAD FROM SCRNA.BLD     F3LOAD NOTEPAD      F10 ABORT";
const std::string kBarAttrs = "140x2 14x22 140x2 14x24 140x2 14x18 143x3 15x6";

// What row 25 of the page shown said as each file was opened, as "NAME: text".
std::shared_ptr<std::vector<std::string>> logFileOpens(DesignerRig& rig) {
  auto log = std::make_shared<std::vector<std::string>>();
  rig.platform.fileStore().faultHook = [&rig, log](FileStep step, const std::string& name) {
    // The title screen looks for recovery files: not the file work under test.
    if (step == FileStep::Open && !name.ends_with(".SAV"))
      log->push_back(name + ": " + rig.rowText(rig.con.visiblePage(), 25));
    return 0;
  };
  return log;
}

// The page of a screen file, as loading it into page 0 of a fresh console shows it.
std::string rowOfFile(const std::vector<std::uint8_t>& file, int row) {
  DesignerRig check;
  check.dir.write("X.BLD", file);
  console::loadImage(check.con, "X.BLD", 0);
  return check.rowText(0, row);
}

TEST(FileMenu, BarAndAbort) {
  DesignerRig rig;
  rig.startEditing();
  rig.platform.type("ab").press("F3");
  rig.run();  // waits at the bar
  EXPECT_EQ(rig.cells(0, 25, 1, 79), kBarA);
  EXPECT_EQ(rig.attrRuns(0, 25, 1, 79), kBarAttrs);
  EXPECT_FALSE(rig.platform.lastFrame().cursorShown);

  DesignerRig aborted;
  aborted.startEditing();
  auto log = logFileOpens(aborted);
  aborted.platform.type("ab").press("F3").press("F10").type("c");
  aborted.run();
  EXPECT_EQ(aborted.rowText(0, 25), kStatusA);
  EXPECT_EQ(aborted.rowText(0, 1), "abc");
  EXPECT_EQ(log->size(), 4u);  // the four start-up loads only
  EXPECT_TRUE(aborted.platform.tones().empty());
}

TEST(FileMenu, SaveWritesTheSlotsFile) {
  DesignerRig rig;
  rig.startEditing();
  auto log = logFileOpens(rig);
  // Refused answers first: F5, 4, 12 give two beeps each and the bar again.
  rig.platform.type("Hi").press("F3").press("F5").type("4").press("Enter").type("12");
  rig.platform.press("F1").type("lost", HeadlessPlatform::When::Now).type("!");
  rig.run();
  EXPECT_EQ(rig.platform.tones().size(), 6u);
  ASSERT_EQ(log->size(), 5u);
  EXPECT_EQ((*log)[4], "SCRNA.BLD: SAVING   SCRNA.BLD ....");
  const auto file = rig.dir.read("SCRNA.BLD");
  ASSERT_EQ(file.size(), 3968u);
  EXPECT_EQ(std::vector<std::uint8_t>(file.begin(), file.begin() + 7),
            (std::vector<std::uint8_t>{253, 0, 184, 0, 0, 0, 15}));
  EXPECT_EQ(file[3847], 26);
  // The page as saved: "Hi", before the "!" typed afterwards.
  auto page = rig.con.textMemory();
  page[4] = ' ';
  page[5] = 0x0F;
  EXPECT_EQ(file, console::encodeImage(page, 0, 3840));
  // Keys typed while the menu worked are gone; editing goes on where it was.
  EXPECT_EQ(rig.rowText(0, 1), "Hi!");
  EXPECT_EQ(rig.rowText(0, 25), kStatusA);
  EXPECT_EQ(rig.d.s.savedLetter, "A");
}

TEST(FileMenu, LoadPutsTheFileBackAndKeepsTheCursor) {
  DesignerRig rig;
  rig.startEditing();
  rig.dir.write("SCRNA.BLD", markedScreenFile("ON DISK", "LAST ROW", 0x2E));
  // Start-up has loaded the marked file already; what is typed over it goes on a reload.
  auto log = logFileOpens(rig);
  rig.platform.type("typed").press("F3").press("F2");
  rig.run();
  EXPECT_EQ(log->back(), "SCRNA.BLD: LOADING   SCRNA.BLD ....");
  EXPECT_EQ(rig.rowText(0, 1), "ON DISK");
  EXPECT_EQ(rig.rowText(0, 24), "LAST ROW");
  EXPECT_EQ(rig.attrAt(0, 1, 1), 0x2E);
  EXPECT_EQ(rig.d.s.col(), 6);
  EXPECT_EQ(rig.platform.lastFrame().cursorCol, 6);
  EXPECT_EQ(rig.rowText(0, 25), kStatusA);
}

TEST(FileMenu, NotesPadOpensOverTheSlotAndClosesAgain) {
  DesignerRig rig;
  rig.dir.write("SCRNA.BLD", markedScreenFile("DRAWING", "DRAWING END"));
  rig.dir.write("SCRNOTES.BLD", markedScreenFile("NOTES", "NOTES END", 0x70));
  rig.startEditing();
  auto log = logFileOpens(rig);
  rig.platform.press("F3").press("F3");  // open
  rig.run();
  EXPECT_EQ(rig.rowText(0, 1), "NOTES");
  EXPECT_EQ(rig.rowText(0, 25), kStatusNotes);
  EXPECT_EQ(rig.d.s.notesPageOffset, 0);
  EXPECT_EQ(rig.d.s.letter(), "A");
  EXPECT_EQ(*log, (std::vector<std::string>{
                      "SCRNA.BLD: ",
                      "SCRNB.BLD: ",
                      "SCRNC.BLD: ",
                      "SCRND.BLD: ",
                      "SCRNTMP1.BLD: SAVING SCREEN TO TEMPORARY FILE...",
                      "SCRNOTES.BLD: LOADING NOTES...",
                  }));
  EXPECT_EQ(rowOfFile(rig.dir.read("SCRNTMP1.BLD"), 1), "DRAWING");

  DesignerRig closing;
  closing.dir.write("SCRNA.BLD", markedScreenFile("DRAWING", "DRAWING END"));
  closing.dir.write("SCRNOTES.BLD", markedScreenFile("NOTES", "NOTES END", 0x70));
  closing.startEditing();
  auto closeLog = logFileOpens(closing);
  closing.platform.press("F3").press("F3").type("My ").press("F3");  // close: the bar follows
  closing.run();
  EXPECT_EQ(closing.rowText(0, 1), "DRAWING");
  EXPECT_EQ(closing.rowText(0, 24), "DRAWING END");
  EXPECT_EQ(closing.cells(0, 25, 1, 79), kBarA);  // all three choices again
  EXPECT_EQ(closing.d.s.notesPageOffset, designer::kNotesClosed);
  ASSERT_EQ(closeLog->size(), 8u);
  EXPECT_EQ((*closeLog)[6], "SCRNOTES.BLD: SAVING NOTES...");
  EXPECT_EQ((*closeLog)[7], "SCRNTMP1.BLD: LOADING PREVIOUS SCREEN...");
  EXPECT_EQ(rowOfFile(closing.dir.read("SCRNOTES.BLD"), 1), "My ES");

  DesignerRig aborted;  // F10 at the bar after closing: the pad stays closed
  aborted.dir.write("SCRNOTES.BLD", markedScreenFile("NOTES", "NOTES END", 0x70));
  aborted.startEditing();
  aborted.platform.press("F3").press("F3").press("F3").press("F10");
  aborted.run();
  EXPECT_EQ(aborted.rowText(0, 25), kStatusA);
  EXPECT_EQ(aborted.d.s.notesPageOffset, designer::kNotesClosed);
}

// The designer as start-up leaves it, then on another slot, for the cases that need slots the
// tests here cannot switch to by keys.
void onSlot(DesignerRig& rig, int slot) {
  for (int n = 1; n <= 10; ++n) rig.keys.defineSoftKey(n, " " + std::to_string(n % 10));
  rig.d.s.currentSlot = slot;
  rig.con.selectPages(slot, slot);
}

// Runs one handler as the trampoline does: a failure goes to the error handler. Gives the place
// it continues at.
Resume runHandler(DesignerRig& rig, void (*handler)(Designer&)) {
  try {
    handler(rig.d);
  } catch (const Resume& resume) {
    return resume;
  } catch (const console::BasicError& error) {
    const designer::FailurePlace place = rig.d.failurePlace;
    rig.d.failurePlace = {};
    try {
      designer::recoverFromError(rig.d, error.code(), place);
    } catch (const Resume& resume) {
      return resume;
    }
  }
  ADD_FAILURE() << "the handler returned";
  return {};
}

TEST(FileMenu, PadOpenOnAnotherSlotTakesTheNotesItemOffTheBar) {
  DesignerRig rig;
  onSlot(rig, 1);
  rig.d.s.notesPageOffset = 0;
  rig.platform.press("F3");  // not on the bar: refused
  EXPECT_THROW(runHandler(rig, designer::fileMenu), platform::ScriptEnded);
  EXPECT_EQ(rig.cells(1, 25, 1, 79),
            "F1SAVE TO SCRNB.BLD     F2LOAD FROM SCRNB.BLD                         F10 ABORT");
  EXPECT_EQ(rig.attrRuns(1, 25, 1, 79), "140x2 14x22 140x2 14x24 140x20 143x3 15x6");
  EXPECT_EQ(rig.platform.tones().size(), 2u);

  DesignerRig saving;
  onSlot(saving, 1);
  saving.d.s.notesPageOffset = 0;
  saving.con.pokeText(4096, 'B');
  saving.platform.press("F3").press("F1");
  EXPECT_EQ(runHandler(saving, designer::fileMenu), Resume{Entry::RestartEditing});
  EXPECT_EQ(rowOfFile(saving.dir.read("SCRNB.BLD"), 1), "B");
  EXPECT_EQ(saving.dir.read("SCRNB.BLD")[4], 16);  // the offset word of page 1
  EXPECT_EQ(saving.d.s.notesPageOffset, 0);        // the pad stays on its slot
}

TEST(FileMenu, LoadOfAMissingSlotFileLeavesThePage) {
  DesignerRig rig;
  onSlot(rig, 2);
  rig.con.pokeText(8192, 'C');
  rig.platform.press("F2");
  EXPECT_THROW(runHandler(rig, designer::fileMenu), platform::ScriptEnded);  // at the prompt
  EXPECT_EQ(rig.cells(2, 25, 1, 38), "SCRNC.BLD NOT FOUND ON DEFAULT DRIVE  ");
  EXPECT_EQ(rig.platform.tones().size(), 1u);

  DesignerRig answered;
  onSlot(answered, 2);
  answered.con.pokeText(8192, 'C');
  answered.platform.press("F2").press("F1").press("F1");
  EXPECT_EQ(runHandler(answered, designer::fileMenu), Resume{Entry::RestartEditing});
  EXPECT_EQ(answered.rowText(2, 1), "C");
  EXPECT_EQ(answered.d.s.letter(), "C");
}

TEST(FileMenu, QuitSavesTheNotesFromTheirOwnPage) {
  DesignerRig rig;
  onSlot(rig, 2);
  rig.d.s.notesPageOffset = 0;  // the pad on slot A, slot C current
  rig.con.pokeText(0, 'N');
  rig.con.pokeText(8192, 'C');
  auto log = logFileOpens(rig);
  EXPECT_THROW(designer::quitProgram(rig.d), console::ProgramEnd);
  ASSERT_EQ(log->size(), 1u);
  EXPECT_EQ((*log)[0], "SCRNOTES.BLD: SAVING NOTES...");
  EXPECT_EQ(rowOfFile(rig.dir.read("SCRNOTES.BLD"), 1), "N");
  EXPECT_EQ(rig.rowText(2, 1), "");  // slot C's page cleared in white on blue
  EXPECT_EQ(rig.attrAt(2, 1, 1), 0x1F);
  EXPECT_EQ(rig.attrAt(2, 25, 80), 0x1F);
  EXPECT_EQ(rig.charAt(0, 1, 1), 'N');

  // With the pad closed no screen file is written: an unchanged slot leaves the folder as it
  // was, a changed one is kept beside its file.
  for (const bool typed : {false, true}) {
    DesignerRig closed;
    closed.startEditing();
    auto names = closed.dir.names();
    if (typed) closed.platform.type("unsaved");
    closed.platform.press("F10");
    closed.run();
    EXPECT_EQ(closed.exitCode, 0);
    if (typed) names.insert(names.begin() + 1, "SCRNA.SAV");
    EXPECT_EQ(closed.dir.names(), names);
  }
}

}  // namespace

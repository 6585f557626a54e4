#include "designer/recovery.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "console/screen_image_file.h"
#include "platform/files/posix_file_store.h"
#include "tests/support/designer_fixture.h"

using designer::RecoveryWrite;
using testing_support::DesignerRig;
using testing_support::TempDir;

namespace {

// The recovery files in a folder (the test rig writes the slot files start-up asks for).
std::vector<std::string> recoveryNames(const testing_support::TempDir& dir) {
  std::vector<std::string> out;
  for (const std::string& name : dir.names())
    if (name.ends_with(".SAV")) out.push_back(name);
  return out;
}

// --- Which files a hang-up writes: page digests and load/save records by name. Digests are
// small numbers standing for page contents; 0 is the page start-up leaves.

struct Note {
  int page;
  std::string_view name;
  bool saved;
  std::uint64_t digest;
};

struct PlanCase {
  std::string_view what;
  std::vector<Note> history;  // in order
  std::array<std::uint64_t, 4> now;
  int notesPage;
  std::vector<RecoveryWrite> expected;
};

class RecoveryPlan : public testing::TestWithParam<PlanCase> {};

TEST_P(RecoveryPlan, WritesWhatChangedSinceItsOwnFile) {
  const PlanCase& c = GetParam();
  console::ImageFileLog log;
  for (const Note& n : c.history) log.note(n.page, n.name, n.saved, n.digest);
  const auto plan = designer::planRecovery({log, c.now, c.notesPage, 0});
  EXPECT_EQ(plan, c.expected) << c.what;
}

const PlanCase kPlanCases[] = {
    // what; loads and saves in order; page digests now; notes page; files written
    {"fresh folder, nothing typed", {}, {0, 0, 0, 0}, -1, {}},
    {"typed on A and B, no slot files",
     {},
     {1, 2, 0, 0},
     -1,
     {{"SCRNA.SAV", 0, {}, 1}, {"SCRNB.SAV", 1, {}, 2}}},
    {"loaded and untouched",
     {{0, "SCRNA.BLD", false, 5}, {3, "SCRND.BLD", false, 6}},
     {5, 0, 0, 6},
     -1,
     {}},
    {"loaded, then changed",
     {{2, "SCRNC.BLD", false, 5}},
     {0, 0, 7, 0},
     -1,
     {{"SCRNC.SAV", 2, {}, 7}}},
    {"changed, then saved",
     {{0, "SCRNA.BLD", false, 5}, {0, "SCRNA.BLD", true, 8}},
     {8, 0, 0, 0},
     -1,
     {}},
    {"changed back to what was loaded", {{1, "SCRNB.BLD", false, 5}}, {0, 5, 0, 0}, -1, {}},
    {"saved to a temporary file only",
     {{0, "SCRNTMP1.BLD", true, 3}},
     {3, 0, 0, 0},
     -1,
     {{"SCRNA.SAV", 0, {}, 3}}},
    {"notes open, neither changed",
     {{1, "SCRNB.BLD", false, 5}, {1, "SCRNTMP1.BLD", true, 5}, {1, "SCRNOTES.BLD", false, 9}},
     {0, 9, 0, 0},
     1,
     {}},
    {"notes changed, drawing under them changed before they opened",
     {{1, "SCRNB.BLD", false, 5}, {1, "SCRNTMP1.BLD", true, 6}, {1, "SCRNOTES.BLD", false, 9}},
     {0, 10, 0, 0},
     1,
     {{"SCRNB.SAV", 1, "SCRNTMP1.BLD", 6}, {"SCRNOTES.SAV", 1, {}, 10}}},
    {"notes closed again: the drawing is back on its page",
     {{0, "SCRNTMP1.BLD", true, 4},
      {0, "SCRNOTES.BLD", false, 9},
      {0, "SCRNOTES.BLD", true, 11},
      {0, "SCRNTMP1.BLD", false, 4}},
     {4, 0, 0, 0},
     -1,
     {{"SCRNA.SAV", 0, {}, 4}}},
    {"help shown over a changed drawing",
     {{2, "SCRNC.BLD", false, 5},
      {2, "SCRNTMP2.BLD", true, 7},
      {2, "SCRNHLP1.BLD", false, 20},
      {2, "SCRNHLP2.BLD", false, 21}},
     {0, 0, 21, 0},
     -1,
     {{"SCRNC.SAV", 2, "SCRNTMP2.BLD", 7}}},
    {"help shown over an unchanged drawing",
     {{2, "SCRNC.BLD", false, 5}, {2, "SCRNTMP2.BLD", true, 5}, {2, "SCRNHLP1.BLD", false, 20}},
     {0, 0, 20, 0},
     -1,
     {}},
    {"help over the notes pad",
     {{3, "SCRNTMP1.BLD", true, 0},
      {3, "SCRNOTES.BLD", false, 9},
      {3, "SCRNTMP2.BLD", true, 12},
      {3, "SCRNHLP1.BLD", false, 20}},
     {0, 0, 0, 20},
     3,
     {{"SCRNOTES.SAV", 3, "SCRNTMP2.BLD", 12}}},
    {"help closed again, the drawing changed since",
     {{0, "SCRNTMP2.BLD", true, 0}, {0, "SCRNHLP1.BLD", false, 20}, {0, "SCRNTMP2.BLD", false, 0}},
     {13, 0, 0, 0},
     -1,
     {{"SCRNA.SAV", 0, {}, 13}}},
};

INSTANTIATE_TEST_SUITE_P(Cases, RecoveryPlan, testing::ValuesIn(kPlanCases));

// --- The whole designer, headless: keys typed on slots, then the hang-up's writes.

std::vector<std::uint8_t> imageOfPage(const DesignerRig& rig, int page) {
  return console::encodeImage(rig.con.textMemory(), page * console::kPageStride,
                              console::kImageBytes);
}

TEST(Recovery, TypedSlotsAreWrittenByteForByteAndOthersNot) {
  DesignerRig rig;
  rig.startEditing();
  rig.platform.type("hello A");
  rig.platform.press("F1");
  rig.platform.press("F2");  // slot B
  rig.platform.type("and B");
  rig.run();
  ASSERT_EQ(rig.d.s.currentSlot, 1);
  ASSERT_EQ(rig.rowText(0, 1), "hello A");
  ASSERT_EQ(rig.rowText(1, 1), "and B");

  EXPECT_EQ(designer::writeRecoveryFiles(rig.d).kept,
            (std::vector<std::string>{"SCRNA.SAV", "SCRNB.SAV"}));
  EXPECT_EQ(rig.dir.read("SCRNA.SAV"), imageOfPage(rig, 0));
  EXPECT_EQ(rig.dir.read("SCRNB.SAV"), imageOfPage(rig, 1));
  EXPECT_EQ(recoveryNames(rig.dir), (std::vector<std::string>{"SCRNA.SAV", "SCRNB.SAV"}));
  // Loading one back gives the typed page.
  const auto sav = rig.dir.read("SCRNB.SAV");
  EXPECT_EQ(sav[3] | sav[4] << 8, 4096);  // it says the page it is from
}

TEST(Recovery, NothingWhenNothingChangedSinceTheLoads) {
  DesignerRig rig;
  std::vector<std::uint8_t> drawing(console::kTextMemoryBytes, 0);
  for (int i = 0; i < console::kImageBytes; i += 2) {
    drawing[static_cast<std::size_t>(i)] = 'x';
    drawing[static_cast<std::size_t>(i + 1)] = 0x2E;
  }
  const auto file = console::encodeImage(drawing, 0, console::kImageBytes);
  rig.dir.write("SCRNA.BLD", file);
  rig.dir.write("SCRNC.BLD", file);
  rig.startEditing();
  rig.platform.press("Right");  // moving is no change
  rig.platform.press("F6");
  rig.run();
  EXPECT_TRUE(designer::writeRecoveryFiles(rig.d).kept.empty());
  EXPECT_TRUE(recoveryNames(rig.dir).empty());
}

TEST(Recovery, NothingBeforeEditingBegins) {
  DesignerRig rig;
  rig.run();  // the title screen, which has painted page 0
  EXPECT_TRUE(designer::writeRecoveryFiles(rig.d).kept.empty());
  EXPECT_TRUE(rig.dir.names().empty());
}

TEST(Recovery, TheDrawingUnderTheNotesPadComesFromItsTemporaryFile) {
  DesignerRig rig;
  std::vector<std::uint8_t> notes(console::kTextMemoryBytes, 0);
  for (int i = 0; i < console::kImageBytes; i += 2) {
    notes[static_cast<std::size_t>(i)] = 'n';
    notes[static_cast<std::size_t>(i + 1)] = 0x70;
  }
  rig.dir.write("SCRNOTES.BLD", console::encodeImage(notes, 0, console::kImageBytes));
  rig.startEditing();
  rig.platform.type("drawing");
  rig.run();
  const auto drawing = imageOfPage(rig, 0);
  // The notes pad opens over slot A as the file menu opens it.
  console::saveImage(rig.con, "SCRNTMP1.BLD", 0, console::kImageBytes);
  console::loadImage(rig.con, "SCRNOTES.BLD", 0);
  rig.d.s.notesPageOffset = 0;
  rig.con.pokeText(0, 'N');  // a note typed

  EXPECT_EQ(designer::writeRecoveryFiles(rig.d).kept,
            (std::vector<std::string>{"SCRNA.SAV", "SCRNOTES.SAV"}));
  EXPECT_EQ(rig.dir.read("SCRNA.SAV"), drawing);
  EXPECT_EQ(rig.dir.read("SCRNOTES.SAV"), imageOfPage(rig, 0));

  // A temporary file changed on disk since is not taken for the drawing. (The .SAV files are
  // kept: the next ones are the .SV1 files.)
  rig.dir.write("SCRNTMP1.BLD", console::encodeImage(notes, 0, console::kImageBytes));
  const designer::RecoveryOutcome outcome = designer::writeRecoveryFiles(rig.d);
  EXPECT_EQ(outcome.kept, (std::vector<std::string>{"SCRNOTES.SV1"}));
  EXPECT_EQ(outcome.lost,
            (std::vector<std::string>{"SCRNA.SV1 (SCRNTMP1.BLD, which held it, is gone or has changed)"}));
}

TEST(Recovery, ARecoveryFileThatCannotBeWrittenLeavesTheOthers) {
  DesignerRig rig;
  rig.startEditing();
  rig.platform.type("a");
  rig.platform.press("F1");
  rig.platform.press("F2");
  rig.platform.type("b");
  rig.run();
  // None of slot A's names takes a file; the first one's failure is told.
  rig.platform.fileStore().faultHook = [](platform::FileStep step, const std::string& name) {
    return step == platform::FileStep::Write && name.starts_with("SCRNA.") ? ENOSPC : 0;
  };
  const designer::RecoveryOutcome outcome = designer::writeRecoveryFiles(rig.d);
  EXPECT_EQ(outcome.kept, (std::vector<std::string>{"SCRNB.SAV"}));
  EXPECT_EQ(outcome.lost, (std::vector<std::string>{"SCRNA.SAV (Disk full)"}));
  EXPECT_EQ(recoveryNames(rig.dir), (std::vector<std::string>{"SCRNB.SAV"}));
}

// A link at SCRNA.SAV that leads nowhere is taken, and a free name that will not take the file
// gives way to the next free one.
TEST(Recovery, TheWorkGoesToTheNextNameThatTakesIt) {
  DesignerRig rig;
  rig.startEditing();
  rig.platform.type("a");
  rig.run();
  std::filesystem::create_symlink(rig.dir.file("gone"), rig.dir.file("SCRNA.SAV"));
  rig.platform.fileStore().faultHook = [](platform::FileStep step, const std::string& name) {
    return step == platform::FileStep::Write && name == "SCRNA.SV1" ? EIO : 0;
  };
  const designer::RecoveryOutcome outcome = designer::writeRecoveryFiles(rig.d);
  EXPECT_EQ(outcome.kept, (std::vector<std::string>{"SCRNA.SV2"}));
  EXPECT_TRUE(outcome.lost.empty()) << outcome.lost.front();
  EXPECT_EQ(rig.dir.read("SCRNA.SV2"), imageOfPage(rig, 0));
  EXPECT_TRUE(std::filesystem::is_symlink(rig.dir.file("SCRNA.SAV"))) << "the link stays";
  EXPECT_FALSE(rig.dir.exists("gone"));
}

// A library that ends the program with exit() below the designer (Xlib does when the display's
// connection is lost) still leaves the work kept; once the guard is gone, exit() keeps nothing.
void typeThenExit(bool guarded) {
  // exit() does not unwind: the rig stays reachable, and the report removes its folder.
  static DesignerRig* const rig = new DesignerRig;
  rig->startEditing();
  rig->platform.type("kept at exit");
  rig->run();
  const std::string folder = rig->dir.path();
  auto report = [folder](const designer::RecoveryOutcome& outcome) {
    const bool whole = rig->dir.read("SCRNA.SAV") == imageOfPage(*rig, 0);
    std::fprintf(stderr, "kept:%s%s\n", outcome.kept.empty() ? "" : outcome.kept[0].c_str(),
                 whole ? " whole" : "");
    std::filesystem::remove_all(folder);
  };
  if (guarded) {
    const designer::KeepWorkAtExit keep(rig->d, report);
    std::exit(3);
  }
  { const designer::KeepWorkAtExit keep(rig->d, report); }
  std::filesystem::remove_all(folder);
  std::exit(4);
}

TEST(Recovery, KeptWhenALibraryEndsTheProgramWithExit) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(typeThenExit(true), testing::ExitedWithCode(3), "kept:SCRNA.SAV whole");
  EXPECT_EXIT(typeThenExit(false), testing::ExitedWithCode(4), "^$");
}

// Every recovery file name there can be: each .SAV with its .SV1 ... .SV9.
std::vector<std::string> allVersions() {
  std::vector<std::string> names;
  for (const char* stem : {"SCRNA", "SCRNB", "SCRNC", "SCRND", "SCRNOTES"}) {
    names.push_back(std::string(stem) + ".SAV");
    for (int n = 1; n <= 9; ++n) names.push_back(std::string(stem) + ".SV" + std::to_string(n));
  }
  return names;
}

// A recovery file already there may hold work not yet taken back: the next one takes the first
// free further version, and once all nine are there the oldest of them is replaced. Any entry
// of the name is there: a folder, or a link even where it leads nowhere.
TEST(Recovery, ARecoveryFileNeverReplacesOneThere) {
  struct Case {
    std::vector<std::string> there;  // oldest first; "NAME/" a folder, "NAME>" a link to nothing
    std::string target;
  };
  std::vector<std::string> full{"SCRNA.SAV", "SCRNA.SV5", "SCRNA.SV4"};
  for (int n : {1, 2, 3, 6, 7, 8, 9}) full.push_back("SCRNA.SV" + std::to_string(n));
  const Case cases[] = {
      {{}, "SCRNA.SAV"},
      {{"SCRNA.SAV"}, "SCRNA.SV1"},
      {{"SCRNA.SV1", "SCRNA.SAV", "SCRNA.SV3", "SCRNB.SV2"}, "SCRNA.SV2"},
      {full, "SCRNA.SV5"},  // the .SAV itself is never replaced, though oldest
      {{"SCRNA.SAV>"}, "SCRNA.SV1"},
      {{"scrna.sav/", "SCRNA.SV1>"}, "SCRNA.SV2"},
      {{"SCRNA.SAV", "SCRNA.SV5>", "SCRNA.SV4", "SCRNA.SV1", "SCRNA.SV2", "SCRNA.SV3", "SCRNA.SV6",
        "SCRNA.SV7", "SCRNA.SV8", "SCRNA.SV9"},
       "SCRNA.SV4"},  // a link to nothing is not the oldest file
  };
  for (const Case& c : cases) {
    TempDir dir;
    const auto start = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    for (std::size_t i = 0; i < c.there.size(); ++i) {
      std::string name = c.there[i];
      const char kind = name.back();
      if (kind == '/' || kind == '>') name.pop_back();
      if (kind == '>') {
        std::filesystem::create_symlink(dir.file("gone"), dir.file(name));
        continue;
      }
      if (kind == '/')
        std::filesystem::create_directory(dir.file(name));
      else
        dir.write(name, {253});
      std::filesystem::last_write_time(dir.file(name), start + std::chrono::minutes(i));
    }
    platform::PosixFileStore store(dir.path());
    EXPECT_EQ(designer::recoveryTargets(store, "SCRNA.SAV").front(), c.target) << c.target;
  }
  // Every free name, in turn.
  TempDir dir;
  dir.write("SCRNA.SV2", {253});
  std::filesystem::create_symlink(dir.file("gone"), dir.file("SCRNA.SV1"));
  platform::PosixFileStore store(dir.path());
  EXPECT_EQ(designer::recoveryTargets(store, "SCRNA.SAV"),
            (std::vector<std::string>{"SCRNA.SAV", "SCRNA.SV3", "SCRNA.SV4", "SCRNA.SV5",
                                      "SCRNA.SV6", "SCRNA.SV7", "SCRNA.SV8", "SCRNA.SV9"}));
}

TEST(Recovery, TheTitleScreenNamesTheFilesThere) {
  struct Case {
    std::vector<std::string> files;
    std::string notice;
  };
  const Case cases[] = {
      {{}, ""},
      {{"SCRNB.SAV"}, "UNSAVED WORK KEPT: SCRNB.SAV (SEE README)"},
      {{"SCRNA.SAV", "SCRNB.SAV", "SCRNC.SAV", "SCRND.SAV", "SCRNOTES.SAV"},
       "UNSAVED WORK KEPT: SCRNA.SAV SCRNB.SAV SCRNC.SAV SCRND.SAV SCRNOTES.SAV"},
      // Further versions follow their file's name; a run of three or more as a range.
      {{"SCRNA.SV3", "SCRNA.SAV", "SCRNA.SV1", "SCRNA.SV2", "SCRNC.SV2", "SCRNC.SV4"},
       "UNSAVED WORK KEPT: SCRNA.SAV,SV1-SV3 SCRNC.SV2,SV4 (SEE README)"},
      // All fifty: what does not fit is counted.
      {allVersions(), "UNSAVED WORK KEPT: SCRNA.SAV,SV1-SV9 SCRNB.SAV,SV1-SV9 +30 MORE"},
  };
  for (const Case& c : cases) {
    DesignerRig rig;
    for (const auto& name : c.files) rig.dir.write(name, {253});
    rig.run();
    const std::string row22 = rig.rowText(0, 22);
    if (c.notice.empty()) {
      EXPECT_EQ(row22.find("RECOVERY"), std::string::npos) << row22;
      continue;
    }
    EXPECT_EQ(row22, std::string(6, ' ') + c.notice);
    EXPECT_LE(row22.size(), 79u);
    EXPECT_EQ(rig.attrRuns(0, 22, 7, 75), "24x69");  // the notice line's dark grey on blue
    // Nothing scrolled: row 23 still holds its own line.
    EXPECT_EQ(rig.rowText(0, 23).substr(0, 19), "SCREENS ARE KEPT IN");
  }
}

}  // namespace

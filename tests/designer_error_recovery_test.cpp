#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <memory>

#include "console/screen_image_file.h"
#include "designer/error_recovery.h"
#include "tests/support/designer_fixture.h"

using designer::Entry;
using designer::FailurePlace;
using designer::Resume;
using platform::FileStep;
using platform::HeadlessPlatform;
using testing_support::DesignerRig;
using testing_support::kStatusA;
using testing_support::kStatusNotes;
using testing_support::markedScreenFile;
using testing_support::TempDir;

namespace {

const std::string kPrompt = " PRESS F1 TO CONTINUE F10 TO QUIT";
// Light red on black, the two keys blinking.
const std::string kPromptAttrs = "12x7 140x2 12x13 140x3 12x8";

std::string blanks(std::size_t n) { return std::string(n, ' '); }

struct MessageCase {
  int number;
  const char* tag;
  std::string message;
};

TEST(ErrorRecovery, MessageForEveryError) {
  const MessageCase cases[] = {
      {54, "A", "SCRNA.BLD IS BAD, CLEAR SCREEN A AND RESAVE  "},
      {62, "B", "SCRNB.BLD IS BAD, CLEAR SCREEN B AND RESAVE  "},
      {54, "OTES", "SCRNOTES.BLD IS BAD, CLEAR SCREEN OTES AND RESAVE  "},
      {53, "B", "SCRNB.BLD NOT FOUND ON DEFAULT DRIVE  "},
      {53, "HLP1", "SCRNHLP1.BLD NOT FOUND ON DEFAULT DRIVE  "},
      {71, "A", "DISK IS NOT READY..." + blanks(26)},
      {70, "TMP2", "DISK IS WRITE PROTECTED, REMOVE PROTECT TAB..."},
      {61, "A", "ERROR # 61  HAS OCCURED..." + blanks(22)},
      {64, "TMP1", "ERROR # 64  HAS OCCURED..." + blanks(22)},
      {67, "A", "ERROR # 67  HAS OCCURED..." + blanks(22)},
      {72, "A", "ERROR # 72  HAS OCCURED..." + blanks(22)},
      {5, "A", "ERROR # 5  HAS OCCURED..." + blanks(22)},
  };
  const std::size_t lengths[] = {45, 45, 51, 38, 41, 46, 46, 48, 48, 48, 48, 47};
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const MessageCase& c = cases[i];
    EXPECT_EQ(designer::errorMessageFor(static_cast<console::ErrorCode>(c.number), c.tag),
              c.message)
        << c.number << c.tag;
    EXPECT_EQ(c.message.size(), lengths[i]) << c.number << c.tag;
  }
}

TEST(ErrorRecovery, ResumeTable) {
  using Kind = FailurePlace::Kind;
  struct Case {
    FailurePlace place;
    Resume resume;
  };
  const Case cases[] = {
      {{Kind::StartupLoad, 0}, {Entry::StartupLoad, 1}},
      {{Kind::StartupLoad, 1}, {Entry::StartupLoad, 2}},
      {{Kind::StartupLoad, 2}, {Entry::StartupLoad, 3}},
      {{Kind::StartupLoad, 3}, {Entry::StartupLoad, 4}},
      {{Kind::Editing, 0}, {Entry::RestartEditing}},
      {{Kind::Editing, 2}, {Entry::RestartEditing}},
      {{Kind::HelpShown, 0}, {Entry::RestartEditing}},
      {{Kind::NotesOpening, 0}, {Entry::RestartEditing}},
      {{Kind::NotesClosing, 0}, {Entry::RestartEditing}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(designer::resumeAfterFailure(c.place), c.resume)
        << static_cast<int>(c.place.kind) << " " << c.place.slot;
  }
}

TEST(ErrorRecovery, PromptOnRow25AfterTheMessage) {
  DesignerRig rig;
  rig.pressTitleKey();
  rig.run();  // stops at the prompt for slot A's missing file
  EXPECT_EQ(rig.cells(0, 25, 1, 38), "SCRNA.BLD NOT FOUND ON DEFAULT DRIVE  ");
  EXPECT_EQ(rig.attrRuns(0, 25, 1, 38), "14x38");
  // Columns after the message keep what the cleared page left there.
  EXPECT_EQ(rig.cells(0, 25, 39, 46), blanks(8));
  EXPECT_EQ(rig.attrRuns(0, 25, 39, 46), "15x8");
  EXPECT_EQ(rig.cells(0, 25, 47, 79), kPrompt);
  EXPECT_EQ(rig.attrRuns(0, 25, 47, 79), kPromptAttrs);
  EXPECT_EQ(rig.charAt(0, 25, 80), 0);
  EXPECT_EQ(rig.attrAt(0, 25, 80), 15);
  EXPECT_EQ(rig.platform.tones().size(), 1u);
  EXPECT_FALSE(rig.platform.lastFrame().cursorShown);
}

TEST(ErrorRecovery, StartUpWithoutSlotFilesPromptsForEachThenEditsSlotA) {
  for (int answered = 0; answered <= 4; ++answered) {
    DesignerRig rig;
    rig.pressTitleKey();
    for (int i = 0; i < answered; ++i) rig.platform.press("F1");
    rig.platform.type("x");
    rig.run();
    ASSERT_FALSE(rig.exitCode) << answered;
    if (answered < 4) {
      const std::string file = std::string("SCRN") + static_cast<char>('A' + answered) + ".BLD";
      EXPECT_EQ(rig.rowText(0, 25).substr(0, 36), file + " NOT FOUND ON DEFAULT DRIVE") << file;
      EXPECT_EQ(rig.d.s.currentSlot, answered);
      EXPECT_EQ(rig.platform.tones().size(), static_cast<std::size_t>(answered + 1));
      continue;
    }
    EXPECT_EQ(rig.rowText(0, 25), kStatusA);
    EXPECT_EQ(rig.platform.tones().size(), 4u);
    EXPECT_EQ(rig.d.s.slotLetter, (std::array<std::string, 4>{"A", "B", "C", "D"}));
    // Editing starts at (1,1) of slot A, typing in white on blue over the cleared pages.
    EXPECT_EQ(rig.rowText(0, 1), "x");
    EXPECT_EQ(rig.attrAt(0, 1, 1), 0x1F);
    for (int page = 0; page < 4; ++page) EXPECT_EQ(rig.attrAt(page, 2, 1), 0x0F) << page;
    EXPECT_EQ(rig.platform.lastFrame().cursorRow, 1);
    EXPECT_EQ(rig.platform.lastFrame().cursorCol, 2);
  }
}

TEST(ErrorRecovery, QuitAtAStartUpPromptEndsAtOnce) {
  for (int answered : {0, 1}) {  // at slot A's prompt, at slot B's
    DesignerRig rig;
    rig.pressTitleKey();
    for (int i = 0; i < answered; ++i) rig.platform.press("F1");
    rig.platform.press("F10").type("never");
    rig.run();
    ASSERT_EQ(rig.exitCode, 0) << answered;
    EXPECT_EQ(rig.platform.tones().size(), static_cast<std::size_t>(answered + 1));
    EXPECT_EQ(rig.attrAt(0, 1, 1), 0x1F);  // the page cleared in white on blue
    EXPECT_EQ(rig.rowText(0, 25), "");
    EXPECT_TRUE(rig.dir.names().empty());  // nothing written
  }
}

// A rig whose start-up fails only for slot D's file, so that continue goes on to editing.
DesignerRig& failingOnlySlotD(DesignerRig& rig) {
  rig.startEditing();
  std::filesystem::remove(rig.dir.file("SCRND.BLD"));
  return rig;
}

TEST(ErrorRecovery, OnlyOneAndZeroAnswerThePrompt) {
  // Answers that are neither 1 nor 0 are read again without a sound.
  for (const char* keys : {"F2", "F9", R"("12")", R"("-1")", R"(".5")", R"("&2")", R"("+3")"}) {
    DesignerRig rig;
    failingOnlySlotD(rig);
    rig.script(keys).script("F1");
    rig.run();
    EXPECT_FALSE(rig.exitCode) << keys;
    EXPECT_EQ(rig.rowText(0, 25), kStatusA) << keys;
    EXPECT_EQ(rig.platform.tones().size(), 1u) << keys;
  }
  // Anything that does not begin with a number is 0: quit.
  for (const char* keys : {"Enter Enter", R"(Up "1")", R"("a1")", "Esc Esc", R"("0" Enter)"}) {
    DesignerRig rig;
    failingOnlySlotD(rig);
    rig.script(keys);
    rig.run();
    EXPECT_EQ(rig.exitCode, 0) << keys;
  }
  // A digit and Enter: 1, continue.
  DesignerRig rig;
  failingOnlySlotD(rig);
  rig.platform.type("1").press("Enter");
  rig.run();
  EXPECT_EQ(rig.rowText(0, 25), kStatusA);
}

TEST(ErrorRecovery, NoTrapHandlerStartsWhileThePromptWaits) {
  DesignerRig rig;
  designer::Designer& d = rig.d;
  int ran = 0;
  rig.keys.setTrapHandler(14, [&ran] { ++ran; });
  rig.keys.enableTrap(14);
  rig.platform.press("Down", HeadlessPlatform::When::Now).type("1").press("Enter");
  d.s.savedLetter = "A";
  d.s.letter() = "HLP2";
  try {
    designer::recoverFromError(d, console::ErrorCode::FileNotFound, {});
    FAIL() << "the handler returned";
  } catch (const Resume& resume) {
    EXPECT_EQ(resume, Resume{Entry::RestartEditing});
  }
  EXPECT_EQ(ran, 0);
  EXPECT_EQ(d.s.letter(), "A");
  EXPECT_FALSE(rig.keys.errorHandlerRunning());
  rig.keys.serviceTraps();  // the press made meanwhile fires now
  EXPECT_EQ(ran, 1);
}

TEST(ErrorRecovery, QuitGivesTheSlotItsLetterBack) {
  // A help page failed on slot B while the notes pad is open on slot A. Quitting saves the
  // notes after recording the letter; were the tag left in place, a failure of that save
  // followed by continue would leave slot B named "HLP2".
  DesignerRig rig;
  designer::Designer& d = rig.d;
  d.s.currentSlot = 1;
  d.s.notesPageOffset = 0;
  d.s.savedLetter = "B";
  d.s.letter() = "HLP2";
  rig.platform.type("0").press("Enter");  // quit
  try {
    designer::recoverFromError(d, console::ErrorCode::FileNotFound,
                               {FailurePlace::Kind::HelpShown});
    FAIL() << "the handler returned";
  } catch (const Resume& resume) {
    EXPECT_EQ(resume, Resume{Entry::QuitProgram});
  }
  EXPECT_EQ(d.s.letter(), "B");
}

// --- Every file operation of the designer against each failure. ---

// The folder for these runs: slot A holds a drawing, the notes and the three help pages their
// own texts; rows 1 and 24 tell them apart.
void writeFiles(DesignerRig& rig) {
  rig.dir.write("SCRNA.BLD", markedScreenFile("DRAWING TOP", "DRAWING BOTTOM"));
  rig.dir.write("SCRNOTES.BLD", markedScreenFile("NOTES TOP", "NOTES BOTTOM", 0x70));
  for (char n : {'1', '2', '3'}) {
    const std::string page = std::string("HELP ") + n;
    rig.dir.write(std::string("SCRNHLP") + n + ".BLD",
                  markedScreenFile(page + " TOP", page + " BOTTOM", 0x1E));
  }
  rig.startEditing();
}

enum class Shows { Drawing, Notes };

struct Operation {
  const char* name;
  std::vector<const char*> keys;  // from editing slot A to the failing operation
  const char* file;               // the file it fails on
  int occurrence;                 // which opening of that file fails (start-up loads count)
  bool load;
  const char* tag;  // the slot's letter during the operation
  Shows afterContinue;
};

const Operation kOperations[] = {
    {"save slot", {"F3", "F1"}, "SCRNA.BLD", 2, false, "A", Shows::Drawing},
    {"load slot", {"F3", "F2"}, "SCRNA.BLD", 2, true, "A", Shows::Drawing},
    {"open pad: save drawing", {"F3", "F3"}, "SCRNTMP1.BLD", 1, false, "A", Shows::Drawing},
    {"open pad: load notes", {"F3", "F3"}, "SCRNOTES.BLD", 1, true, "OTES", Shows::Drawing},
    {"close pad: save notes", {"F3", "F3", "F3"}, "SCRNOTES.BLD", 2, false, "A", Shows::Notes},
    {"close pad: load drawing", {"F3", "F3", "F3"}, "SCRNTMP1.BLD", 2, true, "TMP1", Shows::Notes},
    {"quit: save notes", {"F3", "F3", "F10"}, "SCRNOTES.BLD", 2, false, "A", Shows::Notes},
    {"help: save slot", {"F5"}, "SCRNTMP2.BLD", 1, false, "A", Shows::Drawing},
    {"help: page 1", {"F5"}, "SCRNHLP1.BLD", 1, true, "HLP1", Shows::Drawing},
    {"help: page 2", {"F5", "F1"}, "SCRNHLP2.BLD", 1, true, "HLP2", Shows::Drawing},
    {"help: page 3", {"F5", "F1", "F1"}, "SCRNHLP3.BLD", 1, true, "HLP3", Shows::Drawing},
    {"help: load slot back", {"F5", "F10"}, "SCRNTMP2.BLD", 2, true, "TMP2", Shows::Drawing},
};

struct Fault {
  const char* name;
  bool forLoads;
  int error;
  // Either an errno injected once at a step of the failing operation, or (err 0) a change made
  // to the real file as the operation opens it, which stays.
  FileStep step;
  int err;
  void (*change)(const TempDir&, const std::string&);
};

void removeFile(const TempDir& dir, const std::string& name) {
  std::filesystem::remove(dir.file(name));
}
void badKindByte(const TempDir& dir, const std::string& name) {
  auto bytes = dir.read(name);
  bytes.at(0) = 'X';
  dir.write(name, bytes);
}
void truncate(const TempDir& dir, const std::string& name) {
  auto bytes = dir.read(name);
  bytes.resize(2048);
  dir.write(name, bytes);
}
void folderInItsPlace(const TempDir& dir, const std::string& name) {
  std::filesystem::remove(dir.file(name));
  std::filesystem::create_directory(dir.file(name));
}

const Fault kFaults[] = {
    {"missing file", true, 53, FileStep::Open, 0, removeFile},
    {"bad kind byte", true, 54, FileStep::Open, 0, badKindByte},
    {"truncated file", true, 62, FileStep::Open, 0, truncate},
    {"not ready (load)", true, 71, FileStep::Open, ENXIO, nullptr},
    {"folder in its place (load)", true, 64, FileStep::Open, 0, folderInItsPlace},
    {"write protected", false, 70, FileStep::Open, EROFS, nullptr},
    {"disk full", false, 61, FileStep::Write, ENOSPC, nullptr},
    {"not ready (save)", false, 71, FileStep::Open, ENXIO, nullptr},
    {"folder in its place (save)", false, 64, FileStep::Open, 0, folderInItsPlace},
};

struct FailureCase {
  const Operation* op;
  const Fault* fault;
};

std::string caseName(const ::testing::TestParamInfo<FailureCase>& info) {
  std::string name = std::string(info.param.op->name) + "_" + info.param.fault->name;
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

std::vector<FailureCase> allFailureCases() {
  std::vector<FailureCase> out;
  for (const Operation& op : kOperations)
    for (const Fault& fault : kFaults)
      if (fault.forLoads == op.load) out.push_back({&op, &fault});
  return out;
}

class FileOperationFailure : public ::testing::TestWithParam<FailureCase> {
 protected:
  // A fresh run up to the failing operation with its fault armed, then the answers.
  DesignerRig& runWith(const std::vector<const char*>& answers) {
    const Operation& op = *GetParam().op;
    const Fault& fault = *GetParam().fault;
    rig = std::make_unique<DesignerRig>();
    opens = 0;
    armed = struck = false;
    writeFiles(*rig);
    rig->platform.fileStore().faultHook = [this, &op, &fault](FileStep step,
                                                              const std::string& name) {
      if (name != op.file || struck) return 0;
      if (step == FileStep::Open && ++opens == op.occurrence) {
        armed = true;
        if (fault.change) {
          fault.change(rig->dir, name);
          struck = true;
          return 0;
        }
      }
      if (armed && step == fault.step) {
        struck = true;
        return fault.err;
      }
      return 0;
    };
    for (const char* key : op.keys) rig->platform.press(key);
    for (const char* key : answers) rig->platform.press(key);
    rig->run();
    return *rig;
  }
  std::unique_ptr<DesignerRig> rig;
  int opens = 0;
  bool armed = false;
  bool struck = false;
};


TEST_P(FileOperationFailure, MessagePromptAndWhatContinueLeaves) {
  const Operation& op = *GetParam().op;
  const Fault& fault = *GetParam().fault;
  const std::string message =
      designer::errorMessageFor(static_cast<console::ErrorCode>(fault.error), op.tag);
  // The prompt from column 47 covers the tail of a longer message.
  const std::size_t shown = std::min<std::size_t>(message.size(), 46);
  {
    DesignerRig& r = runWith({});
    ASSERT_TRUE(struck);
    EXPECT_EQ(r.cells(0, 25, 1, static_cast<int>(shown)), message.substr(0, shown));
    EXPECT_EQ(r.cells(0, 25, 47, 79), kPrompt);
    EXPECT_EQ(r.platform.tones().size(), 1u);
    EXPECT_FALSE(r.exitCode);
  }
  DesignerRig& r = runWith({"F1"});
  if (std::string_view(op.file) == "SCRNTMP2.BLD" && op.load && fault.change) {
    // The slot's own copy cannot be loaded back either: reported again, then editing goes on
    // with the page as it is.
    EXPECT_EQ(r.cells(0, 25, 1, static_cast<int>(shown)), message.substr(0, shown));
    EXPECT_EQ(r.platform.tones().size(), 2u);
    DesignerRig& again = runWith({"F1", "F1"});
    EXPECT_EQ(again.rowText(0, 25), kStatusA);
    EXPECT_EQ(again.d.s.slotLetter[0], "A");
    return;
  }
  const bool notes = op.afterContinue == Shows::Notes;
  EXPECT_FALSE(r.exitCode);
  EXPECT_EQ(r.platform.tones().size(), 1u);
  EXPECT_EQ(r.rowText(0, 25), notes ? kStatusNotes : kStatusA);
  EXPECT_EQ(r.rowText(0, 1), notes ? "NOTES TOP" : "DRAWING TOP");
  EXPECT_EQ(r.rowText(0, 24), notes ? "NOTES BOTTOM" : "DRAWING BOTTOM");
  EXPECT_EQ(r.d.s.notesPageOffset, notes ? 0 : designer::kNotesClosed);
  EXPECT_EQ(r.d.s.slotLetter[0], "A");
  // A failed save leaves any old file whole and nothing of its own beside it.
  for (const std::string& name : r.dir.names()) EXPECT_EQ(name.find(".tmp"), std::string::npos);
  if (!op.load && !fault.change) {
    const char* kept = std::string_view(op.file) == "SCRNA.BLD"      ? "DRAWING TOP"
                       : std::string_view(op.file) == "SCRNOTES.BLD" ? "NOTES TOP"
                                                                     : nullptr;
    if (kept) {
      DesignerRig check;
      check.dir.write("X.BLD", r.dir.read(op.file));
      console::loadImage(check.con, "X.BLD", 0);
      EXPECT_EQ(check.rowText(0, 1), kept);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Designer, FileOperationFailure, ::testing::ValuesIn(allFailureCases()),
                         caseName);

// When the notes cannot be saved on the way out, the quit answer leaves all the same (trying
// again would bring the same prompt back for ever), after keeping changed notes in SCRNOTES.SAV
// if that can be written; the notes file stays as it was.
TEST(ErrorRecovery, QuitAfterTheNotesCannotBeSavedLeavesKeepingThem) {
  struct Case {
    const char* name;
    bool typed;         // a note typed before quitting
    bool savRefused;    // no recovery file of the notes can be written either
    designer::RecoveryOutcome kept;
  };
  const Case cases[] = {
      {"notes changed", true, false, {{"SCRNOTES.SAV"}, {}}},
      {"nowhere to keep them", true, true, {{}, {"SCRNOTES.SAV (Disk full)"}}},
      {"notes unchanged", false, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DesignerRig rig;
    writeFiles(rig);
    const auto notesBefore = rig.dir.read("SCRNOTES.BLD");
    rig.platform.fileStore().faultHook = [&](FileStep step, const std::string& name) {
      if (step != FileStep::Write) return 0;
      if (name == "SCRNOTES.BLD") return EROFS;
      return name.starts_with("SCRNOTES.S") && c.savRefused ? ENOSPC : 0;  // .SAV and .SV1-9
    };
    rig.platform.press("F3").press("F3");
    if (c.typed) rig.platform.type("z");
    rig.platform.press("F10").press("F10");  // quits: refused; the quit answer
    rig.run();
    EXPECT_EQ(rig.exitCode, 0);
    EXPECT_EQ(rig.platform.tones().size(), 1u) << "one prompt";
    EXPECT_EQ(rig.d.keptAtQuit.kept, c.kept.kept);
    EXPECT_EQ(rig.d.keptAtQuit.lost, c.kept.lost);
    EXPECT_EQ(rig.dir.read("SCRNOTES.BLD"), notesBefore);
    if (c.kept.kept.empty()) continue;
    DesignerRig check;
    check.dir.write("X.BLD", rig.dir.read("SCRNOTES.SAV"));
    console::loadImage(check.con, "X.BLD", 0);
    EXPECT_EQ(check.rowText(0, 1), "zOTES TOP");
  }
}

TEST(ErrorRecovery, ContinueAfterRefusedNotesSaveAtQuitGoesOnEditingTheNotes) {
  DesignerRig rig;
  writeFiles(rig);
  rig.platform.fileStore().faultHook = [](FileStep step, const std::string& name) {
    return name == "SCRNOTES.BLD" && step == FileStep::Write ? ENOSPC : 0;
  };
  rig.platform.press("F3").press("F3").press("F10").press("F1").type("z");
  rig.run();
  EXPECT_FALSE(rig.exitCode);
  EXPECT_EQ(rig.platform.tones().size(), 1u);
  EXPECT_EQ(rig.rowText(0, 25), kStatusNotes);
  EXPECT_EQ(rig.rowText(0, 1), "zOTES TOP");
  EXPECT_EQ(rig.d.s.slotLetter[0], "A");
  EXPECT_TRUE(rig.d.keptAtQuit.kept.empty());
}

TEST(ErrorRecovery, RealFilesInTheWay) {
  {  // a folder where the help viewer's temporary file goes
    DesignerRig rig;
    writeFiles(rig);
    std::filesystem::create_directory(rig.dir.file("SCRNTMP2.BLD"));
    rig.platform.press("F5");
    rig.run();
    EXPECT_EQ(rig.rowText(0, 25).substr(0, 26), "ERROR # 64  HAS OCCURED...");
    EXPECT_EQ(rig.rowText(0, 1), "DRAWING TOP");
  }
  {  // a folder where slot A's file should be: reported at start-up and again on saving
    DesignerRig rig;
    std::filesystem::create_directory(rig.dir.file("SCRNA.BLD"));
    rig.startEditing();
    rig.platform.press("F1").press("F3").press("F1");
    rig.run();
    EXPECT_EQ(rig.rowText(0, 25).substr(0, 26), "ERROR # 64  HAS OCCURED...");
    EXPECT_EQ(rig.platform.tones().size(), 2u);
    EXPECT_TRUE(std::filesystem::is_directory(rig.dir.file("SCRNA.BLD")));
  }
  {  // a link to nothing as slot A's file: not found at start-up, refused (75) on saving, and
     // left as it was
    DesignerRig rig;
    std::filesystem::create_symlink("gone/A.BLD", rig.dir.file("SCRNA.BLD"));
    rig.startEditing();
    rig.platform.press("F1").press("F3").press("F1");
    rig.run();
    EXPECT_EQ(rig.rowText(0, 25).substr(0, 26), "ERROR # 75  HAS OCCURED...");
    EXPECT_EQ(std::filesystem::read_symlink(rig.dir.file("SCRNA.BLD")), "gone/A.BLD");
    EXPECT_FALSE(rig.dir.exists("gone"));
  }
  {  // a link to a file in another folder: the save writes that file, and the link stays
    DesignerRig rig;
    std::filesystem::create_directory(rig.dir.file("keep"));
    rig.dir.write("keep/A.BLD", markedScreenFile("OLD TOP", "OLD BOTTOM"));
    std::filesystem::create_symlink("keep/A.BLD", rig.dir.file("SCRNA.BLD"));
    rig.startEditing();
    rig.platform.type("x").press("F3").press("F1");
    rig.run();
    EXPECT_EQ(rig.rowText(0, 25), kStatusA);
    EXPECT_TRUE(std::filesystem::is_symlink(rig.dir.file("SCRNA.BLD")));
    const auto saved = rig.dir.read("keep/A.BLD");
    ASSERT_GT(saved.size(), 9u);
    EXPECT_EQ(std::string({char(saved[7]), char(saved[9])}), "xL") << "row 1 as edited";
    EXPECT_EQ(rig.dir.names(), (std::vector<std::string>{"SCRNA.BLD", "SCRNB.BLD", "SCRNC.BLD",
                                                         "SCRND.BLD", "keep"}));
  }
}

TEST(ErrorRecovery, ReadOnlyFolderRefusesTheNotesAtQuit) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into a read-only folder";
  {  // the folder made read-only while the notes pad is open
    DesignerRig rig;
    writeFiles(rig);
    rig.platform.fileStore().faultHook = [&rig](FileStep step, const std::string& name) {
      if (name == "SCRNOTES.BLD" && step == FileStep::Read) ::chmod(rig.dir.path().c_str(), 0555);
      return 0;
    };
    rig.platform.press("F3").press("F3").press("F10").press("F10");
    rig.run();
    EXPECT_FALSE(rig.exitCode);
    EXPECT_EQ(rig.rowText(0, 25).substr(0, 46), "DISK IS WRITE PROTECTED, REMOVE PROTECT TAB...");
    EXPECT_EQ(rig.platform.tones().size(), 2u);
    ::chmod(rig.dir.path().c_str(), 0755);
  }
}

}  // namespace

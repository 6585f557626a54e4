// Keeping the work when the program ends with some of it unsaved (a hang-up, SIGTERM, or F10):
// every slot whose drawing changed since it was last loaded from or saved to its own file is
// written, in the screen image format, beside that file as SCRNA.SAV ... SCRND.SAV, and an open
// notes pad that changed as SCRNOTES.SAV. A drawing that waits in a temporary file (under the
// notes pad, or under a help page) is taken from there. Nothing is written for what did not
// change, nor before editing has begun. A recovery file already there may hold work not yet
// taken back, so it is never replaced: the next goes to SCRNA.SV1 ... SCRNA.SV9, and once all
// nine are there the oldest of those is replaced. The title screen of the next start names the
// files that are there.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/image_file_log.h"
#include "console/platform.h"

namespace designer {

struct Designer;

// Slot files' recovery files by slot, then the notes pad's.
constexpr std::array<std::string_view, 5> kRecoveryFiles{"SCRNA.SAV", "SCRNB.SAV", "SCRNC.SAV",
                                                         "SCRND.SAV", "SCRNOTES.SAV"};

// One recovery file to write: rows 1 to 24 of a page, either as the page holds them now or as
// the temporary file fromFile holds them (whose image must digest to digest).
struct RecoveryWrite {
  std::string_view name;
  int page = 0;
  std::string_view fromFile;  // empty: the page itself
  std::uint64_t digest = 0;
  friend bool operator==(const RecoveryWrite&, const RecoveryWrite&) = default;
};

// What the pages hold and what they last loaded or saved, and which page holds the notes pad
// (-1: closed). blankDigest is a page as start-up leaves it, which a slot whose file never
// loaded is compared with.
struct RecoveryState {
  const console::ImageFileLog& log;
  std::array<std::uint64_t, 4> pageDigests;
  int notesPage = -1;
  std::uint64_t blankDigest = 0;
};

// Which recovery files to write, in the order of kRecoveryFiles.
std::vector<RecoveryWrite> planRecovery(const RecoveryState& state);

// What became of the work on the way out: the recovery files written, and the ones that could
// not be, each as its name and why ("SCRNA.SAV (Disk full)").
struct RecoveryOutcome {
  std::vector<std::string> kept;
  std::vector<std::string> lost;
};

// Writes the recovery files the designer's pages call for, each under the first of its names
// that is free and takes it (recoveryTargets). One that cannot be written does not stop the
// others. Never throws: it runs on the way out.
RecoveryOutcome writeRecoveryFiles(Designer& d);

// Where the recovery file of the given .SAV name may go, to be tried in turn: the names of
// .SAV, .SV1 ... .SV9 that are free (no entry of the name at all, not even a link that leads
// nowhere), or when none is, the oldest of the .SV files.
constexpr int kRecoveryVersions = 9;
std::vector<std::string> recoveryTargets(console::FileStore& files, std::string_view savName);

// The lines that tell the user what became of the work ("vidpad: unsaved work kept in
// SCRNA.SAV; rename it to SCRNA.BLD to take it back"), for standard error.
std::vector<std::string> recoveryReport(const RecoveryOutcome& outcome);

// While one lives, a process that ends through exit() from below the designer (Xlib ends its
// program that way when the display's connection is lost) still keeps the work: the recovery
// files are written and `report` is told what became of them. One at a time.
class KeepWorkAtExit {
 public:
  // Registers the exit hook (the first guard does it too). A program calls it before anything
  // else registers one, such as a terminal session that gives the terminal back at exit: hooks
  // run last first, so the work is then kept after the terminal is given back.
  static void registerHook();

  KeepWorkAtExit(Designer& d, std::function<void(const RecoveryOutcome&)> report);
  ~KeepWorkAtExit();
  KeepWorkAtExit(const KeepWorkAtExit&) = delete;
  KeepWorkAtExit& operator=(const KeepWorkAtExit&) = delete;
};

// The recovery files present in the store's folder, in the order of kRecoveryFiles, each's
// .SAV before its .SV1 ... .SV9.
std::vector<std::string> recoveryFilesPresent(console::FileStore& files);

// The title screen's line about them, on row 22 from column 7 and never past column 79: ""
// when there are none. A file's further versions follow its name ("SCRNA.SAV,SV1-SV3"); names
// that do not fit are counted ("+4 MORE").
constexpr int kRecoveryNoticeRow = 22;
constexpr int kRecoveryNoticeCol = 7;
constexpr std::size_t kRecoveryNoticeWidth = 79 - kRecoveryNoticeCol + 1;
std::string recoveryNotice(std::span<const std::string> present);

}  // namespace designer

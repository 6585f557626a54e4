// Where the undo steps come from, in one place: at each boundary between two actions (a key or a
// menu action) every page is compared with what it held at the boundary before, and a page that
// changed gives its owner one step. The handlers know nothing of it, so whatever changes a
// drawing is undoable. A page's owner is its slot, or the notes pad while the pad is on it; the
// pad opening or closing swaps other content into the page, which is no step of anyone's.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "designer/page_edits.h"
#include "designer/undo_history.h"

namespace designer {

// The four pages as they are now, which of them holds the notes pad, and each page's cursor.
struct PagesNow {
  std::span<const std::uint8_t, console::kTextMemoryBytes> memory;
  int notesPage = -1;  // -1: the pad is closed
  std::array<Cursor, 4> cursors{};
  // Each page's count of writes (TextConsole::pageWrites), where known: a page whose count is
  // the same as at the last boundary is unchanged, and is not compared.
  std::optional<std::array<std::uint64_t, 4>> writes{};
  // Each page's count of writes by row (TextConsole::rowWrites), where known: only the rows whose
  // counts have moved are compared and copied.
  std::array<const console::RowWrites*, 4> rowWrites{};
};

// A typed printable character goes on a run of typing, which is one step; anything else is a
// step of its own and ends the run.
enum class ActionKind { Typing, Other };

class UndoRecorder {
 public:
  explicit UndoRecorder(UndoBounds bounds = {}) : histories_(bounds) {}

  // An action begins (its changes are found at the next settle).
  void begin(ActionKind kind);
  // A boundary: each page that changed since the last one gives its owner a step. The first
  // boundary only takes the pages as they are.
  void settle(const PagesNow& now);
  // The last step of the owner of page undone (or the next one redone), its cells written
  // through cells; gives the cursor that goes with it, or nothing when there is no step. Call
  // right after settle, with the page as settle saw it.
  std::optional<Cursor> undo(int page, PageCells& cells) { return takeStep(page, cells, false); }
  std::optional<Cursor> redo(int page, PageCells& cells) { return takeStep(page, cells, true); }

  // Every step so far, a run of typing still going on included.
  const UndoHistories& histories();

 private:
  struct Baseline {
    PageImage cells{};
    Cursor cursor{1, 1};
    bool valid = false;
    std::optional<std::uint64_t> writes{};  // the page's count of writes when last compared
    std::optional<console::RowWrites> rowWrites{};  // and its rows' counts, where known
  };
  int ownerOf(int page) const { return page == notesPage_ ? UndoHistories::kNotes : page; }
  std::optional<Cursor> takeStep(int page, PageCells& cells, bool forward);
  // The run of typing goes into its owner's history, when it has changed since it last went.
  void recordRun();

  UndoHistories histories_;
  std::array<Baseline, UndoHistories::kCount> baselines_;  // by owner
  int notesPage_ = -1;  // where the pad was at the last boundary
  ActionKind kind_ = ActionKind::Other;
  bool runOpen_ = false;  // the last step was typing, and nothing came after it
  int runOwner_ = 0;
  Baseline runStart_;  // the owner's page before the run's first key
  Cursor runEndCursor_{1, 1};  // the cursor after the run's last key that changed the page
  bool runPending_ = false;    // the run has keys its history's step does not have yet
  bool runRecorded_ = false;   // the run has a step in its history already (replaced as it grows)
};

}  // namespace designer

#include "designer/undo_recorder.h"

#include <algorithm>
#include <cstring>

namespace designer {

void UndoRecorder::begin(ActionKind kind) {
  kind_ = kind;
  if (kind == ActionKind::Typing) return;
  recordRun();
  runOpen_ = false;
}

void UndoRecorder::recordRun() {
  if (!runPending_) return;
  runPending_ = false;
  const Baseline& end = baselines_[static_cast<std::size_t>(runOwner_)];
  histories_.record(runOwner_,
                    UndoStep::between(runStart_.cells, end.cells, runStart_.cursor, runEndCursor_),
                    runRecorded_);
  runRecorded_ = true;
}

void UndoRecorder::settle(const PagesNow& now) {
  if (now.notesPage != notesPage_) {
    // The pad opened or closed: whatever it held is gone from the page, and a pad opened anew
    // starts a history of its own.
    recordRun();
    histories_[UndoHistories::kNotes].clear();
    baselines_[UndoHistories::kNotes].valid = false;
    if (runOwner_ == UndoHistories::kNotes) runOpen_ = false;
    notesPage_ = now.notesPage;
  }
  for (int page = 0; page < 4; ++page) {
    const int owner = ownerOf(page);
    Baseline& base = baselines_[static_cast<std::size_t>(owner)];
    const std::uint8_t* cells = now.memory.data() + page * console::kPageStride;
    const Cursor cursor = now.cursors[static_cast<std::size_t>(page)];
    const std::optional<std::uint64_t> writes =
        now.writes ? std::optional((*now.writes)[static_cast<std::size_t>(page)]) : std::nullopt;
    if (!base.valid) {
      std::copy_n(cells, base.cells.size(), base.cells.begin());
      base.cursor = cursor;
      base.valid = true;
      base.writes = writes;
      continue;
    }
    const bool unwritten = writes && base.writes == writes;
    base.writes = writes;
    if (!unwritten && std::memcmp(base.cells.data(), cells, base.cells.size()) != 0) {
      const bool typing = kind_ == ActionKind::Typing;
      const bool goesOn = typing && runOpen_ && runOwner_ == owner;
      if (!goesOn) recordRun();  // the run before this step goes first
      if (typing) {
        // A run of typing is one step, from the page before its first key: it is worked out
        // once the run ends (or is looked at), not again at every key.
        if (!goesOn) {
          runStart_ = {base.cells, base.cursor, true};
          runRecorded_ = false;
        }
        std::copy_n(cells, base.cells.size(), base.cells.begin());
        runEndCursor_ = cursor;
        runPending_ = true;
      } else {
        PageImage after;
        std::copy_n(cells, after.size(), after.begin());
        histories_.record(owner, UndoStep::between(base.cells, after, base.cursor, cursor), false);
        base.cells = after;
      }
      runOpen_ = typing;
      runOwner_ = owner;
    }
    base.cursor = cursor;
  }
}

const UndoHistories& UndoRecorder::histories() {
  recordRun();
  return histories_;
}

std::optional<Cursor> UndoRecorder::takeStep(int page, PageCells& cells, bool forward) {
  recordRun();
  const int owner = ownerOf(page);
  const UndoStep* step = forward ? histories_[owner].redo() : histories_[owner].undo();
  if (!step) return std::nullopt;
  Baseline& base = baselines_[static_cast<std::size_t>(owner)];
  if (forward) {
    step->writeAfter(cells);
    step->writeAfter(base.cells);
  } else {
    step->writeBefore(cells);
    step->writeBefore(base.cells);
  }
  base.cursor = forward ? step->cursorAfter() : step->cursorBefore();
  runOpen_ = false;
  return base.cursor;
}

}  // namespace designer

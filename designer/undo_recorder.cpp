#include "designer/undo_recorder.h"

#include <algorithm>
#include <cstring>

namespace designer {

void UndoRecorder::begin(ActionKind kind) {
  kind_ = kind;
  if (kind != ActionKind::Typing) runOpen_ = false;
}

void UndoRecorder::settle(const PagesNow& now) {
  if (now.notesPage != notesPage_) {
    // The pad opened or closed: whatever it held is gone from the page, and a pad opened anew
    // starts a history of its own.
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
      PageImage after;
      std::copy_n(cells, after.size(), after.begin());
      const bool typing = kind_ == ActionKind::Typing;
      const bool goesOn = typing && runOpen_ && runOwner_ == owner;
      if (typing && !goesOn) runStart_ = {base.cells, base.cursor, true};
      const Baseline& from = goesOn ? runStart_ : base;
      histories_.record(owner, UndoStep::between(from.cells, after, from.cursor, cursor), goesOn);
      runOpen_ = typing;
      runOwner_ = owner;
      base.cells = after;
    }
    base.cursor = cursor;
  }
}

std::optional<Cursor> UndoRecorder::takeStep(int page, PageCells& cells, bool forward) {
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

#include "designer/undo_recorder.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace designer {
namespace {

constexpr int kImageRows = console::kImageBytes / console::kPageRowBytes;
constexpr std::uint32_t kAllImageRows = (1u << kImageRows) - 1;

// The rows of the image that may differ from what it was when counted before: all of them when
// either count is unknown.
std::uint32_t rowsWritten(const std::optional<console::RowWrites>& before,
                          const console::RowWrites* now) {
  if (!before || !now) return kAllImageRows;
  std::uint32_t rows = 0;
  for (int row = 0; row < kImageRows; ++row) {
    const auto r = static_cast<std::size_t>(row);
    if ((*before)[r] != (*now)[r]) rows |= 1u << row;
  }
  return rows;
}

bool rowsDiffer(const PageImage& image, const std::uint8_t* cells, std::uint32_t rows) {
  if (rows == kAllImageRows) return std::memcmp(image.data(), cells, image.size()) != 0;
  for (; rows; rows &= rows - 1) {
    const std::size_t from =
        static_cast<std::size_t>(std::countr_zero(rows)) * console::kPageRowBytes;
    if (std::memcmp(image.data() + from, cells + from, console::kPageRowBytes) != 0) return true;
  }
  return false;
}

void copyRows(const std::uint8_t* cells, std::uint32_t rows, PageImage& image) {
  if (rows == kAllImageRows) {
    std::copy_n(cells, image.size(), image.begin());
    return;
  }
  for (; rows; rows &= rows - 1) {
    const std::size_t from =
        static_cast<std::size_t>(std::countr_zero(rows)) * console::kPageRowBytes;
    std::copy_n(cells + from, console::kPageRowBytes,
                image.begin() + static_cast<std::ptrdiff_t>(from));
  }
}

}  // namespace

[[gnu::hot]] void UndoRecorder::begin(ActionKind kind) {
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

[[gnu::hot]] void UndoRecorder::settle(const PagesNow& now) {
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
    const console::RowWrites* rowWrites = now.rowWrites[static_cast<std::size_t>(page)];
    if (!base.valid) {
      std::copy_n(cells, base.cells.size(), base.cells.begin());
      base.cursor = cursor;
      base.valid = true;
      base.writes = writes;
      base.rowWrites = rowWrites ? std::optional(*rowWrites) : std::nullopt;
      continue;
    }
    const bool unwritten = writes && base.writes == writes;
    base.writes = writes;
    const std::uint32_t rows = unwritten ? 0 : rowsWritten(base.rowWrites, rowWrites);
    // The rows not written are the same as the baseline's; those written are after this.
    if (!unwritten) base.rowWrites = rowWrites ? std::optional(*rowWrites) : std::nullopt;
    if (rows && rowsDiffer(base.cells, cells, rows)) {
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
        copyRows(cells, rows, base.cells);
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

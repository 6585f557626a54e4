// Undo and redo for the drawings, as plain data. A step is what one key or menu action changed in
// rows 1 to 24 of a page: the runs of bytes that differ, each with its bytes before and after,
// and the cursor on either side. A history is one page owner's steps (a slot's, or the notes
// pad's) with the point undo has reached; the histories together keep to a byte bound, dropping
// the oldest steps first.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "console/text_console.h"
#include "designer/page_edits.h"

namespace designer {

// Rows 1 to 24 of a page, as an image file holds them.
using PageImage = std::array<std::uint8_t, console::kImageBytes>;

class UndoStep {
 public:
  UndoStep() = default;
  // What changed from before to after. Empty when no byte did: a cursor move alone is no step.
  static UndoStep between(const PageImage& before, const PageImage& after, Cursor cursorBefore,
                          Cursor cursorAfter);

  bool empty() const { return runs_.empty(); }
  Cursor cursorBefore() const { return cursorBefore_; }
  Cursor cursorAfter() const { return cursorAfter_; }
  // Puts the changed bytes as they were before the step (undo) or after it (redo).
  void writeBefore(PageImage& page) const;
  void writeAfter(PageImage& page) const;
  void writeBefore(PageCells& page) const;
  void writeAfter(PageCells& page) const;
  // The memory the step takes, its own record included.
  std::size_t bytesHeld() const;

 private:
  struct Run {
    std::uint16_t offset;
    std::uint16_t length;
  };
  template <typename Write>
  void write(bool after, Write&& store) const;

  std::vector<Run> runs_;
  std::vector<std::uint8_t> bytes_;  // for each run: its bytes before, then its bytes after
  Cursor cursorBefore_{1, 1};
  Cursor cursorAfter_{1, 1};
};

// One page owner's steps, oldest first, and how many of them are done (the rest can be redone).
class UndoHistory {
 public:
  // A new step drops what could be redone. With replacesLast, and a last step with nothing
  // undone, it takes the last step's place instead: a run of typing grows as one step, from the
  // page before its first key.
  void record(UndoStep step, std::uint64_t sequence, bool replacesLast);
  bool canReplaceLast() const { return done_ > 0 && done_ == steps_.size(); }
  // The step to write back (its before bytes) and the point moved back; nullptr: none.
  const UndoStep* undo();
  // The step to write again (its after bytes) and the point moved on; nullptr: none.
  const UndoStep* redo();
  void clear();
  // The oldest step goes; when it was not done yet, all that could be redone goes with it.
  void dropOldest();

  bool empty() const { return steps_.empty(); }
  std::size_t size() const { return steps_.size(); }
  std::size_t undoable() const { return done_; }
  std::size_t bytesHeld() const { return bytes_; }
  // When the oldest step was recorded (a number from the histories' one counter).
  std::uint64_t oldestSequence() const;

 private:
  struct Entry {
    UndoStep step;
    std::uint64_t sequence;
  };
  std::deque<Entry> steps_;
  std::size_t done_ = 0;
  std::size_t bytes_ = 0;
};

// The byte bounds: each history on its own, and all of them together, which wins.
struct UndoBounds {
  std::size_t perHistory = std::size_t{1} << 20;
  std::size_t total = std::size_t{4} << 20;
};

// The histories of the four slots and of the notes pad, under one bound.
class UndoHistories {
 public:
  static constexpr int kNotes = 4;  // the notes pad's history; 0-3 are the slots'
  static constexpr int kCount = 5;

  explicit UndoHistories(UndoBounds bounds = {}) : bounds_(bounds) {}

  // Records into a history, then drops the oldest steps, of that history first and then of all,
  // until the bounds hold again; the step just recorded always stays.
  void record(int owner, UndoStep step, bool replacesLast);
  UndoHistory& operator[](int owner) { return histories_.at(static_cast<std::size_t>(owner)); }
  const UndoHistory& operator[](int owner) const {
    return histories_.at(static_cast<std::size_t>(owner));
  }
  std::size_t bytesHeld() const;
  const UndoBounds& bounds() const { return bounds_; }

 private:
  UndoBounds bounds_;
  std::array<UndoHistory, kCount> histories_;
  std::uint64_t nextSequence_ = 0;
};

}  // namespace designer

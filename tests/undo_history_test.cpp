#include "designer/undo_history.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "designer/undo_recorder.h"

namespace {

using designer::ActionKind;
using designer::Cursor;
using designer::PageImage;
using designer::PagesNow;
using designer::UndoBounds;
using designer::UndoHistories;
using designer::UndoHistory;
using designer::UndoRecorder;
using designer::UndoStep;

// A drawing with something in every byte, so that a step written to the wrong place shows.
PageImage drawing(int seed = 0) {
  PageImage page;
  for (std::size_t i = 0; i < page.size(); ++i)
    page[i] = static_cast<std::uint8_t>(i % 2 ? 0x1E + seed
                                              : 'A' + (static_cast<int>(i / 2) + seed) % 26);
  return page;
}

std::string differences(const PageImage& want, const PageImage& got) {
  std::string out;
  for (std::size_t i = 0; i < want.size(); ++i)
    if (want[i] != got[i])
      out += " " + std::to_string(i) + ":" + std::to_string(got[i]) + "!=" +
             std::to_string(want[i]);
  return out;
}

// ---------------------------------------------------------------------------------------------
// A step between two pages writes either one back, byte for byte, and holds little for little.

struct ChangeCase {
  const char* name;
  std::function<void(PageImage&)> change;
  std::size_t maxBytesHeld;  // what the step may take at most
};
void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }

class StepBetween : public testing::TestWithParam<ChangeCase> {};

TEST_P(StepBetween, WritesBothSidesBackExactly) {
  const PageImage before = drawing();
  PageImage after = before;
  GetParam().change(after);
  const UndoStep step = UndoStep::between(before, after, {3, 4}, {5, 6});
  ASSERT_FALSE(step.empty());
  EXPECT_EQ(step.cursorBefore(), (Cursor{3, 4}));
  EXPECT_EQ(step.cursorAfter(), (Cursor{5, 6}));

  PageImage page = after;
  step.writeBefore(page);
  EXPECT_EQ(differences(before, page), "");
  step.writeAfter(page);
  EXPECT_EQ(differences(after, page), "");
  EXPECT_LE(step.bytesHeld(), GetParam().maxBytesHeld);
}

// The record of a step with nothing in it, as bytesHeld counts it.
const std::size_t kEmpty = UndoStep{}.bytesHeld();

INSTANTIATE_TEST_SUITE_P(
    Changes, StepBetween,
    testing::Values(
        ChangeCase{"first byte", [](PageImage& p) { p[0] = '#'; }, kEmpty + 8},
        ChangeCase{"last byte", [](PageImage& p) { p[3839] = 0x4F; }, kEmpty + 8},
        ChangeCase{"one cell, both bytes",
                   [](PageImage& p) {
                     p[1000] = '#';
                     p[1001] = 0x4F;
                   },
                   kEmpty + 8},
        ChangeCase{"typed along a row: characters only, one run",
                   [](PageImage& p) {
                     for (int c = 0; c < 10; ++c) p[static_cast<std::size_t>(160 + 2 * c)] = '*';
                   },
                   kEmpty + 4 + 2 * 19},
        ChangeCase{"two changes far apart: two runs",
                   [](PageImage& p) {
                     p[10] = '#';
                     p[3000] = '#';
                   },
                   kEmpty + 2 * (4 + 2)},
        ChangeCase{"changes three bytes apart: two runs",
                   [](PageImage& p) {
                     p[100] = '#';
                     p[104] = '#';
                   },
                   kEmpty + 2 * (4 + 2)},
        ChangeCase{"whole page", [](PageImage& p) { p = drawing(5); },
                   kEmpty + 4 + 2 * 3840}));

TEST(UndoStep, NothingChangedIsNoStep) {
  EXPECT_TRUE(UndoStep::between(drawing(), drawing(), {1, 1}, {9, 9}).empty());
}

// ---------------------------------------------------------------------------------------------
// One history: undo and redo in order, a new step after an undo drops the redo steps.

// A step that puts `to` at byte `at` over `from`.
UndoStep byteStep(int at, std::uint8_t from, std::uint8_t to) {
  PageImage before{}, after{};
  before[static_cast<std::size_t>(at)] = from;
  after[static_cast<std::size_t>(at)] = to;
  return UndoStep::between(before, after, {1, 1}, {1, 2});
}

TEST(UndoHistory, UndoRedoAndANewStepAfterUndo) {
  UndoHistory h;
  EXPECT_EQ(h.undo(), nullptr);
  EXPECT_EQ(h.redo(), nullptr);
  h.record(byteStep(0, 0, 1), 0, false);
  h.record(byteStep(2, 0, 2), 1, false);
  h.record(byteStep(4, 0, 3), 2, false);

  PageImage page{};
  page[0] = 1, page[2] = 2, page[4] = 3;
  h.undo()->writeBefore(page);
  h.undo()->writeBefore(page);
  EXPECT_EQ(page[0] + page[2] + page[4], 1);
  h.redo()->writeAfter(page);
  EXPECT_EQ(page[2], 2);
  EXPECT_EQ(h.undoable(), 2u);

  h.record(byteStep(6, 0, 4), 3, false);  // the step at byte 4 can no longer be redone
  EXPECT_EQ(h.size(), 3u);
  EXPECT_EQ(h.redo(), nullptr);
  h.undo()->writeBefore(page);
  h.undo()->writeBefore(page);
  h.undo()->writeBefore(page);
  EXPECT_EQ(h.undo(), nullptr);
  EXPECT_EQ(differences(PageImage{}, page), "");
}

TEST(UndoHistory, ReplacingTheLastStepOnlyWithNothingUndone) {
  UndoHistory h;
  EXPECT_FALSE(h.canReplaceLast());
  h.record(byteStep(0, 0, 1), 0, false);
  h.record(byteStep(2, 0, 2), 1, true);
  EXPECT_EQ(h.size(), 1u);
  h.undo();
  EXPECT_FALSE(h.canReplaceLast());
  h.record(byteStep(4, 0, 3), 2, true);  // after an undo: a step of its own
  EXPECT_EQ(h.size(), 1u);
  EXPECT_EQ(h.undoable(), 1u);
}

// ---------------------------------------------------------------------------------------------
// The bounds.

UndoStep wholePageStep(int seed) {
  return UndoStep::between(drawing(seed), drawing(seed + 1), {1, 1}, {1, 1});
}

TEST(UndoHistories, EachHistoryKeepsToItsBoundOldestFirst) {
  const std::size_t one = wholePageStep(0).bytesHeld();
  UndoHistories all(UndoBounds{3 * one, 100 * one});
  for (int i = 0; i < 5; ++i) all.record(0, wholePageStep(i), false);
  EXPECT_EQ(all[0].size(), 3u);
  // What is left is the newest three: undoing them all gives the page before the third.
  PageImage page = drawing(5);
  while (const UndoStep* step = all[0].undo()) step->writeBefore(page);
  EXPECT_EQ(differences(drawing(2), page), "");
}

TEST(UndoHistories, TheTotalBoundDropsTheOldestOfAll) {
  const std::size_t one = wholePageStep(0).bytesHeld();
  UndoHistories all(UndoBounds{10 * one, 4 * one});
  all.record(1, wholePageStep(0), false);  // oldest
  all.record(2, wholePageStep(0), false);
  all.record(1, wholePageStep(1), false);
  all.record(2, wholePageStep(1), false);
  all.record(3, wholePageStep(0), false);  // over the bound: slot 1's first step goes
  EXPECT_EQ(all[1].size(), 1u);
  EXPECT_EQ(all[2].size(), 2u);
  EXPECT_EQ(all[3].size(), 1u);
  EXPECT_LE(all.bytesHeld(), 4 * one);
}

TEST(UndoHistories, DroppingAStepNotYetRedoneDropsTheRedoSteps) {
  const std::size_t one = wholePageStep(0).bytesHeld();
  UndoHistories all(UndoBounds{10 * one, 3 * one});
  all.record(0, wholePageStep(0), false);
  all.record(0, wholePageStep(1), false);
  all[0].undo();
  all[0].undo();
  all.record(1, wholePageStep(0), false);
  all.record(1, wholePageStep(1), false);  // slot 0's oldest was undone: all of slot 0 goes
  EXPECT_TRUE(all[0].empty());
  EXPECT_EQ(all[1].size(), 2u);
}

// With the bounds the designer uses, every slot keeps at least its last thousand row edits (a
// Del at column 1 moves a whole row), however many whole-page steps another slot piles up, and
// the total holds when every history is full.
TEST(UndoHistories, TheDesignersBoundsKeepAThousandRowEditsPerSlot) {
  UndoHistories all;
  for (int slot = 0; slot < 4; ++slot) {
    for (int i = 0; i < 1000; ++i) {
      PageImage before = drawing(i), after = before;
      for (std::size_t b = 0; b < 160; ++b)
        after[320 + b] = static_cast<std::uint8_t>(static_cast<std::size_t>(i) + b);
      all.record(slot, UndoStep::between(before, after, {3, 1}, {3, 1}), false);
    }
  }
  for (int i = 0; i < 2000; ++i) all.record(0, wholePageStep(i), false);
  for (int slot = 1; slot < 4; ++slot) EXPECT_EQ(all[slot].size(), 1000u) << slot;
  EXPECT_LE(all[0].bytesHeld(), all.bounds().perHistory);
  for (int i = 0; i < 2000; ++i) all.record(i % 5, wholePageStep(i), false);
  EXPECT_LE(all.bytesHeld(), all.bounds().total);
  EXPECT_GT(all.bytesHeld(), all.bounds().total - 2 * wholePageStep(0).bytesHeld());
}

// ---------------------------------------------------------------------------------------------
// The recorder: steps found by comparing the pages at each boundary.

struct Pages {
  std::array<std::uint8_t, console::kTextMemoryBytes> memory{};
  int notesPage = -1;
  std::array<Cursor, 4> cursors{{{1, 1}, {1, 1}, {1, 1}, {1, 1}}};

  // Each row's count of writes, as the console keeps it: here it moves when the row's bytes have
  // changed since the last look, so that the recorder compares only the rows that changed.
  mutable std::array<console::RowWrites, 4> rowWrites{};
  mutable std::array<std::uint8_t, console::kTextMemoryBytes> seen{};

  PagesNow now() const {
    PagesNow out{memory, notesPage, cursors};
    for (int page = 0; page < 4; ++page) {
      const auto p = static_cast<std::size_t>(page);
      for (int row = 0; row < console::kRows; ++row) {
        const auto from = static_cast<std::ptrdiff_t>(page * console::kPageStride +
                                                      row * console::kPageRowBytes);
        if (!std::equal(memory.begin() + from, memory.begin() + from + console::kPageRowBytes,
                        seen.begin() + from))
          ++rowWrites[p][static_cast<std::size_t>(row)];
      }
      out.rowWrites[p] = &rowWrites[p];
    }
    seen = memory;
    return out;
  }
  std::uint8_t& at(int page, int offset) {
    return memory[static_cast<std::size_t>(page * console::kPageStride + offset)];
  }
  PageImage image(int page) const {
    PageImage out;
    std::copy_n(memory.begin() + static_cast<std::ptrdiff_t>(page * console::kPageStride),
                out.size(), out.begin());
    return out;
  }
  void load(int page, const PageImage& image) {
    std::copy(image.begin(), image.end(),
              memory.begin() + static_cast<std::ptrdiff_t>(page * console::kPageStride));
  }
};

class PageWriter final : public designer::PageCells {
 public:
  PageWriter(Pages& pages, int page) : pages_(pages), page_(page) {}
  int peek(int offset) override { return pages_.at(page_, offset); }
  void poke(int offset, int value) override {
    pages_.at(page_, offset) = static_cast<std::uint8_t>(value);
  }

 private:
  Pages& pages_;
  int page_;
};

struct RecorderRig {
  Pages pages;
  UndoRecorder recorder;
  RecorderRig() {
    for (int p = 0; p < 4; ++p) pages.load(p, drawing(p));
    recorder.settle(pages.now());
  }
  // One action on page p: its kind, what it does, then the boundary after it.
  void act(ActionKind kind, const std::function<void(Pages&)>& action) {
    recorder.begin(kind);
    action(pages);
    recorder.settle(pages.now());
  }
  void type(int page, int cell, char c) {
    act(ActionKind::Typing, [=](Pages& p) {
      p.at(page, 2 * cell) = static_cast<std::uint8_t>(c);
      p.cursors[static_cast<std::size_t>(page)].col = cell % 80 + 2;
    });
  }
  std::optional<Cursor> undo(int page) { return step(page, false); }
  std::optional<Cursor> redo(int page) { return step(page, true); }
  // Alt-Z or Alt-Y as the designer takes it: an action of its own, the cursor put back.
  std::optional<Cursor> step(int page, bool forward) {
    recorder.begin(ActionKind::Other);
    PageWriter w(pages, page);
    auto cursor = forward ? recorder.redo(page, w) : recorder.undo(page, w);
    if (cursor) pages.cursors[static_cast<std::size_t>(page)] = *cursor;
    recorder.settle(pages.now());
    return cursor;
  }
};

// Only the rows written since the last boundary are compared and kept: a step that changes rows
// far apart, in a run of typing or not, gives all of them back.
TEST(UndoRecorder, AStepOverRowsFarApartIsUndoneWhole) {
  using console::cellOffset;
  RecorderRig rig;
  const PageImage start = rig.pages.image(0);
  rig.act(ActionKind::Other, [](Pages& p) {
    p.at(0, cellOffset(3, 1)) = 'x';
    p.at(0, cellOffset(20, 5)) = 'y';
  });
  const PageImage drawn = rig.pages.image(0);
  rig.type(0, 0, 'a');
  rig.act(ActionKind::Typing, [](Pages& p) {  // a key that wraps: two rows at once
    p.at(0, cellOffset(2, 1)) = 'b';
    p.at(0, cellOffset(24, 80)) = 'c';
  });
  ASSERT_TRUE(rig.undo(0));
  EXPECT_EQ(rig.pages.image(0), drawn);
  ASSERT_TRUE(rig.undo(0));
  EXPECT_EQ(rig.pages.image(0), start);
  ASSERT_TRUE(rig.redo(0));
  ASSERT_TRUE(rig.redo(0));
  EXPECT_EQ(rig.pages.image(0)[cellOffset(24, 80)], 'c');
  EXPECT_EQ(rig.pages.image(0)[cellOffset(2, 1)], 'b');
}

TEST(UndoRecorder, ARunOfTypingIsOneStepAndAnyOtherKeyEndsIt) {
  RecorderRig rig;
  rig.type(0, 0, 'a');
  rig.type(0, 1, 'b');
  rig.act(ActionKind::Other, [](Pages& p) { p.cursors[0] = {5, 5}; });  // a cursor move
  rig.type(0, 2, 'c');
  rig.act(ActionKind::Other, [](Pages& p) { p.at(0, 100) = 12; });  // a control code
  rig.type(0, 3, 'd');
  EXPECT_EQ(rig.recorder.histories()[0].size(), 4u);

  const PageImage typed = rig.pages.image(0);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(rig.undo(0)) << i;
  EXPECT_FALSE(rig.undo(0));
  EXPECT_EQ(differences(drawing(0), rig.pages.image(0)), "");
  EXPECT_EQ(rig.pages.cursors[0], (Cursor{1, 1}));
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(rig.redo(0)) << i;
  EXPECT_FALSE(rig.redo(0));
  EXPECT_EQ(differences(typed, rig.pages.image(0)), "");
  EXPECT_EQ(rig.pages.cursors[0], (Cursor{5, 5}));
}

// A run looked at while it goes on, or broken by typing on another page, is recorded as if at
// every key: one step a run, undone to the page before its first key.
TEST(UndoRecorder, ARunLookedAtMidwayOrBrokenByAnotherPageStaysOneStep) {
  RecorderRig rig;
  rig.type(0, 0, 'a');
  EXPECT_EQ(rig.recorder.histories()[0].size(), 1u);
  rig.type(0, 1, 'b');
  rig.type(1, 0, 'x');  // another page: a run of its own
  rig.type(0, 2, 'c');  // and page 0 a new one
  EXPECT_EQ(rig.recorder.histories()[0].size(), 2u);
  EXPECT_EQ(rig.recorder.histories()[1].size(), 1u);
  EXPECT_TRUE(rig.undo(0));
  EXPECT_EQ(rig.pages.at(0, 4), drawing(0)[4]);
  EXPECT_EQ(rig.pages.at(0, 2), 'b');
  EXPECT_TRUE(rig.undo(0));
  EXPECT_EQ(differences(drawing(0), rig.pages.image(0)), "");
  EXPECT_EQ(rig.pages.cursors[0], (Cursor{1, 1}));
  EXPECT_TRUE(rig.undo(1));
  EXPECT_EQ(differences(drawing(1), rig.pages.image(1)), "");
}

TEST(UndoRecorder, UndoAndRedoAreNoStepsThemselves) {
  RecorderRig rig;
  rig.type(0, 0, 'a');
  rig.act(ActionKind::Other, [](Pages& p) { p.at(0, 10) = '!'; });
  rig.undo(0);
  rig.undo(0);
  rig.redo(0);
  EXPECT_EQ(rig.recorder.histories()[0].size(), 2u);
  EXPECT_EQ(rig.recorder.histories()[0].undoable(), 1u);
  // Typing right after an undo starts a step of its own instead of joining the one redone.
  rig.type(0, 5, 'z');
  EXPECT_EQ(rig.recorder.histories()[0].size(), 2u);
  rig.undo(0);
  EXPECT_EQ(rig.pages.at(0, 0), 'a');
  EXPECT_EQ(rig.pages.at(0, 10), drawing(0)[10]);
}

TEST(UndoRecorder, EachSlotHasItsOwnHistory) {
  RecorderRig rig;
  rig.type(0, 0, 'a');
  rig.type(1, 0, 'b');  // a typing run does not go on across pages
  rig.type(1, 1, 'c');
  EXPECT_EQ(rig.recorder.histories()[0].size(), 1u);
  EXPECT_EQ(rig.recorder.histories()[1].size(), 1u);
  rig.undo(1);
  EXPECT_EQ(rig.pages.at(0, 0), 'a');
  EXPECT_EQ(differences(drawing(1), rig.pages.image(1)), "");
  rig.undo(0);
  EXPECT_EQ(differences(drawing(0), rig.pages.image(0)), "");
}

// The pad opens on slot 2's page: the notes loaded over the drawing are no step, and undo on
// that page undoes notes only; closing it brings the drawing back, which is no step either.
TEST(UndoRecorder, TheNotesPadHasItsOwnHistoryWhileItIsOpen) {
  RecorderRig rig;
  rig.type(2, 0, 'd');  // drawing
  const PageImage drawn = rig.pages.image(2);
  rig.act(ActionKind::Other, [](Pages& p) {
    p.load(2, drawing(9));
    p.notesPage = 2;
  });
  EXPECT_FALSE(rig.undo(2));  // nothing in the notes yet; the drawing's step stays its own
  EXPECT_EQ(differences(drawing(9), rig.pages.image(2)), "");
  rig.type(2, 40, 'n');
  rig.type(2, 41, 'o');
  EXPECT_TRUE(rig.undo(2));
  EXPECT_EQ(differences(drawing(9), rig.pages.image(2)), "");
  EXPECT_TRUE(rig.redo(2));
  rig.act(ActionKind::Other, [&](Pages& p) {
    p.load(2, drawn);
    p.notesPage = -1;
  });
  EXPECT_EQ(rig.recorder.histories()[UndoHistories::kNotes].size(), 0u);
  EXPECT_EQ(rig.recorder.histories()[2].size(), 1u);
  EXPECT_TRUE(rig.undo(2));
  EXPECT_EQ(differences(drawing(2), rig.pages.image(2)), "");
}

// Clearing the slot that holds the pad closes the pad and clears the page: for the slot that is
// a change from its drawing (not from the notes), which undo brings back.
TEST(UndoRecorder, ClearingThePadsSlotIsAStepFromTheDrawing) {
  RecorderRig rig;
  rig.act(ActionKind::Other, [](Pages& p) {
    p.load(3, drawing(9));
    p.notesPage = 3;
  });
  rig.type(3, 0, 'n');
  rig.act(ActionKind::Other, [](Pages& p) {
    p.load(3, PageImage{});
    p.notesPage = -1;
  });
  EXPECT_TRUE(rig.undo(3));
  EXPECT_EQ(differences(drawing(3), rig.pages.image(3)), "");
  EXPECT_FALSE(rig.undo(3));
}

}  // namespace

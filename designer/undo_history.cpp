#include "designer/undo_history.h"

#include <cstring>
#include <limits>
#include <utility>

namespace designer {
namespace {

constexpr std::size_t kImageBytes = console::kImageBytes;
// Unchanged bytes between two changes that are kept inside one run: a run's record costs four
// bytes, and each unchanged byte in a run two (before and after), so gaps up to two are cheaper
// kept. Typing along a row changes every other byte and stays one run.
constexpr std::size_t kMaxGap = 2;
// What the allocator adds to each of a step's two blocks, counted against the bound too.
constexpr std::size_t kBlockOverhead = 16;

// The first byte from `from` on where the two images differ (kImageBytes: none), eight bytes at
// a time across the unchanged stretches, which are most of a page.
std::size_t nextDifference(const PageImage& before, const PageImage& after, std::size_t from) {
  constexpr std::size_t kWord = sizeof(std::uint64_t);
  while (from + kWord <= kImageBytes &&
         std::memcmp(before.data() + from, after.data() + from, kWord) == 0)
    from += kWord;
  while (from < kImageBytes && before[from] == after[from]) ++from;
  return from;
}

}  // namespace

UndoStep UndoStep::between(const PageImage& before, const PageImage& after, Cursor cursorBefore,
                           Cursor cursorAfter) {
  // The runs first, then the step takes exactly what they need.
  std::array<Run, kImageBytes / (kMaxGap + 1) + 1> runs;
  std::size_t runCount = 0, runBytes = 0;
  for (std::size_t i = nextDifference(before, after, 0); i < kImageBytes;) {
    std::size_t end = i + 1;  // one past the last changed byte of the run
    for (std::size_t j = end; j < kImageBytes && j <= end + kMaxGap; ++j)
      if (before[j] != after[j]) end = j + 1;
    runs[runCount++] = {static_cast<std::uint16_t>(i), static_cast<std::uint16_t>(end - i)};
    runBytes += end - i;
    i = nextDifference(before, after, end);
  }
  UndoStep step;
  step.runs_.assign(runs.begin(), runs.begin() + static_cast<std::ptrdiff_t>(runCount));
  step.bytes_.reserve(2 * runBytes);
  for (const Run& run : step.runs_) {
    const auto from = static_cast<std::ptrdiff_t>(run.offset);
    const auto to = from + run.length;
    step.bytes_.insert(step.bytes_.end(), before.begin() + from, before.begin() + to);
    step.bytes_.insert(step.bytes_.end(), after.begin() + from, after.begin() + to);
  }
  step.cursorBefore_ = cursorBefore;
  step.cursorAfter_ = cursorAfter;
  return step;
}

template <typename Write>
void UndoStep::write(bool after, Write&& store) const {
  std::size_t at = 0;
  for (const Run& run : runs_) {
    const std::size_t from = at + (after ? run.length : 0);
    for (std::size_t k = 0; k < run.length; ++k) store(run.offset + k, bytes_[from + k]);
    at += 2 * std::size_t{run.length};
  }
}

void UndoStep::writeBefore(PageImage& page) const {
  write(false, [&](std::size_t i, std::uint8_t v) { page[i] = v; });
}
void UndoStep::writeAfter(PageImage& page) const {
  write(true, [&](std::size_t i, std::uint8_t v) { page[i] = v; });
}
void UndoStep::writeBefore(PageCells& page) const {
  write(false, [&](std::size_t i, std::uint8_t v) { page.poke(static_cast<int>(i), v); });
}
void UndoStep::writeAfter(PageCells& page) const {
  write(true, [&](std::size_t i, std::uint8_t v) { page.poke(static_cast<int>(i), v); });
}

std::size_t UndoStep::bytesHeld() const {
  return sizeof(UndoStep) + runs_.capacity() * sizeof(Run) + bytes_.capacity() +
         2 * kBlockOverhead;
}

void UndoHistory::record(UndoStep step, std::uint64_t sequence, bool replacesLast) {
  if (replacesLast && canReplaceLast()) {
    Entry& last = steps_.back();
    bytes_ -= last.step.bytesHeld();
    last.step = std::move(step);
    bytes_ += last.step.bytesHeld();
    return;
  }
  while (steps_.size() > done_) {
    bytes_ -= steps_.back().step.bytesHeld();
    steps_.pop_back();
  }
  bytes_ += step.bytesHeld();
  steps_.push_back({std::move(step), sequence});
  done_ = steps_.size();
}

const UndoStep* UndoHistory::undo() {
  if (done_ == 0) return nullptr;
  return &steps_[--done_].step;
}

const UndoStep* UndoHistory::redo() {
  if (done_ == steps_.size()) return nullptr;
  return &steps_[done_++].step;
}

void UndoHistory::clear() {
  steps_.clear();
  done_ = 0;
  bytes_ = 0;
}

void UndoHistory::dropOldest() {
  if (steps_.empty()) return;
  if (done_ == 0) {
    clear();  // the redo steps left would no longer start from the page as it is
    return;
  }
  bytes_ -= steps_.front().step.bytesHeld();
  steps_.pop_front();
  --done_;
}

std::uint64_t UndoHistory::oldestSequence() const {
  return steps_.empty() ? std::numeric_limits<std::uint64_t>::max() : steps_.front().sequence;
}

void UndoHistories::record(int owner, UndoStep step, bool replacesLast) {
  UndoHistory& history = (*this)[owner];
  history.record(std::move(step), nextSequence_++, replacesLast);
  while (history.size() > 1 && history.bytesHeld() > bounds_.perHistory) history.dropOldest();
  while (bytesHeld() > bounds_.total) {
    UndoHistory* oldest = nullptr;
    for (UndoHistory& h : histories_) {
      if (&h == &history && h.size() <= 1) continue;  // the newest step stays
      if (!h.empty() && (!oldest || h.oldestSequence() < oldest->oldestSequence())) oldest = &h;
    }
    if (!oldest) break;
    oldest->dropOldest();
  }
}

std::size_t UndoHistories::bytesHeld() const {
  std::size_t n = 0;
  for (const UndoHistory& h : histories_) n += h.bytesHeld();
  return n;
}

}  // namespace designer

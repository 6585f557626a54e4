// The one interface through which the console model reaches the outside world: present a frame,
// fetch arrived keys (optionally waiting until a deadline), read the clock, sound a tone, and
// reach the file store. The terminal, a window and the headless test platform implement it.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "console/key_event.h"

namespace console {

constexpr int kPageBytes = 4000;  // 80x25 cells of two bytes, as displayed
constexpr int kPageRowBytes = 160;
constexpr std::uint32_t kAllRows = (1u << 25) - 1;  // a bit for each of the 25 rows, row 1 first

enum class CursorShape : std::uint8_t { Underline, HalfBlock };

// What the display shows: the visible page, the cursor and the border.
struct Frame {
  std::span<const std::uint8_t, kPageBytes> cells;
  int cursorRow = 1;  // 1-25
  int cursorCol = 1;  // 1-80
  bool cursorShown = false;
  CursorShape cursorShape = CursorShape::Underline;
  int borderColour = 0;  // 0-31: colour 0-15, plus 16 for the intensity flag
  // The rows whose cells may differ from those of the frame presented before: the others are
  // the same and a platform may pass over them. All of them unless the console knows better.
  std::uint32_t changedRows = kAllRows;
};

// A frame's contents kept beyond the call that presented it.
struct StoredFrame {
  std::array<std::uint8_t, kPageBytes> cells{};
  int cursorRow = 1;
  int cursorCol = 1;
  bool cursorShown = false;
  CursorShape cursorShape = CursorShape::Underline;
  int borderColour = 0;

  void assign(const Frame& frame) {
    std::copy(frame.cells.begin(), frame.cells.end(), cells.begin());
    assignAllButCells(frame);
  }
  // As assign, for a store that holds the frame presented before this one: only rows (a bit a
  // row, as Frame::changedRows) are copied.
  void assign(const Frame& frame, std::uint32_t rows) {
    for (; rows != 0; rows &= rows - 1) {
      const auto from = static_cast<std::ptrdiff_t>(std::countr_zero(rows)) * kPageRowBytes;
      std::copy_n(frame.cells.begin() + from, kPageRowBytes, cells.begin() + from);
    }
    assignAllButCells(frame);
  }
  Frame view() const {
    return {std::span<const std::uint8_t, kPageBytes>(cells), cursorRow, cursorCol, cursorShown,
            cursorShape, borderColour};
  }

 private:
  void assignAllButCells(const Frame& frame) {
    cursorRow = frame.cursorRow;
    cursorCol = frame.cursorCol;
    cursorShown = frame.cursorShown;
    cursorShape = frame.cursorShape;
    borderColour = frame.borderColour;
  }
};

// Microseconds on a monotonic clock.
using Micros = std::int64_t;
constexpr Micros kForever = INT64_MAX;

// Files are named as the program names them; the store looks them up in its current directory.
// Every failure throws BasicError with the matching file error number.
class FileStore {
 public:
  virtual ~FileStore() = default;
  // The whole file, or its first maxBytes bytes.
  virtual std::vector<std::uint8_t> readFile(const std::string& name, std::size_t maxBytes) = 0;
  // Replaces the file (or creates it) so that a failure leaves any old file as it was.
  virtual void replaceFile(const std::string& name, std::span<const std::uint8_t> bytes) = 0;
  // When the file was last written, in nanoseconds of the store's clock (0 where the store
  // keeps no times); nothing when there is no such file.
  virtual std::optional<std::int64_t> modifiedAt(const std::string& name) {
    try {
      readFile(name, 0);
      return 0;
    } catch (...) {
      return std::nullopt;
    }
  }
  // The names that modifiedAt finds, in the order given. A store that can answer many names
  // with one look at its folder does so.
  virtual std::vector<std::string> filesAmong(std::span<const std::string> names) {
    std::vector<std::string> found;
    for (const std::string& name : names)
      if (modifiedAt(name)) found.push_back(name);
    return found;
  }
  // Whether the folder has an entry of the name of any kind: a file, a folder, or a link,
  // whether or not it leads anywhere.
  virtual bool hasEntry(const std::string& name) { return modifiedAt(name).has_value(); }
  // Whether replacing output would overwrite the file that reading input reads, under whatever
  // name the two reach it.
  virtual bool sameFile(const std::string& input, const std::string& output) const = 0;
};

class Platform {
 public:
  virtual ~Platform() = default;

  virtual Micros now() = 0;
  // Shows the frame; only what changed since the last one needs to reach the screen.
  virtual void present(const Frame& frame) = 0;
  // Appends the keys that have arrived, in order. With waitUntil in the future and nothing
  // arrived, blocks until a key arrives or the clock reaches waitUntil (kForever: until a key).
  virtual void fetchKeys(std::vector<KeyEvent>& out, Micros waitUntil) = 0;
  // The clock, for a caller that has done nothing since its last fetchKeys returned: a platform
  // whose fetch read the clock just before returning may give that reading.
  virtual Micros nowAfterFetch() { return now(); }
  // Starts sounding a tone now; it stops by itself after its duration.
  virtual void startTone(double frequencyHz, Micros duration) = 0;
  virtual void stopTone() = 0;
  virtual FileStore& files() = 0;
  // Puts text on the desktop's clipboard where there is one to reach: rows of character codes
  // (the PC's character set), one line each. Elsewhere it does nothing.
  virtual void copyToClipboard(std::span<const std::string> rows) { (void)rows; }
};

}  // namespace console

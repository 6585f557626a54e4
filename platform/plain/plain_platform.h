// The platform for batch use, when the program's input or output is not a terminal: keys are the
// bytes of standard input, a line at a time, and the screen becomes a transcript of plain lines,
// written whenever the program waits or ends. No escape sequences, no sound; the clock is virtual
// and only moves when the program waits for a deadline, so nothing here ever sleeps.
#pragma once

#include <array>
#include <stdexcept>
#include <string>
#include <vector>

#include "console/platform.h"
#include "platform/files/posix_file_store.h"

namespace platform {

// Standard input ended while the program waited for a key.
class InputEnded : public std::runtime_error {
 public:
  InputEnded() : std::runtime_error("standard input ended while waiting for a key") {}
};

// Turns frames into plain text lines. The first frame gives its rows from the first to the last
// that holds text; later frames give the rows whose text changed. The row the program waits on,
// with the cursor after its text, is left open as a prompt, and what is typed there later
// completes it, as it would on a teletype.
class PlainTranscript {
 public:
  std::string update(const console::Frame& frame);
  // Ends a row left open.
  std::string finish();

  // One row of a frame as text: codes 0 and 32 blank, other codes outside 33-126 as '?',
  // trailing blanks trimmed.
  static std::string rowText(const console::Frame& frame, int row);

 private:
  static constexpr int kRows = 25;
  using Rows = std::array<std::string, kRows + 1>;  // indexed by row 1-25
  static std::size_t at(int row) { return static_cast<std::size_t>(row); }

  Rows shown_{};
  bool first_ = true;
  int openRow_ = 0;  // 1-25 while a row is left open
  std::string openText_;
};

class PlainPlatform final : public console::Platform {
 public:
  explicit PlainPlatform(int inFd = 0, int outFd = 1, std::string directory = ".");
  ~PlainPlatform() override;
  PlainPlatform(const PlainPlatform&) = delete;
  PlainPlatform& operator=(const PlainPlatform&) = delete;

  console::Micros now() override { return now_; }
  void present(const console::Frame& frame) override;
  // Keys arrive only when the program waits for one: a line of bytes is read then, one byte at a
  // time so that nothing past the line is taken from a shared input. CR, LF and CR LF are Enter;
  // every other byte is the key of that character code. A last line without its line end still
  // ends with Enter; a wait after that throws InputEnded.
  void fetchKeys(std::vector<console::KeyEvent>& out, console::Micros waitUntil) override;
  void startTone(double, console::Micros) override {}
  void stopTone() override {}
  console::FileStore& files() override { return files_; }

  // Writes the end of the transcript (else the platform's end does). Then outputError() tells
  // whether any of it was lost: 0, or the error number of the first write that failed.
  void finish();
  int outputError() const { return outputError_; }

 private:
  void readLine(std::vector<console::KeyEvent>& out);
  void write(const std::string& text);

  int inFd_;
  int outFd_;
  PosixFileStore files_;
  PlainTranscript transcript_;
  console::Micros now_ = 0;
  bool afterCr_ = false;  // the last byte read was CR, so an LF right after it is its pair
  bool ended_ = false;
  bool finished_ = false;
  int outputError_ = 0;
};

}  // namespace platform

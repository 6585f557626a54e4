#include "platform/plain/plain_platform.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace platform {
namespace {

constexpr std::uint8_t kCr = 13, kLf = 10;
constexpr console::KeyEvent kEnter = console::ordinaryKey(kCr, 28);

}  // namespace

std::string PlainTranscript::rowText(const console::Frame& frame, int row) {
  std::string text;
  for (int col = 1; col <= 80; ++col) {
    const auto offset = static_cast<std::size_t>((row - 1) * 160 + (col - 1) * 2);
    const std::uint8_t code = frame.cells[offset];
    const bool shown = code > 32 && code < 127;
    text.push_back(shown ? static_cast<char>(code) : (code == 0 || code == 32 ? ' ' : '?'));
  }
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::string PlainTranscript::update(const console::Frame& frame) {
  Rows rows;
  for (int r = 1; r <= kRows; ++r) rows[at(r)] = rowText(frame, r);
  const int waitRow = frame.cursorShown ? frame.cursorRow : 0;

  std::array<bool, kRows + 1> changed{};
  if (first_) {
    // Everything is new: the rows from the first to the last that hold text.
    int top = 0, bottom = 0;
    for (int r = 1; r <= kRows; ++r) {
      if (rows[at(r)].empty()) continue;
      if (top == 0) top = r;
      bottom = r;
    }
    for (int r = std::max(top, 1); r <= bottom; ++r) changed[at(r)] = true;
    first_ = false;
  } else {
    for (int r = 1; r <= kRows; ++r)
      changed[at(r)] = rows[at(r)] != shown_[at(r)] && !rows[at(r)].empty();
  }

  std::string out;
  if (openRow_ != 0) {
    const int r = openRow_;
    const bool unchanged = rows[at(r)] == shown_[at(r)];
    changed[at(r)] = false;
    const bool othersChanged = std::find(changed.begin(), changed.end(), true) != changed.end();
    if (!unchanged || r != waitRow || othersChanged) {
      if (unchanged)
        out += '\n';
      else if (rows[at(r)].starts_with(openText_))
        out += rows[at(r)].substr(openText_.size()) + '\n';  // what was typed after the prompt
      else
        out += '\n' + rows[at(r)] + '\n';
      openRow_ = 0;
    }
  }
  int last = 0;
  for (int r = 1; r <= kRows; ++r)
    if (changed[at(r)]) last = r;
  const auto promptEnd = static_cast<std::size_t>(frame.cursorCol - 1);
  for (int r = 1; r <= last; ++r) {
    if (!changed[at(r)]) continue;
    const std::string& text = rows[at(r)];
    if (r == waitRow && r == last && text.size() <= promptEnd) {
      // The program waits just after this row's text: leave it open as a prompt.
      openRow_ = r;
      openText_ = text + std::string(promptEnd - text.size(), ' ');
      out += openText_;
    } else {
      out += text + '\n';
    }
  }
  shown_ = std::move(rows);
  return out;
}

std::string PlainTranscript::finish() {
  if (openRow_ == 0) return {};
  openRow_ = 0;
  return "\n";
}

PlainPlatform::PlainPlatform(int inFd, int outFd, std::string directory)
    : inFd_(inFd), outFd_(outFd), files_(std::move(directory)) {}

PlainPlatform::~PlainPlatform() { finish(); }

void PlainPlatform::finish() {
  if (finished_) return;
  finished_ = true;
  write(transcript_.finish());
}

void PlainPlatform::present(const console::Frame& frame) { write(transcript_.update(frame)); }

void PlainPlatform::write(const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    ssize_t put = ::write(outFd_, text.data() + done, text.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      // Nowhere to write to: the work goes on, and the program's end says the transcript was lost.
      if (outputError_ == 0) outputError_ = put < 0 ? errno : EIO;
      return;
    }
    done += static_cast<std::size_t>(put);
  }
}

void PlainPlatform::fetchKeys(std::vector<console::KeyEvent>& out, console::Micros waitUntil) {
  if (waitUntil <= now_) return;
  if (waitUntil != console::kForever) {
    // A timed wait (a tone): nothing sounds here, so its time passes at once.
    now_ = waitUntil;
    return;
  }
  readLine(out);
}

// Line input takes at most 255 characters and refuses the rest one by one; a line is kept up to
// one past that, so the refusal still sounds, and the rest of it is read and dropped. Input that
// goes on this long without a line end (/dev/zero, a binary file) is no name: it ends the input.
constexpr std::size_t kKeptPerLine = 256;
constexpr std::size_t kLongestLine = 64 * 1024;

void PlainPlatform::readLine(std::vector<console::KeyEvent>& out) {
  if (ended_) throw InputEnded();
  const std::size_t before = out.size();
  for (std::size_t length = 0;; ++length) {
    if (length == kLongestLine) {
      ended_ = true;
      out.push_back(kEnter);
      return;
    }
    std::uint8_t byte = 0;
    ssize_t got = ::read(inFd_, &byte, 1);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      ended_ = true;
      if (out.size() == before) throw InputEnded();
      out.push_back(kEnter);
      return;
    }
    const bool pairedLf = afterCr_ && byte == kLf;
    afterCr_ = byte == kCr;
    if (pairedLf) continue;
    if (byte == kCr || byte == kLf) {
      out.push_back(kEnter);
      return;
    }
    if (length < kKeptPerLine) out.push_back(console::ordinaryKey(byte));
  }
}

}  // namespace platform

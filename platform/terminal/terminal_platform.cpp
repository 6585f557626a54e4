#include "platform/terminal/terminal_platform.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <ctime>
#include <system_error>
#include <utility>

#include "platform/charset/cp437.h"
#include "platform/terminal/palette.h"

namespace platform {
namespace {

int checkedTerminal(int fd, const char* which, const std::string& programName) {
  if (!::isatty(fd))
    throw std::runtime_error(programName + " must run in a terminal: its standard " + which +
                             " is not a terminal");
  return fd;
}

TtySession::Options sessionOptions(const TerminalCaps& caps, bool keepLastScreen) {
  TtySession::Options options;
  options.linuxConsole = caps.linuxConsole;
  options.alternateScreen = !keepLastScreen;
  if (needsColourQueries(caps)) options.queries = colourQueries();
  return options;
}

std::span<const std::uint8_t> asBytes(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// The Linux console's bell: 2000 ms or more would make it sound until stopped, and it only
// sounds pitches strictly between 20 and 32767 Hz.
constexpr long kLinuxBellMaxMs = 1999;
constexpr long kLinuxBellMinHz = 21;
constexpr long kLinuxBellMaxHz = 32766;

std::string base64(std::string_view bytes) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    std::uint32_t n = static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[i])) << 16;
    if (i + 1 < bytes.size()) n |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[i + 1])) << 8;
    if (i + 2 < bytes.size()) n |= static_cast<std::uint8_t>(bytes[i + 2]);
    out += kDigits[(n >> 18) & 63];
    out += kDigits[(n >> 12) & 63];
    out += i + 1 < bytes.size() ? kDigits[(n >> 6) & 63] : '=';
    out += i + 2 < bytes.size() ? kDigits[n & 63] : '=';
  }
  return out;
}

// How many reads one fetch takes before it hands the keys over, so a flood cannot starve it.
constexpr int kMaxReadsPerFetch = 64;

}  // namespace

TerminalPlatform::TerminalPlatform(int inFd, int outFd, std::string programName,
                                   bool keepLastScreen)
    : inFd_(checkedTerminal(inFd, "input", programName)),
      outFd_(checkedTerminal(outFd, "output", programName)),
      envCaps_(terminalCapsFromEnvironment()),
      caps_(envCaps_),
      writer_(caps_, std::move(programName)),
      session_(inFd_, outFd_, sessionOptions(caps_, keepLastScreen)),
      files_("."),
      size_(session_.size()),
      blinkEpoch_(now()) {
  // A terminal that was asked nothing has nothing to wait for.
  if (!session_.probePending()) settleStartUp();
}

[[gnu::hot]] void TerminalPlatform::settleStartUp() {
  if (settled_) return;
  settled_ = true;
  session_.settleProbe();
  caps_ = withColourAnswers(envCaps_, session_.queryAnswers());
  writer_.setCaps(caps_);
  const PaletteChange palette = pcPaletteChange(caps_);
  if (!palette.set.empty()) {
    session_.addMode(palette.set, palette.undo);
    paletteSet_ = true;
  }
  const std::string early = session_.takeEarlyInput();
  if (!early.empty()) decoder_.feed(asBytes(early), now(), earlyKeys_);
  keysSinceWait_ = earlyKeys_.size();
}

const TerminalCaps& TerminalPlatform::caps() {
  settleStartUp();
  return caps_;
}

[[gnu::hot]] console::Micros TerminalPlatform::now() {
  timespec ts{};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  lastClock_ = static_cast<console::Micros>(ts.tv_sec) * 1'000'000 + ts.tv_nsec / 1'000;
  return lastClock_;
}

[[gnu::hot]] void TerminalPlatform::present(const console::Frame& frame) {
  settleStartUp();  // the frame is drawn in what the terminal turns out to show
  // Only the rows that may have changed are looked at: each frame presented is kept here.
  const std::uint32_t rows = haveFrame_ ? frame.changedRows : console::kAllRows;
  frame_.assign(frame, rows);
  blinkingRows_ = (blinkingRows_ & ~rows) | ScreenWriter::blinkingRows(frame, rows);
  blinking_ = blinkingRows_ != 0;
  rowsToDraw_ |= rows;
  haveFrame_ = true;
  takeResize();
  show();
}

[[gnu::hot]] void TerminalPlatform::show() {
  if (!haveFrame_) return;
  // Without blinking cells the phase changes nothing: the writer is kept in the one it has.
  const bool on = blinking_ ? blinkOn(now()) : shownBlinkOn_;
  const std::string bytes = writer_.update(frame_.view(), on, size_, rowsToDraw_);
  rowsToDraw_ = 0;
  shownBlinkOn_ = on;
  send(bytes);
}

[[gnu::hot]] bool TerminalPlatform::takeResize() {
  const bool pipeReadable = std::exchange(wakePipeReadable_, false);
  if (!session_.takeResized(pipeReadable)) return false;
  size_ = session_.size();
  writer_.forget();
  return true;
}

[[gnu::hot]] bool TerminalPlatform::blinkOn(console::Micros t) const {
  return ((t - blinkEpoch_) / kBlinkPhase) % 2 == 0;
}

[[gnu::hot]] console::Micros TerminalPlatform::nextBlinkChange(console::Micros t) const {
  return blinkEpoch_ + ((t - blinkEpoch_) / kBlinkPhase + 1) * kBlinkPhase;
}

[[gnu::hot]] void TerminalPlatform::fetchKeys(std::vector<console::KeyEvent>& out,
                                              console::Micros waitUntil) {
  const std::size_t before = out.size();
  const console::Micros start = now();
  // Until the terminal has answered, a look leaves the input alone while none has come and the
  // answers are not yet overdue: the program goes on making its first frame meanwhile.
  if (!settled_ && waitUntil <= start && start < session_.probeDeadline()) {
    if (const int sig = hangUpSignal()) throw TerminalClosed(sig);
    if (start - lastInputCheck_ < kInputCheckInterval) return;
    lastInputCheck_ = start;
    if (!waitForInput(0)) return;
  }
  settleStartUp();
  if (waitUntil == console::kForever) keysSinceWait_ = 0;  // it has taken every key it was given
  if (!earlyKeys_.empty()) {
    out.insert(out.end(), earlyKeys_.begin(), earlyKeys_.end());
    earlyKeys_.clear();
    dropUnseenKeys(out, before);
  }
  // The console looks for keys at every step; between waits, once a millisecond is enough.
  if (waitUntil <= start && start - lastInputCheck_ < kInputCheckInterval) return;
  for (;;) {
    serviceSession();
    if (takeResize()) show();
    if (haveFrame_ && blinking_ && blinkOn(now()) != shownBlinkOn_) show();

    const console::Micros t = now();
    decoder_.expire(t, out);
    dropUnseenKeys(out, before);
    if (out.size() > before) return;
    // One poll, which waits unless the caller is only looking; then one read if it has input.
    int timeoutMs = 0;
    if (waitUntil > t) {
      console::Micros deadline = std::min(waitUntil, decoder_.pendingDeadline());
      if (haveFrame_ && blinking_) deadline = std::min(deadline, nextBlinkChange(t));
      if (!session_.attached()) deadline = std::min(deadline, t + TtySession::kDetachedCheck);
      if (toneOutput_) deadline = std::min(deadline, toneOutput_->service(t));
      timeoutMs = -1;
      if (deadline != console::kForever) {
        const console::Micros ms = (std::max<console::Micros>(deadline - t, 0) + 999) / 1000;
        timeoutMs = static_cast<int>(std::min<console::Micros>(ms, INT_MAX));
      }
    }
    if (waitForInput(timeoutMs)) readAvailable(out);
    lastInputCheck_ = now();
    decoder_.expire(lastInputCheck_, out);
    dropUnseenKeys(out, before);
    if (out.size() > before || waitUntil <= lastInputCheck_) return;
  }
}

[[gnu::hot]] void TerminalPlatform::dropUnseenKeys(std::vector<console::KeyEvent>& out,
                                                   std::size_t from) const {
  // While the terminal is too small only the notice shows: a key would act on a screen no one
  // sees, so it is dropped. The break key still stops the program.
  if (ScreenWriter::fits(size_)) return;
  out.erase(std::remove_if(out.begin() + static_cast<std::ptrdiff_t>(from), out.end(),
                           [](const console::KeyEvent& key) { return !key.breakKey; }),
            out.end());
}

[[gnu::hot]] void TerminalPlatform::placeMouseEvents(std::vector<console::KeyEvent>& out,
                                                     std::size_t from) const {
  const auto first = out.begin() + static_cast<std::ptrdiff_t>(from);
  if (std::none_of(first, out.end(), [](const console::KeyEvent& key) { return key.isMouse(); }))
    return;  // typed keys, as nearly always
  const int top = ScreenWriter::pageTop(size_);
  const int left = ScreenWriter::pageLeft(size_);
  auto off = [&](const console::KeyEvent& key) {
    if (!key.isMouse()) return false;
    const int row = key.row - top;
    const int col = key.col - left;
    const bool onPage = row >= 1 && row <= kPageRows && col >= 1 && col <= kPageColumns;
    const bool press = key.mouse == console::MouseAction::Press ||
                       key.mouse == console::MouseAction::RightPress;
    return press && !onPage;
  };
  out.erase(std::remove_if(out.begin() + static_cast<std::ptrdiff_t>(from), out.end(), off),
            out.end());
  for (auto it = out.begin() + static_cast<std::ptrdiff_t>(from); it != out.end(); ++it) {
    if (!it->isMouse()) continue;
    // A drag or a release past the page's edge is held at the edge.
    it->row = static_cast<std::uint16_t>(std::clamp(it->row - top, 1, kPageRows));
    it->col = static_cast<std::uint16_t>(std::clamp(it->col - left, 1, kPageColumns));
  }
}

void TerminalPlatform::enableMouse() {
  // Button-event tracking (presses, releases, moves with a button down) in the SGR form, which
  // has no limit on the cell and tells which button came up.
  session_.addMode("\x1b[?1002h\x1b[?1006h", "\x1b[?1006l\x1b[?1002l");
}

void TerminalPlatform::copyToClipboard(std::span<const std::string> rows) {
  // The Linux console takes no OSC 52 and would show the text instead.
  if (caps_.linuxConsole) return;
  send("\x1b]52;c;" + base64(cp437LinesUtf8(rows)) + "\a");
}

[[gnu::hot]] bool TerminalPlatform::waitForInput(int timeoutMs) {
  // The resize pipe wakes the wait; takeResize reads it only when this poll found it readable
  // (or a resize was signalled). Suspended, the input is the shell's, and past kKeysAhead keys
  // it stays with the kernel: then only the pipe (a continue, a resize) is waited on.
  const int inFd = session_.attached() && keysSinceWait_ < kKeysAhead ? inFd_ : -1;
  std::array<pollfd, 2> fds{{{inFd, POLLIN, 0}, {session_.resizeFd(), POLLIN, 0}}};
  const int ready = ::poll(fds.data(), fds.size(), timeoutMs);
  if (ready < 0 && errno == EINTR) return false;
  if (ready < 0)
    throw std::system_error(errno, std::generic_category(), "waiting for terminal input");
  if (fds[1].revents & POLLIN) wakePipeReadable_ = true;
  if (fds[0].revents & POLLNVAL) throw TerminalClosed();
  // A hang-up or an error shows as readable: the read then reports it.
  return (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0;
}

[[gnu::hot]] void TerminalPlatform::serviceSession() {
  if (const int sig = hangUpSignal()) throw TerminalClosed(sig);
  if ((session_.takeContinued() || !session_.attached()) && session_.resume()) {
    // Back in the foreground: the screen may show anything, so all of it is drawn again.
    size_ = session_.size();
    writer_.forget();
    show();
  }
}

[[gnu::hot]] void TerminalPlatform::readAvailable(std::vector<console::KeyEvent>& out) {
  if (!session_.attached()) return;
  for (int reads = 0; reads < kMaxReadsPerFetch && keysSinceWait_ < kKeysAhead; ++reads) {
    std::array<char, 4096> buf;
    const ssize_t n = ::read(inFd_, buf.data(), buf.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    if (n <= 0) throw TerminalClosed();  // end of file, or EIO after a hang-up
    std::string bytes(buf.data(), static_cast<std::size_t>(n));
    if (session_.filterLateAnswers(bytes)) takeLateColourAnswers();
    const std::size_t had = out.size();
    if (!bytes.empty()) decoder_.feed(asBytes(bytes), now(), out);
    placeMouseEvents(out, had);
    keysSinceWait_ += out.size() - had;
    // A short read took all that was waiting; after a full one, more may wait (a paste).
    if (static_cast<std::size_t>(n) < buf.size() || !waitForInput(0)) return;
  }
}

void TerminalPlatform::takeLateColourAnswers() {
  const TerminalCaps caps = withColourAnswers(envCaps_, session_.queryAnswers());
  if (caps == caps_) return;
  const PaletteChange palette = pcPaletteChange(caps);
  if (!palette.set.empty() && !paletteSet_) {
    session_.addMode(palette.set, palette.undo);
    paletteSet_ = true;
  }
  caps_ = caps;
  writer_.setCaps(caps_);
  show();
}

[[gnu::hot]] void TerminalPlatform::send(std::string_view bytes) {
  if (!bytes.empty() && !writeAll(outFd_, bytes)) throw TerminalClosed();
}

void TerminalPlatform::startTone(double frequencyHz, console::Micros duration) {
  if (duration <= 0 || !(frequencyHz > 0)) return;
  if (toneOutput_) {
    toneOutput_->start(now(), frequencyHz, duration);
    return;
  }
  std::string bytes;
  if (caps_.linuxConsole) {
    // Rounded by hand: the maths library stays unloaded (frequencyHz is positive here).
    const long hz = std::clamp(static_cast<long>(std::min(frequencyHz, 1e6) + 0.5),
                               kLinuxBellMinHz, kLinuxBellMaxHz);
    const long ms = std::clamp(static_cast<long>((duration + 500) / 1000), 1L, kLinuxBellMaxMs);
    bytes = "\x1b[10;" + std::to_string(hz) + "]\x1b[11;" + std::to_string(ms) + "]";
  }
  bytes += '\a';
  send(bytes);
}

void TerminalPlatform::stopTone() {
  if (toneOutput_) toneOutput_->stop();
  // The bell stops by itself.
}

}  // namespace platform

// The console's platform on a real terminal: frames are drawn by the screen writer, input bytes
// are read without blocking and turned into PC keys by the key decoder, and a wait for keys
// sleeps in poll() until a key, a decoder deadline, a blink phase change or a resize, so an idle
// program uses no CPU. Blinking is drawn on our own timer, a phase every 267 ms as on the PC.
// Tones are the terminal's bell; the Linux console is first given the pitch and the length.
#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "console/platform.h"
#include "platform/files/posix_file_store.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/screen_writer.h"
#include "platform/terminal/terminal_caps.h"
#include "platform/terminal/tty_session.h"

namespace platform {

// The terminal's input has ended (end of file or hang-up), or an orderly session was asked to
// end by SIGHUP or SIGTERM (signal() says which): the program can only stop.
class TerminalClosed : public std::runtime_error {
 public:
  explicit TerminalClosed(int signal = 0)
      : std::runtime_error(signal ? "ended by a signal" : "the terminal has closed"),
        signal_(signal) {}
  int signal() const { return signal_; }

 private:
  int signal_;
};

// Somewhere tones can really sound (a sound device), used instead of the bell when given.
class ToneOutput {
 public:
  virtual ~ToneOutput() = default;
  // As Platform::startTone, with the platform's clock reading now.
  virtual void start(console::Micros now, double frequencyHz, console::Micros duration) = 0;
  virtual void stop() = 0;
  // Called by the platform's waits: whatever the output does once tones are over (a sound
  // device closed while quiet); when it wants to be called again.
  virtual console::Micros service(console::Micros /*now*/) { return console::kForever; }
};

class TerminalPlatform final : public console::Platform {
 public:
  // One blink phase: blinking glyphs are shown for one phase and hidden for the next.
  static constexpr console::Micros kBlinkPhase = 267'000;
  // Input is read only as fast as the program takes it: once this many keys were handed over
  // since the program last waited for a key (and so had none left), the rest stays with the
  // kernel and the terminal until it waits again. One read may go past it by its 4096 bytes.
  static constexpr std::size_t kKeysAhead = 4096;

  // Takes over the terminal on inFd/outFd until destroyed. Throws std::runtime_error when
  // either is not a terminal. programName is used in messages (the too-small notice). With
  // keepLastScreen the program draws on the terminal's own screen rather than the alternate
  // one, so that its last screen stays in view after it ends.
  explicit TerminalPlatform(int inFd = 0, int outFd = 1, std::string programName = "VIDPAD",
                            bool keepLastScreen = false);
  ~TerminalPlatform() override = default;
  TerminalPlatform(const TerminalPlatform&) = delete;
  TerminalPlatform& operator=(const TerminalPlatform&) = delete;

  console::Micros now() override;
  // The clock as fetchKeys last read it: a check point reads it once, not twice.
  [[gnu::hot]] console::Micros nowAfterFetch() override { return lastClock_; }
  void present(const console::Frame& frame) override;
  void fetchKeys(std::vector<console::KeyEvent>& out, console::Micros waitUntil) override;
  void startTone(double frequencyHz, console::Micros duration) override;
  void stopTone() override;
  console::FileStore& files() override { return files_; }

  // What the terminal can show, once it has answered the start-up queries (awaited here if
  // nothing else has awaited them yet).
  const TerminalCaps& caps();
  // Tones go to output instead of the bell from now on (nullptr: the bell again).
  void setToneOutput(ToneOutput* output) { toneOutput_ = output; }

  // The terminal reports the mouse from now on (SGR reports of presses, drags and releases),
  // until the program ends or is suspended, as its other modes; mouse events come as keys at
  // the page's cells.
  void enableMouse();
  // The rows go to the desktop's clipboard through the terminal (OSC 52), as UTF-8 lines.
  void copyToClipboard(std::span<const std::string> rows) override;

  // From now on SIGHUP and SIGTERM end the program in order: the next fetch throws
  // TerminalClosed with the signal, so that the program can keep its work before it ends.
  void endInOrderOnHangUp() { session_.endInOrderOnHangUp(); }

 private:
  // The start-up queries' answers taken in (once): colours, palette, keys typed meanwhile.
  void settleStartUp();
  void show();
  bool takeResize();
  bool blinkOn(console::Micros t) const;
  console::Micros nextBlinkChange(console::Micros t) const;
  // One poll of the input and the resize pipe; whether the input has bytes (or has ended).
  bool waitForInput(int timeoutMs);
  void dropUnseenKeys(std::vector<console::KeyEvent>& out, std::size_t from) const;
  // Puts mouse events from the terminal's cells on the page's; a press off the page is dropped.
  void placeMouseEvents(std::vector<console::KeyEvent>& out, std::size_t from) const;
  // Reads once what the poll found, and again only after a read that filled its buffer.
  void readAvailable(std::vector<console::KeyEvent>& out);
  void send(std::string_view bytes);
  // The terminal answered the colour queries after start-up had stopped waiting (a slow link,
  // a loaded machine): what it can show is decided again, and the screen drawn again to match.
  void takeLateColourAnswers();
  // Acts on what the session's signals asked for: an orderly end, or a continue after suspend.
  void serviceSession();

  int inFd_;
  int outFd_;
  TerminalCaps envCaps_;  // what the environment said, before the terminal answered
  TerminalCaps caps_;
  bool paletteSet_ = false;
  bool settled_ = false;  // see settleStartUp
  ScreenWriter writer_;
  TtySession session_;
  KeyDecoder decoder_;
  PosixFileStore files_;
  TerminalSize size_;
  console::Micros lastClock_ = 0;  // the last reading of now()
  console::Micros blinkEpoch_;
  std::vector<console::KeyEvent> earlyKeys_;  // typed while the terminal was being probed
  static constexpr console::Micros kInputCheckInterval = 1'000;
  console::Micros lastInputCheck_ = 0;
  ToneOutput* toneOutput_ = nullptr;
  bool wakePipeReadable_ = false;  // the last poll found the resize pipe readable
  std::size_t keysSinceWait_ = 0;  // see kKeysAhead

  // The last frame presented, kept to redraw it on a blink phase change or a resize.
  bool haveFrame_ = false;
  console::StoredFrame frame_;
  bool blinking_ = false;  // some cell of the last frame blinks
  std::uint32_t blinkingRows_ = 0;  // the rows of it with blinking cells
  std::uint32_t rowsToDraw_ = 0;    // rows that changed since the writer last drew
  bool shownBlinkOn_ = true;
};

}  // namespace platform

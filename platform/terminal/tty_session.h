// The terminal as this program holds it while it runs: raw input, the alternate screen, autowrap
// off, application keypad and cursor modes, and the keyboard protocol of terminals that offer one.
// Every change is pushed as an undo step, and the steps are undone in reverse order on every way
// out: destruction (normal end or an exception), exit(), std::terminate, and SIGINT, SIGTERM or
// SIGHUP, whose handler restores the terminal with async-signal-safe calls and then dies of the
// signal as it would have. SIGWINCH is noted through a self-pipe that a poll can wait on.
//
// One session at a time per process.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "console/platform.h"
#include "platform/terminal/screen_writer.h"

namespace platform {

class TtySession {
 public:
  struct Options {
    bool linuxConsole = false;
    // Draw on the alternate screen; without it the last screen stays when the program ends and
    // the cursor is left on a fresh line below it.
    bool alternateScreen = true;
    // How long to wait for the answer to the keyboard protocol probe; 0 skips the probe.
    console::Micros probeTimeout = 300'000;
    // More queries sent with the probe, before its device attributes request (colourQueries).
    std::string queries;
  };

  TtySession(int inFd, int outFd, Options options);
  ~TtySession();
  TtySession(const TtySession&) = delete;
  TtySession& operator=(const TtySession&) = delete;

  // Undoes every step; later calls do nothing.
  void restore();

  // Whether the terminal took the keyboard protocol (keypad keys reported as their own keys).
  bool keyboardProtocol() const { return keyboardProtocol_; }
  // Keys typed while the probe waited for its answer, to be decoded first.
  std::string takeEarlyInput();
  // The DCS and OSC strings the terminal answered the probe's queries with, whole.
  const std::string& queryAnswers() const { return queryAnswers_; }
  // Sends enter and undoes it with undo on every way out, as the session's own modes.
  void addMode(std::string_view enter, std::string undo);
  // Removes answers to the probe that arrive late (after its timeout) from input bytes.
  void filterLateAnswers(std::string& bytes);

  // A read end that becomes readable when the terminal is resized.
  int resizeFd() const { return wakeRead_; }
  // Whether a resize happened since the last call. Drains the self-pipe when a resize was
  // signalled or when the caller's poll found the pipe readable.
  bool takeResized(bool pipeReadable = false);
  TerminalSize size() const;

 private:
  struct UndoStep {
    std::string output;            // bytes that undo a mode
    std::function<void()> action;  // anything else
    bool termios = false;          // the step that leaves raw mode
  };
  void push(UndoStep step);
  void publishEmergencyRestore();
  void installSignalHandlers();
  void probeKeyboardProtocol(console::Micros timeout, const std::string& queries);

  int inFd_;
  int outFd_;
  int wakeRead_ = -1;
  int wakeWrite_ = -1;
  bool active_ = false;
  bool keyboardProtocol_ = false;
  bool awaitingLateAnswer_ = false;
  std::string earlyInput_;
  std::string queryAnswers_;
  std::string lateAnswer_;  // a late answer begun in one read and not yet ended
  std::vector<UndoStep> undo_;
};

// Writes all of bytes, through partial writes, EINTR and a non-blocking descriptor. False when
// the descriptor fails (the terminal has gone).
bool writeAll(int fd, std::string_view bytes);

// Removes complete "CSI ? ... u" and "CSI ? ... c" answers (keyboard protocol flags, device
// attributes) and the answer strings to the colour queries (matchAnswerString) from held +
// bytes, leaving the rest in bytes. No key is sent as CSI ?, so nothing typed is lost. An answer
// cut off at the end is kept in held for the next call to complete; with holdPrefixes, so is a
// trailing ESC, ESC [ or introducer prefix that may begin one (while the probe still reads, it
// will see the rest).
struct ProbeAnswers {
  bool keyboardFlags = false;     // CSI ? flags u: the terminal has the keyboard protocol
  bool deviceAttributes = false;  // CSI ? ... c: the last answer to the probe
  std::string strings;            // answers to the colour queries, whole
};
ProbeAnswers stripProbeAnswers(std::string& bytes, std::string& held, bool holdPrefixes);

}  // namespace platform

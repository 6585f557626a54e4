// The terminal as this program holds it while it runs: raw input, the alternate screen, autowrap
// off, application keypad and cursor modes, and the keyboard protocol of terminals that offer one.
// Every change is pushed as a step that knows how to make it and how to undo it, and the steps are
// undone in reverse order on every way out: destruction (normal end or an exception), exit(),
// std::terminate, and every signal that ends a process by default (SIGINT, SIGQUIT, SIGUSR1,
// SIGUSR2, SIGPIPE, SIGALRM, ... and the crash signals SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT),
// whose handler writes a precomputed restore string with async-signal-safe calls and then dies
// of the signal as it would have.
//
// Suspending (SIGTSTP) restores the terminal, then stops. On SIGCONT the owner calls resume():
// in the foreground the steps are made again (the owner then redraws everything); in the
// background the terminal is left to the shell and nothing is written until a later SIGCONT
// finds the program in the foreground. SIGHUP and SIGTERM either end the process like the others,
// or, with orderly hang-up, only set a flag (hangUpSignal) so that the program can end in order.
// SIGWINCH and SIGCONT are noted through a self-pipe that a poll can wait on.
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

  // The probe's queries go out with the modes, and its answers are awaited only here, so that
  // the program can make its first frame while the terminal answers. Until then the input is
  // left alone. Later calls do nothing; restore() also reads the answers still due.
  void settleProbe();
  bool probePending() const { return probePending_; }
  // When the probe stops waiting for its answers (on the monotonic clock).
  console::Micros probeDeadline() const { return probeDeadline_; }
  // Once settled: whether the terminal took the keyboard protocol (keypad keys reported as
  // their own keys).
  bool keyboardProtocol() const { return keyboardProtocol_; }
  // Keys typed while the probe waited for its answer, to be decoded first.
  std::string takeEarlyInput();
  // The DCS and OSC strings the terminal answered the probe's queries with, whole.
  const std::string& queryAnswers() const { return queryAnswers_; }
  // Sends enter and undoes it with undo on every way out, as the session's own modes.
  void addMode(std::string_view enter, std::string undo);
  // Removes answers to the probe that arrive late (after its timeout) from input bytes. The
  // keyboard protocol is taken up if the terminal has it, and answer strings join
  // queryAnswers(); whether there were any.
  bool filterLateAnswers(std::string& bytes);

  // A read end that becomes readable when the terminal is resized.
  int resizeFd() const { return wakeRead_; }
  // Whether a resize happened since the last call. Drains the self-pipe when a resize was
  // signalled or when the caller's poll found the pipe readable.
  bool takeResized(bool pipeReadable = false);
  TerminalSize size() const;

  // From now on SIGHUP and SIGTERM set hangUpSignal() rather than end the process. A second one
  // at once is the same request; one that comes seconds later ends the process.
  void endInOrderOnHangUp();

  // Whether the program was continued (SIGCONT) since the last call.
  bool takeContinued();
  // After a continue, and from time to time while suspended: takes the terminal again when the
  // program is in the foreground and says whether it did (everything must then be redrawn). In
  // the background the terminal stays the shell's and the program stops (SIGTTIN) until the
  // shell brings it to the foreground.
  bool resume();
  // How often a suspended session's owner should call resume() in case the stop is ignored.
  static constexpr console::Micros kDetachedCheck = 250'000;
  // Whether the terminal is ours to draw on: false between a suspend and the resume() that
  // takes it again. Writes through writeAll are dropped meanwhile.
  bool attached() const;

 private:
  struct UndoStep {
    std::string enter;             // bytes that set a mode (made again on resume)
    std::string output;            // bytes that undo it
    std::function<void()> action;  // anything else
    bool termios = false;          // the step that leaves raw mode
  };
  void push(UndoStep step);
  void publishEmergencyRestore();
  void installSignalHandlers();
  // Sends before (the modes being entered) and the queries in one write; their answers are
  // due within timeout.
  void sendProbe(console::Micros timeout, const std::string& queries, std::string_view before);
  // Reads the input until the probe's answers are in or their time is up.
  void awaitProbeAnswers();

  int inFd_;
  int outFd_;
  int wakeRead_ = -1;
  int wakeWrite_ = -1;
  bool active_ = false;
  bool keyboardProtocol_ = false;
  bool probePending_ = false;  // the probe was sent and its answers not yet read
  console::Micros probeDeadline_ = 0;
  bool awaitingLateAnswer_ = false;
  std::string earlyInput_;
  std::string queryAnswers_;
  std::string lateAnswer_;  // a late answer begun in one read and not yet ended
  std::vector<UndoStep> undo_;
};

// Writes all of bytes to the terminal, through partial writes, EINTR and a non-blocking
// descriptor. False when the descriptor fails (the terminal has gone) or when a hang-up is
// pending and the write cannot go on. A suspend that arrives meanwhile waits until the bytes are
// written; while the session is suspended nothing is written (and true is returned).
bool writeAll(int fd, std::string_view bytes);

// The signal (SIGHUP or SIGTERM) that asked an orderly session to end; 0 when none did.
int hangUpSignal();

// A second request to end within this many seconds of the first is the same request (a shell
// passes a hang-up on to its job as the terminal sends its own); a later one ends the process
// at once, as an orderly end that is stuck must. The window's watcher keeps to it too.
constexpr int kSameHangUpSeconds = 3;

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

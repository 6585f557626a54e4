// The keyboard half of the PC console: the type-ahead buffer, the soft keys F1-F10, the break
// key and the fourteen key traps. Keys arrive from the platform at check points and inside
// polls, reads and waits; a trap key whose trap is on never reaches the buffer but queues its
// trap, whose handler then runs as a nested call at the next check point.
#pragma once

#include <array>
#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "console/key_event.h"
#include "console/platform.h"

namespace console {

using TrapHandler = std::function<void()>;
// What a mouse event that a read meets stands for: the number 1-10 of the function key it
// answers as, or 0 when it is passed over.
using MouseAnswer = std::function<int(const KeyEvent&)>;

struct KeyTrap {
  bool enabled = false;
  bool held = false;     // its handler is running
  bool pending = false;  // pressed, and the press not yet dispatched
  TrapHandler handler;
};

class KeySource {
 public:
  // Keys beyond this many waiting are dropped, as a full keyboard buffer drops them.
  static constexpr std::size_t kTypeAheadCapacity = 4096;
  static constexpr std::size_t kSoftKeyMaxLength = 15;

  explicit KeySource(Platform& platform);

  // Text of 0, 1 or 2 characters (an extended key gives code 0 and its scan code; a mouse
  // event code 0 and scan::Mouse, and lastMouse() then tells what it was). Never waits in the
  // model's sense: behind an empty poll the platform may sleep until input arrives.
  std::string pollKeyboard();
  // Exactly n characters, waiting for each; an extended key gives a single code 0. A mouse
  // event gives the soft-key text of the function key the mouse answer names, or nothing.
  std::string readKeyboard(int n);
  const KeyEvent& lastMouse() const { return lastMouse_; }
  // How reads take mouse events from now on (empty: they pass every one over).
  void setMouseAnswer(MouseAnswer answer) { mouseAnswer_ = std::move(answer); }
  // Whether the one character the last poll gave came as a glyph to be stored, not a control
  // code to act on (KeyEvent::glyph).
  bool lastPollWasGlyph() const { return lastPollGlyph_; }
  void defineSoftKey(int n, std::string_view text);
  void flushTypeAhead();
  void clearSoftKeyRemainder();

  void setTrapHandler(int n, TrapHandler handler);
  void enableTrap(int n);
  void disableTrap(int n);
  // The check point: starts the oldest queued trap's handler, as a nested call. Says whether a
  // handler ran (and returned).
  bool serviceTraps();
  // Ends the innermost running handler when it leaves by continuing at a restart point rather
  // than by returning (a handler that returns is ended by serviceTraps itself).
  void endInnermostHandler();
  // While the program's error handler runs, no trap is dispatched.
  void setErrorHandlerRunning(bool running) { errorHandlerRunning_ = running; }
  bool errorHandlerRunning() const { return errorHandlerRunning_; }

  // Key arrival, as the keyboard interrupt does it.
  void arrive(const KeyEvent& key);
  // Takes the keys the platform has for us, waiting until waitUntil if none is there, as the
  // program does while it waits for something other than a key (a tone).
  void fetchWhileWaiting(Micros waitUntil);

  bool breakPending() const { return breakPending_; }
  // Clears a pending break and says whether there was one (tone requests take it this way).
  bool takeBreak();

  // Called before the console waits, so that the screen is shown first.
  void setBeforeWait(std::function<void()> beforeWait) { beforeWait_ = std::move(beforeWait); }

  // State, for tests.
  const KeyTrap& trap(int n) const { return traps_.at(static_cast<std::size_t>(n - 1)); }
  const std::deque<int>& trapQueue() const { return trapQueue_; }
  std::size_t typeAheadSize() const { return typeAhead_.size(); }
  const std::string& softKeyRemainder() const { return softRemainder_; }
  std::size_t runningHandlers() const { return running_.size(); }

 private:
  enum class Purpose { Poll, Read };
  // Keys fetched together arrive one input at a time, so that a trap key typed after an
  // ordinary key does not cut short the handling of that key: at an input point (a poll or a
  // read) keys arrive up to and including the first ordinary one; at other check points only
  // trap keys arrive, and none once an ordinary key has arrived since the last input point.
  // A repeated press of a trap key that is still waiting for dispatch stays back as well.
  // A read dispatches no traps, so it holds no repeated press back (ForRead).
  enum class Release { AtInput, ForRead, AtCheckPoint, All };
  void fetch(Micros waitUntil);
  void release(Release mode);
  bool goesToBuffer(const KeyEvent& key) const;
  static bool isTrapKey(const KeyEvent& key);
  // The delivery rule: appends the next character(s) to out, or returns false if none waits.
  bool deliver(Purpose purpose, std::string& out);
  KeyTrap& trapAt(int n) { return traps_[static_cast<std::size_t>(n - 1)]; }
  void enqueue(int n);
  void endHandler(int n);
  void waitForKey(Release mode);

  Platform& platform_;
  std::deque<KeyEvent> typeAhead_;
  std::array<std::string, 10> softKeyText_;
  std::string softRemainder_;
  bool breakPending_ = false;
  std::array<KeyTrap, kTrapCount> traps_;
  std::deque<int> trapQueue_;
  std::vector<int> running_;  // trap numbers of the handlers running, innermost last
  bool errorHandlerRunning_ = false;
  bool lastPollGlyph_ = false;
  std::function<void()> beforeWait_;
  KeyEvent lastMouse_;
  MouseAnswer mouseAnswer_;
  std::deque<KeyEvent> backlog_;   // fetched from the platform, not yet arrived
  bool typedSinceInput_ = false;   // an ordinary key arrived since the last input point
  std::vector<KeyEvent> fetched_;  // scratch for fetch
};

}  // namespace console

#include "console/key_source.h"

#include <algorithm>

#include "console/basic_error.h"

namespace console {

KeySource::KeySource(Platform& platform) : platform_(platform) {}

[[gnu::hot]] bool KeySource::isTrapKey(const KeyEvent& key) {
  return key.trapKey != TrapKey::None && static_cast<int>(key.trapKey) <= kTrapCount;
}

[[gnu::hot]] void KeySource::arrive(const KeyEvent& key) {
  if (isTrapKey(key)) {
    int n = static_cast<int>(key.trapKey);
    KeyTrap& t = trapAt(n);
    if (t.enabled) {
      if (!t.pending) {
        t.pending = true;
        if (!t.held && t.handler) enqueue(n);
      }
      return;
    }
  }
  if (key.breakKey) {
    breakPending_ = true;
    softRemainder_.clear();
    return;
  }
  if (typeAhead_.size() < kTypeAheadCapacity) typeAhead_.push_back(key);
}

[[gnu::hot]] void KeySource::fetch(Micros waitUntil) {
  fetched_.clear();
  platform_.fetchKeys(fetched_, waitUntil);
  // One at a time at the back: a range inserted into an empty deque goes in at its front, which
  // takes a new block of memory for every key.
  for (const KeyEvent& key : fetched_) backlog_.push_back(key);
}

bool KeySource::goesToBuffer(const KeyEvent& key) const {
  if (key.breakKey) return false;
  return !(isTrapKey(key) && traps_[static_cast<std::size_t>(key.trapKey) - 1].enabled);
}

[[gnu::hot]] void KeySource::release(Release mode) {
  if (mode == Release::AtInput || mode == Release::ForRead) typedSinceInput_ = false;
  while (!backlog_.empty()) {
    const KeyEvent& key = backlog_.front();
    const bool typed = goesToBuffer(key);
    if (mode == Release::AtCheckPoint && (typed || typedSinceInput_)) return;
    // A second press of a trap that waits in the queue stays back until the first has run, so
    // quick presses each count; a press of a held trap arrives (and is only remembered).
    if (mode != Release::All && mode != Release::ForRead && !typed && !key.breakKey &&
        !errorHandlerRunning_) {
      const KeyTrap& t = traps_[static_cast<std::size_t>(key.trapKey) - 1];
      if (t.pending && !t.held && t.handler) return;
    }
    arrive(key);
    backlog_.pop_front();
    if (typed && (mode == Release::AtInput || mode == Release::ForRead)) {
      typedSinceInput_ = true;
      return;
    }
  }
}

[[gnu::hot]] void KeySource::fetchWhileWaiting(Micros waitUntil) {
  fetch(waitUntil);
  release(Release::AtCheckPoint);
}

bool KeySource::takeBreak() {
  bool was = breakPending_;
  breakPending_ = false;
  return was;
}

[[gnu::hot]] bool KeySource::deliver(Purpose purpose, std::string& out) {
  if (breakPending_) {
    breakPending_ = false;
    out.push_back('\x03');
    return true;
  }
  if (!softRemainder_.empty()) {
    out.push_back(softRemainder_.front());
    softRemainder_.erase(0, 1);
    return true;
  }
  KeyEvent key;
  for (;;) {
    if (typeAhead_.empty()) return false;
    key = typeAhead_.front();
    typeAhead_.pop_front();
    if (!key.isMouse()) break;
    lastMouse_ = key;
    if (purpose == Purpose::Poll) break;
    // A read takes a mouse event as the function key it answers for, or passes it over.
    const int n = mouseAnswer_ ? mouseAnswer_(key) : 0;
    if (n < 1 || n > 10) continue;
    key = extendedKey(static_cast<std::uint8_t>(scan::F1 + n - 1));
    break;
  }
  if (key.isExtended() && key.scanCode >= scan::F1 && key.scanCode <= scan::F10) {
    const std::string& text = softKeyText_[static_cast<std::size_t>(key.scanCode - scan::F1)];
    if (!text.empty()) {
      softRemainder_ = text.substr(1);
      out.push_back(text.front());
      return true;
    }
  }
  out.push_back(static_cast<char>(key.charCode));
  if (key.isExtended() && purpose == Purpose::Poll) out.push_back(static_cast<char>(key.scanCode));
  lastPollGlyph_ = purpose == Purpose::Poll && key.glyph;
  return true;
}

[[gnu::hot]] void KeySource::waitForKey(Release mode) {
  if (beforeWait_) beforeWait_();
  fetch(kForever);
  release(mode);
}

[[gnu::hot]] std::string KeySource::pollKeyboard() {
  lastPollGlyph_ = false;
  fetch(0);
  release(Release::AtInput);
  serviceTraps();
  std::string out;
  if (deliver(Purpose::Poll, out)) return out;
  // Nothing waits. Sleep until input arrives rather than spin, unless a trap is about to be
  // serviced or keys are still to arrive; the result is the same as a run of empty polls.
  if (backlog_.empty() && (trapQueue_.empty() || errorHandlerRunning_)) {
    waitForKey(Release::AtInput);
    // A trap key that came in the same batch as a typed one goes first.
    if (!trapQueue_.empty() && !errorHandlerRunning_) return out;
    deliver(Purpose::Poll, out);
  }
  return out;
}

std::string KeySource::readKeyboard(int n) {
  requireRange(n, 1, 255);
  serviceTraps();
  std::string out;
  while (static_cast<int>(out.size()) < n) {
    fetch(0);
    release(Release::ForRead);
    if (!deliver(Purpose::Read, out)) waitForKey(Release::ForRead);
  }
  return out;
}

void KeySource::defineSoftKey(int n, std::string_view text) {
  requireRange(n, 1, 10);
  serviceTraps();
  softKeyText_[static_cast<std::size_t>(n - 1)] = std::string(text.substr(0, kSoftKeyMaxLength));
}

void KeySource::flushTypeAhead() {
  serviceTraps();
  fetch(0);
  release(Release::All);
  typeAhead_.clear();
}

void KeySource::clearSoftKeyRemainder() {
  serviceTraps();
  softRemainder_.clear();
}

void KeySource::enqueue(int n) {
  if (std::find(trapQueue_.begin(), trapQueue_.end(), n) == trapQueue_.end())
    trapQueue_.push_back(n);
}

void KeySource::setTrapHandler(int n, TrapHandler handler) {
  requireRange(n, 1, kTrapCount);
  serviceTraps();
  KeyTrap& t = trapAt(n);
  t.handler = std::move(handler);
  if (t.enabled && t.pending && !t.held && t.handler) enqueue(n);
}

void KeySource::enableTrap(int n) {
  requireRange(n, 1, kTrapCount);
  serviceTraps();
  KeyTrap& t = trapAt(n);
  bool changed = !t.enabled || t.held;
  t.enabled = true;
  t.held = false;
  if (changed && t.pending && t.handler) enqueue(n);
}

void KeySource::disableTrap(int n) {
  requireRange(n, 1, kTrapCount);
  serviceTraps();
  KeyTrap& t = trapAt(n);
  t.enabled = t.held = t.pending = false;
  trapQueue_.erase(std::remove(trapQueue_.begin(), trapQueue_.end(), n), trapQueue_.end());
}

void KeySource::endHandler(int n) {
  KeyTrap& t = trapAt(n);
  if (!t.enabled) return;
  t.held = false;
  if (t.pending && t.handler) enqueue(n);
}

[[gnu::hot]] void KeySource::endInnermostHandler() {
  if (running_.empty()) return;
  int n = running_.back();
  running_.pop_back();
  endHandler(n);
}

[[gnu::hot]] bool KeySource::serviceTraps() {
  fetch(0);
  release(Release::AtCheckPoint);
  if (trapQueue_.empty() || errorHandlerRunning_) return false;
  int n = trapQueue_.front();
  trapQueue_.pop_front();
  KeyTrap& t = trapAt(n);
  t.pending = false;
  t.held = true;
  const std::size_t depth = running_.size();
  running_.push_back(n);
  TrapHandler handler = t.handler;  // the handler may install another one while it runs
  try {
    handler();
  } catch (...) {
    // Leaving by a throw: the handler either ended itself first (endInnermostHandler) or was
    // abandoned together with what it interrupted, and then its trap stays held.
    running_.resize(std::min(depth, running_.size()));
    throw;
  }
  if (running_.size() > depth) {
    running_.resize(depth + 1);
    endInnermostHandler();
  }
  return true;
}

}  // namespace console

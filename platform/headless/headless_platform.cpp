/*
 * Plays a scripted user against a program under test, on a clock that moves only inside fetchKeys.
 * The builder methods append to one queue, which fetchKeys consumes strictly from the front, so an
 * entry that isn't due holds back those behind it. Frames and tones are recorded as the program
 * produces them.
 */
#include "platform/headless/headless_platform.h"

#include <algorithm>
#include <stdexcept>

#include "console/pc_keyboard.h"

namespace platform {

using console::KeyEvent;
using console::Micros;

KeyEvent namedKey(std::string_view name) {
  if (auto key = console::keyboard::keyByName(name)) return *key;
  throw std::invalid_argument("unknown key name: " + std::string(name));
}

HeadlessPlatform::HeadlessPlatform(std::string directory) : files_(std::move(directory)) {}

HeadlessPlatform& HeadlessPlatform::key(const KeyEvent& k, When when, Micros at) {
  // Once pause has been used, default keys become timed ones, so waits with a deadline can receive
  // them too.
  if (when == When::OnWait && pauseUntil_ > 0) {
    when = When::AtTime;
    at = pauseUntil_;
  }
  script_.push_back({k, when, at, {}});
  return *this;
}

HeadlessPlatform& HeadlessPlatform::call(std::function<void()> action) {
  script_.push_back({{}, When::OnWait, 0, std::move(action)});
  return *this;
}

HeadlessPlatform& HeadlessPlatform::type(std::string_view text, When when) {
  for (char c : text) key(console::ordinaryKey(static_cast<std::uint8_t>(c)), when);
  return *this;
}

HeadlessPlatform& HeadlessPlatform::press(std::string_view name, When when) {
  return key(namedKey(name), when);
}

HeadlessPlatform& HeadlessPlatform::pause(Micros duration) {
  // Pauses add up: at time 0, pausing 500 and then 300 lets later keys arrive from 800.
  pauseUntil_ = std::max(pauseUntil_, now_) + duration;
  return *this;
}

void HeadlessPlatform::present(const console::Frame& frame) {
  frame_.assign(frame);
  ++framesPresented_;
}

bool HeadlessPlatform::ready(const Scripted& s) const {
  return !s.action && (s.when == When::Now || (s.when == When::AtTime && s.at <= now_));
}

void HeadlessPlatform::runCalls() {
  while (!script_.empty() && script_.front().action) {
    // The entry leaves the queue before its action runs, so the action can script more keys
    // itself.
    const std::function<void()> action = std::move(script_.front().action);
    script_.pop_front();
    action();
  }
}

void HeadlessPlatform::fetchKeys(std::vector<KeyEvent>& out, Micros waitUntil) {
  if (onFetch) onFetch();
  auto takeReady = [&] {
    std::size_t before = out.size();
    while (!script_.empty() && ready(script_.front())) {
      out.push_back(script_.front().key);
      script_.pop_front();
    }
    return out.size() > before;
  };
  if (takeReady() || waitUntil <= now_) return;
  // A wait with a deadline runs no calls; one at the front stays queued while the clock passes.
  if (waitUntil == console::kForever) {
    runCalls();
    if (takeReady()) return;
  }
  // The program waits: let the clock run to the next key or the deadline.
  if (script_.empty()) {
    if (waitUntil == console::kForever) throw ScriptEnded{};
    now_ = waitUntil;
    return;
  }
  Scripted& next = script_.front();
  if (next.when == When::OnWait) {
    if (waitUntil != console::kForever) {
      now_ = waitUntil;
      return;
    }
    out.push_back(next.key);
    script_.pop_front();
    return;
  }
  // With a key due at 500 and a deadline of 300, the clock stops at 300 and the key stays queued.
  now_ = std::min(next.at, waitUntil);
  takeReady();
}

void HeadlessPlatform::startTone(double frequencyHz, Micros duration) {
  const RecordedTone tone{now_, frequencyHz, duration};
  if (onTone)
    onTone(tone);
  else
    tones_.push_back(tone);
}

void HeadlessPlatform::stopTone() {}

}  // namespace platform

#include "platform/headless/headless_platform.h"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace platform {

using console::KeyEvent;
using console::Micros;
using console::TrapKey;
namespace scan = console::scan;

namespace {

struct NamedKey {
  std::string_view name;
  KeyEvent key;
};

constexpr KeyEvent ext(std::uint8_t code, TrapKey trap = TrapKey::None) {
  return console::extendedKey(code, trap);
}

constexpr std::array<NamedKey, 23> kNamedKeys{{
    {"Up", ext(scan::Up, TrapKey::Up)},
    {"Down", ext(scan::Down, TrapKey::Down)},
    {"Left", ext(scan::Left, TrapKey::Left)},
    {"Right", ext(scan::Right, TrapKey::Right)},
    {"KP8", {'8', scan::Up, TrapKey::Up, false}},
    {"Home", ext(scan::Home)},
    {"End", ext(scan::End)},
    {"PgUp", ext(scan::PgUp)},
    {"PgDn", ext(scan::PgDn)},
    {"Ins", ext(scan::Ins)},
    {"Del", ext(scan::Del)},
    {"S-Tab", ext(scan::ShiftTab)},
    {"C-Home", ext(scan::CtrlHome)},
    {"C-End", ext(scan::CtrlEnd)},
    {"C-PgUp", ext(scan::CtrlPgUp)},
    {"C-PgDn", ext(scan::CtrlPgDn)},
    {"C-Left", ext(scan::CtrlLeft)},
    {"C-Right", ext(scan::CtrlRight)},
    {"M-=", ext(scan::AltEquals)},
    {"Enter", console::ordinaryKey(13, 28)},
    {"Tab", console::ordinaryKey(9, 15)},
    {"Esc", console::ordinaryKey(27, 1)},
    {"Backspace", console::ordinaryKey(8, 14)},
}};

// PC scan codes of the letter keys, for Alt+letter.
constexpr std::string_view kLetterRows = "qwertyuiop....asdfghjkl.....zxcvbnm";

}  // namespace

KeyEvent namedKey(std::string_view name) {
  for (const auto& row : kNamedKeys)
    if (row.name == name) return row.key;
  if (name == "Break") return console::breakKeyEvent();
  auto fkey = [](std::string_view digits) {
    int n = std::stoi(std::string(digits));
    if (n < 1 || n > 10) throw std::invalid_argument("no such function key");
    return n;
  };
  if (name.size() >= 2 && name[0] == 'F') {
    int n = fkey(name.substr(1));
    return ext(static_cast<std::uint8_t>(scan::F1 + n - 1), static_cast<TrapKey>(n));
  }
  if (name.size() >= 4 && name[1] == '-' && name[2] == 'F') {
    int n = fkey(name.substr(3));
    int base = name[0] == 'S' ? scan::ShiftF1 : name[0] == 'C' ? scan::CtrlF1 : scan::AltF1;
    return ext(static_cast<std::uint8_t>(base + n - 1), static_cast<TrapKey>(n));
  }
  if (name.size() == 3 && name.substr(0, 2) == "M-") {
    auto at = kLetterRows.find(name[2]);
    if (at != std::string_view::npos) return ext(static_cast<std::uint8_t>(16 + at));
  }
  throw std::invalid_argument("unknown key name: " + std::string(name));
}

HeadlessPlatform::HeadlessPlatform(std::string directory) : files_(std::move(directory)) {}

HeadlessPlatform& HeadlessPlatform::key(const KeyEvent& k, When when, Micros at) {
  if (when == When::OnWait && pauseUntil_ > 0) {
    when = When::AtTime;
    at = pauseUntil_;
  }
  script_.push_back({k, when, at});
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
  pauseUntil_ = std::max(pauseUntil_, now_) + duration;
  return *this;
}

void HeadlessPlatform::present(const console::Frame& frame) {
  frame_.assign(frame);
  ++framesPresented_;
}

bool HeadlessPlatform::ready(const Scripted& s) const {
  return s.when == When::Now || (s.when == When::AtTime && s.at <= now_);
}

void HeadlessPlatform::fetchKeys(std::vector<KeyEvent>& out, Micros waitUntil) {
  auto takeReady = [&] {
    std::size_t before = out.size();
    while (!script_.empty() && ready(script_.front())) {
      out.push_back(script_.front().key);
      script_.pop_front();
    }
    return out.size() > before;
  };
  if (takeReady() || waitUntil <= now_) return;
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
  now_ = std::min(next.at, waitUntil);
  takeReady();
}

void HeadlessPlatform::startTone(double frequencyHz, Micros duration) {
  tones_.push_back({now_, frequencyHz, duration});
}

void HeadlessPlatform::stopTone() {}

}  // namespace platform

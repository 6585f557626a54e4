// SDL's key and text events, fed through the window platform, arrive as the PC keyboard reports
// the same keys: character and scan codes and the trap they are. Closing the window ends the
// program as a terminal's hang-up does.
#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "platform/terminal/key_table.h"
#include "platform/terminal/terminal_platform.h"
#include "platform/window/window_platform.h"
#include "tests/support/window_rig.h"

namespace platform {
namespace {

using console::breakKeyEvent;
using console::extendedKey;
using console::KeyEvent;
using console::ordinaryKey;
using console::TrapKey;
using testing_support::pushKey;
using testing_support::pushText;

// SDL counts the right Alt in its general Alt mask too, so kAltGr checks that AltGr is not taken
// for a plain Alt.
constexpr Uint16 kNone = KMOD_NONE, kShift = KMOD_LSHIFT, kCtrl = KMOD_LCTRL, kAlt = KMOD_LALT,
                 kNum = KMOD_NUM, kAltGr = KMOD_RALT | KMOD_MODE;

struct Press {
  SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN;  // none: text alone
  Uint16 mods = kNone;
  const char* text = nullptr;  // the text event SDL sends after the key, if any
};

// The expected events are in order of arrival; an empty list means that the press must give no key
// at all.
struct Case {
  const char* name;
  Press press;
  std::vector<KeyEvent> expected;
};

// Each test gets its own window, so events taken or state kept by one do not reach the next.
class WindowKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    SKIP_WITHOUT_PC_FONT();
    testing_support::useOffscreenSdl();
    window_.emplace();
  }
  // Queues the key before its text, in SDL's order, then collects what the platform makes of both.
  // The deadline is an absolute time 30 ms ahead, which lets presses that give no key come back
  // instead of waiting for one.
  std::vector<KeyEvent> keysOf(const Press& press) {
    if (press.scancode != SDL_SCANCODE_UNKNOWN) pushKey(press.scancode, press.mods);
    if (press.text) pushText(press.text);
    std::vector<KeyEvent> keys;
    window_->fetchKeys(keys, window_->now() + 30'000);
    return keys;
  }
  // Optional so that it is built in SetUp, after the font check and the choice of SDL's offscreen
  // driver, and not with the fixture.
  std::optional<WindowPlatform> window_;
};

// The scan code comes first here and the character second, the reverse of KeyEvent's order. The
// character stays 0 unless the key also stands for a digit.
KeyEvent trap(std::uint8_t scanCode, TrapKey t, std::uint8_t ch = 0) {
  return KeyEvent{ch, scanCode, t, false};
}

// All cases run through one window in turn, so an event left over from one press would turn up in
// the next and fail it there. Where a case has both key and text, a single expected event also
// proves that the two were not reported separately.
TEST_F(WindowKeys, PhysicalKeysAsThePcKeyboardReportsThem) {
  // Function keys count up from a base set by the modifier: 59 plain, 84 with Shift, 94 with Ctrl,
  // 104 with Alt. Ctrl+Shift+F5 is thus 94 + 4 = 98, not 88. A keypad arrow carries its digit when
  // just one of Num Lock and Shift is on. Alt+1 gives the plain F1 code 59, not Alt+F1's 104. The
  // @ typed with AltGr+Q has scan code 3, that of the 2 key, where a US keyboard has the
  // character, not Q's own 16.
  const Case cases[] = {
      // Function keys with any modifier are their trap.
      {"F1", {SDL_SCANCODE_F1}, {trap(59, TrapKey::F1)}},
      {"Shift+F1", {SDL_SCANCODE_F1, kShift}, {trap(84, TrapKey::F1)}},
      {"Ctrl+F2", {SDL_SCANCODE_F2, kCtrl}, {trap(95, TrapKey::F2)}},
      {"Alt+F3", {SDL_SCANCODE_F3, kAlt}, {trap(106, TrapKey::F3)}},
      {"Ctrl+Shift+F5: Ctrl wins", {SDL_SCANCODE_F5, kCtrl | kShift}, {trap(98, TrapKey::F5)}},
      {"F10 with Num Lock", {SDL_SCANCODE_F10, kNum}, {trap(68, TrapKey::F10)}},
      {"Alt+F10", {SDL_SCANCODE_F10, kAlt}, {trap(113, TrapKey::F10)}},
      // The keypad's arrows with Num Lock on or off; the digit typed with Num Lock is dropped.
      {"KP8, Num Lock on", {SDL_SCANCODE_KP_8, kNum, "8"}, {trap(72, TrapKey::Up, '8')}},
      {"KP8, Num Lock off", {SDL_SCANCODE_KP_8}, {trap(72, TrapKey::Up)}},
      {"KP4, Num Lock off", {SDL_SCANCODE_KP_4}, {trap(75, TrapKey::Left)}},
      {"KP6, Num Lock on", {SDL_SCANCODE_KP_6, kNum, "6"}, {trap(77, TrapKey::Right, '6')}},
      {"KP2, Num Lock on, Shift", {SDL_SCANCODE_KP_2, kNum | kShift}, {trap(80, TrapKey::Down)}},
      {"KP2, Num Lock off, Shift", {SDL_SCANCODE_KP_2, kShift, "2"},
       {trap(80, TrapKey::Down, '2')}},
      {"Ctrl+KP8", {SDL_SCANCODE_KP_8, kCtrl | kNum}, {trap(141, TrapKey::Up)}},
      {"Alt+KP8: no code of its own, no digit", {SDL_SCANCODE_KP_8, kAlt | kNum, "8"}, {}},
      {"KP0, Num Lock off: Ins", {SDL_SCANCODE_KP_0}, {extendedKey(82)}},
      {"KP. with Num Lock", {SDL_SCANCODE_KP_PERIOD, kNum, "."}, {ordinaryKey('.', 83)}},
      {"KP/", {SDL_SCANCODE_KP_DIVIDE, kNone, "/"}, {ordinaryKey('/', 53)}},
      {"KP Enter", {SDL_SCANCODE_KP_ENTER}, {ordinaryKey(13, 28)}},
      {"Up", {SDL_SCANCODE_UP}, {trap(72, TrapKey::Up)}},
      {"Ctrl+Right", {SDL_SCANCODE_RIGHT, kCtrl}, {trap(116, TrapKey::Right)}},
      // The editing keys.
      {"Del", {SDL_SCANCODE_DELETE}, {extendedKey(83)}},
      {"Ins", {SDL_SCANCODE_INSERT}, {extendedKey(82)}},
      {"Home", {SDL_SCANCODE_HOME}, {extendedKey(71)}},
      {"End", {SDL_SCANCODE_END}, {extendedKey(79)}},
      {"PgUp", {SDL_SCANCODE_PAGEUP}, {extendedKey(73)}},
      {"PgDn", {SDL_SCANCODE_PAGEDOWN}, {extendedKey(81)}},
      {"Ctrl+Home", {SDL_SCANCODE_HOME, kCtrl}, {extendedKey(119)}},
      {"Ctrl+End", {SDL_SCANCODE_END, kCtrl}, {extendedKey(117)}},
      {"Ctrl+PgUp", {SDL_SCANCODE_PAGEUP, kCtrl}, {extendedKey(132)}},
      {"Ctrl+PgDn", {SDL_SCANCODE_PAGEDOWN, kCtrl}, {extendedKey(118)}},
      {"Shift+Tab", {SDL_SCANCODE_TAB, kShift}, {extendedKey(15)}},
      {"Tab", {SDL_SCANCODE_TAB}, {ordinaryKey(9, 15)}},
      {"Enter", {SDL_SCANCODE_RETURN}, {ordinaryKey(13, 28)}},
      {"Esc", {SDL_SCANCODE_ESCAPE}, {ordinaryKey(27, 1)}},
      {"Backspace", {SDL_SCANCODE_BACKSPACE}, {ordinaryKey(8, 14)}},
      // Alt and Ctrl with character keys, by the key's place; the text SDL adds is dropped.
      {"Alt+D", {SDL_SCANCODE_D, kAlt, "d"}, {extendedKey(32)}},
      {"Alt+Z", {SDL_SCANCODE_Z, kAlt, "z"}, {extendedKey(44)}},
      {"Alt+G", {SDL_SCANCODE_G, kAlt, "g"}, {extendedKey(34)}},
      {"Alt+Shift+C", {SDL_SCANCODE_C, kAlt | kShift, "C"}, {extendedKey(46)}},
      {"Alt+=", {SDL_SCANCODE_EQUALS, kAlt}, {extendedKey(131)}},
      {"Alt+1 stands for F1", {SDL_SCANCODE_1, kAlt}, {trap(59, TrapKey::F1)}},
      {"Ctrl+A", {SDL_SCANCODE_A, kCtrl}, {ordinaryKey(1, 30)}},
      {"Ctrl+C is a key", {SDL_SCANCODE_C, kCtrl}, {ordinaryKey(3, 46)}},
      {"Ctrl+[", {SDL_SCANCODE_LEFTBRACKET, kCtrl}, {ordinaryKey(27, 26)}},
      // Break.
      {"Ctrl+Break", {SDL_SCANCODE_PAUSE, kCtrl}, {breakKeyEvent()}},
      {"Ctrl+Scroll Lock", {SDL_SCANCODE_SCROLLLOCK, kCtrl}, {breakKeyEvent()}},
      {"Pause alone", {SDL_SCANCODE_PAUSE}, {}},
      {"Shift alone", {SDL_SCANCODE_LSHIFT, kShift}, {}},
      // Typed text: ASCII with its key's scan code, the rest as code page 437.
      {"a", {SDL_SCANCODE_A, kNone, "a"}, {ordinaryKey('a', 30)}},
      {"Shift+A", {SDL_SCANCODE_A, kShift, "A"}, {ordinaryKey('A', 30)}},
      {"space", {SDL_SCANCODE_SPACE, kNone, " "}, {ordinaryKey(' ', 57)}},
      {"AltGr+Q types @", {SDL_SCANCODE_Q, kAltGr, "@"}, {ordinaryKey('@', 3)}},
      {"e acute", {SDL_SCANCODE_UNKNOWN, kNone, "\xc3\xa9"}, {ordinaryKey(130)}},
      {"pound sign", {SDL_SCANCODE_UNKNOWN, kNone, "\xc2\xa3"}, {ordinaryKey(156)}},
      {"box drawing pasted", {SDL_SCANCODE_UNKNOWN, kNone, "\xe2\x94\x82\xe2\x95\x90"},
       {ordinaryKey(179), ordinaryKey(205)}},
      {"arrows pasted: glyphs, not Esc and the rest", {SDL_SCANCODE_UNKNOWN, kNone, "\xe2\x86\x90\xe2\x97\x8b"},
       {console::glyphKey(27), console::glyphKey(9)}},
      {"euro sign: not in the set", {SDL_SCANCODE_UNKNOWN, kNone, "\xe2\x82\xac"}, {}},
  };
  // One text event may hold several characters, as the pasted ones do, and then gives one key for
  // each.
  for (const Case& c : cases) {
    const std::vector<KeyEvent> got = keysOf(c.press);
    // This must stop the test on a mismatch, because the loop below indexes both lists by the same
    // count.
    ASSERT_EQ(got.size(), c.expected.size()) << c.name;
    for (std::size_t i = 0; i < got.size(); ++i)
      EXPECT_EQ(got[i], c.expected[i])
          << c.name << ": " << console::keyboard::keyName(got[i]) << " for " << console::keyboard::keyName(c.expected[i]);
  }
}

// Tries both ways SDL reports a close, the quit event for the whole program and the close event of
// one window. The second fetch runs after the first has thrown, so the platform must still take
// events then.
TEST_F(WindowKeys, ClosingTheWindowIsAHangUp) {
  testing_support::pushQuit();
  std::vector<KeyEvent> keys;
  // With no deadline the call can end here only by the exception; if the quit event were ignored,
  // the test would hang rather than fail.
  EXPECT_THROW(window_->fetchKeys(keys, console::kForever), TerminalClosed);
  // Zeroed first, so the fields not set below have a definite value.
  SDL_Event close{};
  close.type = SDL_WINDOWEVENT;
  close.window.event = SDL_WINDOWEVENT_CLOSE;
  // The event carries the ID of the platform's own window, as a real close request for it would.
  close.window.windowID = SDL_GetWindowID(window_->window());
  // SDL copies the event into its queue, so the local one need not outlive the call.
  SDL_PushEvent(&close);
  EXPECT_THROW(window_->fetchKeys(keys, console::kForever), TerminalClosed);
}

}  // namespace
}  // namespace platform

/*
 * Checks that key names and the PC's key events translate into each other. One test holds a fixed
 * list of names against the code, scan and trap values they must give. A second sweeps the key
 * table and the printable characters under four modifier settings, passing what it finds through
 * keyName and back through keyByName. The expected events come from ch and from ext, which is ch
 * with character code 0.
 */
#include "console/pc_keyboard.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

using console::KeyEvent;
using console::TrapKey;
using namespace console::keyboard;

// The casts let a case pass plain ints or characters; a value must fit 0 to 255, or it wraps (256
// would become 0).
KeyEvent ch(int code, int scan, TrapKey trap = TrapKey::None) {
  return {static_cast<std::uint8_t>(code), static_cast<std::uint8_t>(scan), trap, false};
}
KeyEvent ext(int scan, TrapKey trap = TrapKey::None) { return ch(0, scan, trap); }

// The names key scripts use, and the PC's codes for them.
TEST(PcKeyboard, NamesGiveThePcCodes) {
  struct Case {
    std::string_view name;
    KeyEvent key;
  };
  const Case cases[] = {
      {"F1", ext(59, TrapKey::F1)},       {"F10", ext(68, TrapKey::F10)},
      {"S-F1", ext(84, TrapKey::F1)},     {"C-F1", ext(94, TrapKey::F1)},
      {"M-F1", ext(104, TrapKey::F1)},    {"A-F1", ext(104, TrapKey::F1)},
      {"F11", ext(133)},                  {"Up", ext(72, TrapKey::Up)},
      {"Left", ext(75, TrapKey::Left)},   {"C-Left", ext(115, TrapKey::Left)},
      {"KP8", ch('8', 72, TrapKey::Up)},  {"S-KP8", ext(72, TrapKey::Up)},
      {"Center", ext(76)},                {"KP5", ch('5', 76)},
      {"Home", ext(71)},                  {"End", ext(79)},
      {"PgUp", ext(73)},                  {"PgDn", ext(81)},
      {"Ins", ext(82)},                   {"Del", ext(83)},
      {"C-Home", ext(119)},               {"C-End", ext(117)},
      {"C-PgUp", ext(132)},               {"C-PgDn", ext(118)},
      {"S-Tab", ext(15)},                 {"Tab", ch(9, 15)},
      {"Enter", ch(13, 28)},              {"M-Enter", ext(28)},
      {"Esc", ch(27, 1)},                 {"Backspace", ch(8, 14)},
      {"M-a", ext(30)},                   {"M-z", ext(44)},
      {"M-c", ext(46)},                   {"M-d", ext(32)},
      {"M-e", ext(18)},                   {"M-h", ext(35)},
      {"M-i", ext(23)},                   {"M-v", ext(47)},
      {"M-=", ext(131)},                  {"M--", ext(130)},
      {"M-1", ext(120)},                  {"M-0", ext(129)},
      {"C-a", ch(1, 30)},                 {"C-[", ch(27, 26)},
      {"'a'", ch('a', 30)},               {"S-a", ch('A', 30)},
      {"Break", console::breakKeyEvent()}, {"C-Pause", console::breakKeyEvent()},
  };
  for (const Case& c : cases) EXPECT_EQ(keyByName(c.name), c.key) << c.name;
  // The sixth name is M- before the two UTF-8 bytes of one letter outside ASCII; the last stacks
  // two modifiers.
  for (std::string_view name : {"", "F13", "X-F1", "Foo", "M-", "M-\xc3\xa4", "C-M-a"})
    EXPECT_EQ(keyByName(name), std::nullopt) << name;
}

// Every event the table can give has a name, and that name gives the event back: names are
// unambiguous, and what a failing test prints can be pasted into a key script.
TEST(PcKeyboard, EveryEventsNameGivesItBack) {
  constexpr unsigned kMods[] = {0, mod::Shift, mod::Ctrl, mod::Alt};
  int events = 0;
  auto check = [&](const std::optional<KeyEvent>& event) {
    // A combination without an event is skipped uncounted, so the total below must show that
    // enough were checked.
    if (!event) return;
    ++events;
    const std::string name = keyName(*event);
    // rfind at position 0 tests the prefix only: keyName falls back to "char N scan N" for an
    // event it cannot name.
    EXPECT_EQ(name.rfind("char ", 0), std::string::npos) << "no name for " << name;
    EXPECT_EQ(keyByName(name), event) << name;
  };
  for (int k = 0; k < static_cast<int>(Key::Count); ++k)
    for (unsigned m : kMods) check(pcKey(static_cast<Key>(k), m));
  for (char32_t c = 0x20; c < 0x7F; ++c)
    for (unsigned m : kMods) check(pcCharKey(c, m));
  // The 95 characters under 4 modifiers give at most 380 events, so passing 400 needs the named
  // keys too.
  EXPECT_GT(events, 400);
}

TEST(PcKeyboard, FailingComparisonsPrintNames) {
  EXPECT_EQ(testing::PrintToString(ext(60, TrapKey::F2)), "F2");
  EXPECT_EQ(testing::PrintToString(ext(131)), "M-=");
  EXPECT_EQ(testing::PrintToString(ch(132, 0)), "char 132 scan 0");
}

}  // namespace

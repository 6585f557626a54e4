// The browser's key events (DOM code, key and modifiers) arrive as the PC keyboard reports the
// same keys, as the window's do; keys that are not ours stay with the browser; pasted text types
// as on a terminal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/pc_keyboard.h"
#include "platform/web/canvas_cell.h"
#include "platform/web/dom_keys.h"

namespace platform::web {
namespace {

using console::keyboard::keyName;

constexpr unsigned kShift = dom_mod::Shift, kCtrl = dom_mod::Ctrl, kAlt = dom_mod::Alt,
                   kNum = dom_mod::NumLock, kAltGr = dom_mod::AltGraph;

std::string names(const std::vector<console::KeyEvent>& keys) {
  std::string out;
  for (const console::KeyEvent& k : keys) out += (out.empty() ? "" : " ") + keyName(k);
  return out;
}

struct Case {
  const char* code;
  const char* key;
  unsigned mods;
  const char* expected;  // the keys' names; "-" when the browser keeps the key
};

TEST(WebKeys, DomKeysAsPcKeys) {
  const Case cases[] = {
      {"F1", "F1", 0, "F1"},
      {"F10", "F10", 0, "F10"},
      {"F1", "F1", kShift, "S-F1"},
      {"F11", "F11", 0, "-"},  // the browser's full screen
      {"F12", "F12", 0, "-"},  // and its developer tools
      {"Digit1", "1", kAlt, "F1"},
      {"Digit0", "0", kAlt, "F10"},
      {"KeyD", "d", kAlt, "M-d"},
      {"KeyZ", "z", kAlt, "M-z"},  // undo; Alt+Y, Alt+G and Alt+Q come the same way
      {"KeyG", "g", kAlt, "M-g"},
      {"KeyF", "f", kAlt, "M-f"},  // paint a block; the other block keys come the same way
      {"Equal", "=", kAlt, "M-="},
      {"KeyL", "l", kCtrl, "C-l"},
      {"KeyA", "a", 0, "'a'"},
      {"KeyA", "A", kShift, "'A'"},
      {"Digit2", "@", kShift, "'@'"},
      {"Space", " ", 0, "' '"},
      {"KeyQ", "@", kCtrl | kAlt | kAltGr, "'@'"},  // AltGr types a character of its own
      {"Enter", "Enter", 0, "Enter"},
      {"Tab", "Tab", kShift, "S-Tab"},
      {"Escape", "Escape", 0, "Esc"},
      {"Backspace", "Backspace", 0, "Backspace"},
      {"ArrowUp", "ArrowUp", 0, "Up"},
      {"Home", "Home", kCtrl, "C-Home"},
      {"PageUp", "PageUp", kCtrl, "C-PgUp"},
      {"Insert", "Insert", 0, "Ins"},
      {"Numpad8", "8", kNum, "KP8"},
      {"Numpad8", "ArrowUp", 0, "Up"},
      {"NumpadDecimal", "Delete", 0, "Del"},
      {"Pause", "Cancel", kCtrl, "Break"},
      {"Semicolon", "ö", 0, "char 148 scan 0"},  // another layout's letter, code page 437's
      {"", "€", 0, ""},                 // a character the PC lacks types nothing, but is ours
      {"ShiftLeft", "Shift", kShift, "-"},
      {"KeyI", "I", kCtrl | kShift, "C-i"},
      {"KeyV", "V", kCtrl | kShift, "-"},  // the browser pastes, as a terminal does
      {"KeyV", "v", kCtrl, "C-v"},  // as the PC has it: Ctrl+Shift+I is Ctrl+I
  };
  for (const Case& c : cases) {
    const DomKeyResult r = pcKeysForDom(c.code, c.key, c.mods);
    const std::string got = r.taken ? names(r.keys) : "-";
    EXPECT_EQ(got, c.expected) << c.code << " " << c.key << " mods " << c.mods;
  }
}

TEST(WebKeys, PastedTextTypesAsOnATerminal) {
  EXPECT_EQ(names(pcKeysForPaste("ab\r\nc\nd\te")), "'a' 'b' Enter 'c' Enter 'd' Tab 'e'");
  EXPECT_EQ(names(pcKeysForPaste("╔═╗\x01€x")), "char 201 scan 0 char 205 scan 0 char 187 scan 0 'x'");
  EXPECT_EQ(names(pcKeysForPaste("a\xFF" "b")), "'a' 'b'");  // broken UTF-8 is skipped
}

TEST(WebKeys, ClicksLandOnCells) {
  struct Click {
    int x, y;
    std::optional<CanvasCell> cell;
  } cases[] = {
      {16, 16, CanvasCell{1, 1}},     {23, 31, CanvasCell{1, 1}},   {24, 32, CanvasCell{2, 2}},
      {655, 415, CanvasCell{25, 80}}, {15, 100, std::nullopt},      {656, 100, std::nullopt},
      {100, 15, std::nullopt},        {100, 416, std::nullopt},     {-1, -1, std::nullopt},
  };
  for (const Click& c : cases) EXPECT_EQ(cellAtCanvasPixel(c.x, c.y), c.cell) << c.x << "," << c.y;
}

}  // namespace
}  // namespace platform::web

// The browser's key events (DOM code, key and modifiers) arrive as the PC keyboard reports the
// same keys, as the window's do; keys that are not ours stay with the browser; pasted text types
// as on a terminal. The mouse on the canvas lands on cells as it does in the window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/pc_keyboard.h"
#include "platform/web/canvas_mouse.h"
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
    std::optional<console::KeyEvent> press;
  } cases[] = {
      {16, 16, console::mouseEvent(console::MouseAction::Press, 1, 1)},
      {23, 31, console::mouseEvent(console::MouseAction::Press, 1, 1)},
      {24, 32, console::mouseEvent(console::MouseAction::Press, 2, 2)},
      {655, 415, console::mouseEvent(console::MouseAction::Press, 25, 80)},
      {15, 100, std::nullopt},  {656, 100, std::nullopt}, {100, 15, std::nullopt},
      {100, 416, std::nullopt}, {-1, -1, std::nullopt},
  };
  for (const Click& c : cases) {
    CanvasMouse mouse;
    EXPECT_EQ(mouse.event(console::MouseAction::Press, c.x, c.y), c.press) << c.x << "," << c.y;
  }
}

// A button's doings in order, each with the event it gives (none where nothing is due).
TEST(WebKeys, DragsAndRightClicksAsInTheWindow) {
  using console::MouseAction;
  using console::mouseEvent;
  struct Step {
    MouseAction action;
    int x, y;
    std::optional<console::KeyEvent> event;
  };
  const std::vector<Step> sequences[] = {
      // A drag across cells, a move within the last one left out, the release where it ended.
      {{MouseAction::Press, 20, 20, mouseEvent(MouseAction::Press, 1, 1)},
       {MouseAction::Drag, 22, 30, std::nullopt},
       {MouseAction::Drag, 40, 60, mouseEvent(MouseAction::Drag, 3, 4)},
       {MouseAction::Drag, 47, 63, std::nullopt},
       {MouseAction::Release, 47, 63, mouseEvent(MouseAction::Release, 3, 4)}},
      // Past the canvas a drag and its release are held at the text area's edge.
      {{MouseAction::Press, 650, 390, mouseEvent(MouseAction::Press, 24, 80)},
       {MouseAction::Drag, 900, 900, mouseEvent(MouseAction::Drag, 25, 80)},
       {MouseAction::Drag, -50, -50, mouseEvent(MouseAction::Drag, 1, 1)},
       {MouseAction::Release, 5, 5, mouseEvent(MouseAction::Release, 1, 1)}},
      // A press on the border is nobody's; so is a right press there.
      {{MouseAction::Press, 8, 200, std::nullopt},
       {MouseAction::RightPress, 300, 420, std::nullopt},
       {MouseAction::RightPress, 300, 100, mouseEvent(MouseAction::RightPress, 6, 36)}},
  };
  for (const std::vector<Step>& steps : sequences) {
    CanvasMouse mouse;
    for (const Step& s : steps)
      EXPECT_EQ(mouse.event(s.action, s.x, s.y), s.event)
          << static_cast<int>(s.action) << " at " << s.x << "," << s.y;
  }
}

}  // namespace
}  // namespace platform::web

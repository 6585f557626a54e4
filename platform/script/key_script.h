// Key scripts: what a user would type, written as text. One key per token, named as in the PC
// keyboard table ("F1", "S-Tab", "C-Home", "M-d") or in the readable forms people write
// ("Alt+D", "Ctrl+Home", "Shift+Tab", "Escape", "PageDown"; names ignore case); text in double
// quotes typed as characters (\" and \\ stand for a quote and a backslash; characters beyond
// ASCII as the PC code with their glyph); "wait 500ms" or "wait 2s" for the user doing nothing;
// '#' starts a comment to the end of the line. The mouse: "Click 12,40" (the left button pressed
// and released on row 12, column 40), "RightClick 12,40", "Drag 3,5 10,20" (pressed on the first
// cell, moved to the second and released there).
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "console/key_event.h"
#include "console/platform.h"

namespace platform::script {

struct ScriptStep {
  enum class Kind { Key, Wait };
  Kind kind = Kind::Key;
  console::KeyEvent key;     // a Key
  console::Micros wait = 0;  // a Wait
  friend bool operator==(const ScriptStep&, const ScriptStep&) = default;
};

// A script that cannot be read; what() names the line.
class ScriptError : public std::runtime_error {
 public:
  ScriptError(int line, const std::string& message)
      : std::runtime_error("line " + std::to_string(line) + ": " + message), line_(line) {}
  int line() const { return line_; }

 private:
  int line_;
};

std::vector<ScriptStep> parseKeyScript(std::string_view text);

// The key a script token names; nothing for a name that is no key.
std::optional<console::KeyEvent> scriptKey(std::string_view name);

}  // namespace platform::script

// Key scripts: what a user would type, written as text. One key per token, named as in the PC
// keyboard table ("F1", "S-Tab", "C-Home", "M-d") or in the readable forms people write
// ("Alt+D", "Ctrl+Home", "Shift+Tab", "Escape", "PageDown"; names ignore case); text in double
// quotes typed as characters (\" and \\ stand for a quote and a backslash; characters beyond
// ASCII as the PC code with their glyph); "wait 500ms" or "wait 2s" for the user doing nothing;
// '#' starts a comment to the end of the line. The mouse: "Click 12,40" (the left button pressed
// and released on row 12, column 40), "RightClick 12,40", "Drag 3,5 10,20" (pressed on the first
// cell, moved to the second and released there). A script is read as a stream, one step at a
// time, so that its length (an endless one included) costs no memory.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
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

// The script's bytes failed to arrive (a folder given as the script, a read error); what() says
// why, without the script's name.
class ScriptReadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads steps from a source of bytes, holding only a small window of them. Each next() gives the
// following step, or nothing at the end; a mistake throws ScriptError when reading reaches it, so
// the steps before it have been given out already.
class KeyScriptReader {
 public:
  // Fills up to size bytes at buffer and gives how many; 0 at the end. Throws ScriptReadError.
  using Source = std::function<std::size_t(char* buffer, std::size_t size)>;
  explicit KeyScriptReader(Source source);
  // A script held in memory (text must outlive the reader).
  explicit KeyScriptReader(std::string_view text);

  std::optional<ScriptStep> next();

 private:
  bool fill(std::size_t wanted);  // at least wanted bytes ahead, unless the source has ended
  bool skipSpace();
  std::string word();
  std::optional<ScriptStep> quotedCharacter();
  std::optional<ScriptStep> duration(std::string_view w);
  void mouseCell(std::string_view w);

  Source source_;
  std::string buffer_;
  std::size_t at_ = 0;  // the next byte in buffer_
  bool ended_ = false;
  bool started_ = false;  // the byte-order mark that may open the script looked for
  int line_ = 1;
  bool inText_ = false;  // inside double quotes
  int textLine_ = 0;
  bool waitPending_ = false;  // "wait" read, its time not yet
  int waitLine_ = 0;
  std::optional<long long> number_;  // the time's number, its unit not yet
  int numberLine_ = 0;
  console::Micros waited_ = 0;  // the waits so far
  int mouseWord_ = -1;  // a mouse word read, its cells not yet (an index of the words' table)
  int mouseLine_ = 0;
  std::vector<console::KeyEvent> mouseCells_;  // its cells so far
  std::deque<ScriptStep> queued_;              // the events of a mouse word, not yet given
};

// The whole script at once.
std::vector<ScriptStep> parseKeyScript(std::string_view text);

// The key a script token names; nothing for a name that is no key.
std::optional<console::KeyEvent> scriptKey(std::string_view name);

// Whether a token names a key of the keyboard that sends the program nothing (Pause, which on the
// PC only holds its output): a script may press it, and it changes nothing.
bool isSilentKey(std::string_view name);

}  // namespace platform::script

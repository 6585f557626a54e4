#include "platform/script/key_script.h"

#include <array>
#include <cctype>
#include <charconv>

#include "console/pc_keyboard.h"
#include "console/text_console.h"
#include "platform/charset/utf8.h"
#include "platform/terminal/key_table.h"

namespace platform::script {
namespace {

using console::KeyEvent;

bool sameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// The key names of the PC keyboard table, for matching names written in another case.
constexpr std::array<std::string_view, 45> kTableNames{
    "Esc",  "Enter", "Tab",    "Backspace", "F1",  "F2",   "F3",      "F4",    "F5",
    "F6",   "F7",    "F8",     "F9",        "F10", "F11",  "F12",     "Home",  "Up",
    "PgUp", "Left",  "Center", "Right",     "End", "Down", "PgDn",    "Ins",   "Del",
    "KP0",  "KP1",   "KP2",    "KP3",       "KP4", "KP5",  "KP6",     "KP7",   "KP8",
    "KP9",  "KP.",   "KP*",    "KP-",       "KP+", "KP/",  "KPEnter", "Pause", "Break"};
static_assert(kTableNames.size() == static_cast<std::size_t>(console::keyboard::Key::Count) + 1,
              "every key of the table, and Break");

// Other names people give the keys, and the table's name for each.
struct AliasRow {
  std::string_view alias, name;
};
// clang-format off
constexpr std::array<AliasRow, 10> kAliases{{
    // alias        table name
    {"Escape",      "Esc"},
    {"Return",      "Enter"},
    {"PageUp",      "PgUp"},
    {"PageDown",    "PgDn"},
    {"Insert",      "Ins"},
    {"Delete",      "Del"},
    {"BS",          "Backspace"},
    {"Space",       "' '"},
    {"Keypad5",     "KP5"},
    {"Clear",       "Center"},
}};
// clang-format on

// The readable modifier prefixes and the table's form of each.
struct ModifierRow {
  std::string_view prefix, tablePrefix;
};
// clang-format off
constexpr std::array<ModifierRow, 8> kModifiers{{
    // prefix       table prefix
    {"Shift+",      "S-"},
    {"Ctrl+",       "C-"},
    {"Control+",    "C-"},
    {"Alt+",        "M-"},
    {"S-",          "S-"},
    {"C-",          "C-"},
    {"M-",          "M-"},
    {"A-",          "M-"},
}};
// clang-format on

std::optional<std::string> tableNameOf(std::string_view base) {
  if (base.size() == 1 || (base.size() == 3 && base.front() == '\'' && base.back() == '\''))
    return std::string(base);  // a character key, as the table takes it
  for (std::string_view name : kTableNames)
    if (sameIgnoringCase(base, name)) return std::string(name);
  for (const AliasRow& row : kAliases)
    if (sameIgnoringCase(base, row.alias)) return std::string(row.name);
  return std::nullopt;
}

class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text) {}

  std::vector<ScriptStep> run() {
    while (skipSpace()) {
      const char c = text_[at_];
      if (c == '#') {
        while (at_ < text_.size() && text_[at_] != '\n') ++at_;
      } else if (c == '"') {
        quoted();
      } else {
        word(token());
      }
    }
    if (waitPending_) throw ScriptError(line_, "wait without a time");
    if (mouse_) throw ScriptError(line_, std::string(mouse_->word) + " without its cell");
    return steps_;
  }

 private:
  bool skipSpace() {
    while (at_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[at_]))) {
      if (text_[at_] == '\n') ++line_;
      ++at_;
    }
    return at_ < text_.size();
  }

  std::string_view token() {
    const std::size_t from = at_;
    // A quoted character key ('a', ' ') is one token, blank or not.
    if (text_[at_] == '\'' && at_ + 2 < text_.size() && text_[at_ + 2] == '\'') {
      at_ += 3;
      return text_.substr(from, 3);
    }
    while (at_ < text_.size() && !std::isspace(static_cast<unsigned char>(text_[at_]))) ++at_;
    return text_.substr(from, at_ - from);
  }

  void quoted() {
    const int startLine = line_;
    ++at_;
    for (;;) {
      if (at_ >= text_.size()) throw ScriptError(startLine, "text without its closing quote");
      char32_t cp = static_cast<unsigned char>(text_[at_]);
      if (cp == '"') {
        ++at_;
        return;
      }
      if (cp == '\\') {
        if (at_ + 1 >= text_.size() || (text_[at_ + 1] != '"' && text_[at_ + 1] != '\\'))
          throw ScriptError(line_, "in text, a backslash stands before \" or \\ only");
        cp = static_cast<unsigned char>(text_[at_ + 1]);
        at_ += 2;
      } else {
        cp = nextCharacter();
      }
      if (cp == '\n') throw ScriptError(startLine, "text runs past the end of its line");
      // Control characters are keys with names (Enter, Tab, ...), so text types none.
      const std::optional<KeyEvent> key = keys::textKey(cp);
      if (!key) throw ScriptError(line_, "a character in the text cannot be typed");
      steps_.push_back({ScriptStep::Kind::Key, *key, 0});
    }
  }

  // A UTF-8 character; a byte that starts none is taken as a Latin-1 character.
  char32_t nextCharacter() {
    const Utf8Char c = readUtf8(text_, at_);
    if (!c.ok()) return static_cast<unsigned char>(text_[at_++]);
    at_ += c.length;
    return c.cp;
  }

  void word(std::string_view w) {
    if (waitPending_) {
      duration(w);
      return;
    }
    if (mouse_) {
      mouseCell(w);
      return;
    }
    if (sameIgnoringCase(w, "wait")) {
      waitPending_ = true;
      return;
    }
    for (const MouseWord& m : kMouseWords) {
      if (sameIgnoringCase(w, m.word)) {
        mouse_ = &m;
        return;
      }
    }
    const std::optional<KeyEvent> key = scriptKey(w);
    if (!key) throw ScriptError(line_, "no key is named \"" + std::string(w) + "\"");
    steps_.push_back({ScriptStep::Kind::Key, *key, 0});
  }

  // The time after "wait": a whole number and ms or s, together or as two words.
  void duration(std::string_view w) {
    if (!number_) {
      long long n = 0;
      const auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), n);
      if (ec != std::errc() || end == w.data() || n < 0 || n > 3'600'000)
        throw ScriptError(line_,
                          "wait takes a time such as 500ms or 2s, not \"" + std::string(w) + "\"");
      number_ = n;
      w.remove_prefix(static_cast<std::size_t>(end - w.data()));
      if (w.empty()) return;  // the unit comes as the next word
    }
    console::Micros unit = 0;
    if (sameIgnoringCase(w, "ms")) unit = 1000;
    if (sameIgnoringCase(w, "s")) unit = 1'000'000;
    if (unit == 0) throw ScriptError(line_, "wait takes ms or s, not \"" + std::string(w) + "\"");
    steps_.push_back({ScriptStep::Kind::Wait, {}, *number_ * unit});
    number_.reset();
    waitPending_ = false;
  }

  // The cell after a mouse word, ROW,COL on the page (row 25 is the menus' row); the word
  // becomes its events once it has all its cells.
  void mouseCell(std::string_view w) {
    int row = 0, col = 0;
    const char* end = w.data() + w.size();
    const auto r = std::from_chars(w.data(), end, row);
    const bool ok = r.ec == std::errc() && r.ptr != end && *r.ptr == ',' &&
                    std::from_chars(r.ptr + 1, end, col).ptr == end && r.ptr + 1 != end &&
                    row >= 1 && row <= console::kRows && col >= 1 && col <= console::kCols;
    if (!ok)
      throw ScriptError(line_, std::string(mouse_->word) + " takes cells such as 12,40, not \"" +
                                   std::string(w) + "\"");
    cells_.push_back({row, col});
    if (cells_.size() < (mouse_->drag ? 2U : 1U)) return;
    using console::MouseAction;
    auto add = [this](MouseAction action, Cell at) {
      steps_.push_back({ScriptStep::Kind::Key, console::mouseEvent(action, at.row, at.col), 0});
    };
    if (mouse_->drag) {
      add(MouseAction::Press, cells_[0]);
      add(MouseAction::Drag, cells_[1]);
      add(MouseAction::Release, cells_[1]);
    } else if (mouse_->right) {
      add(MouseAction::RightPress, cells_[0]);
    } else {
      add(MouseAction::Press, cells_[0]);
      add(MouseAction::Release, cells_[0]);
    }
    cells_.clear();
    mouse_ = nullptr;
  }

  struct MouseWord {
    std::string_view word;
    bool right;
    bool drag;
  };
  static constexpr std::array<MouseWord, 3> kMouseWords{{
      {"Click", false, false},
      {"RightClick", true, false},
      {"Drag", false, true},
  }};
  struct Cell {
    int row, col;
  };

  std::string_view text_;
  std::size_t at_ = 0;
  int line_ = 1;
  std::vector<ScriptStep> steps_;
  bool waitPending_ = false;
  std::optional<long long> number_;
  const MouseWord* mouse_ = nullptr;  // a mouse word waiting for its cells
  std::vector<Cell> cells_;
};

}  // namespace

std::optional<KeyEvent> scriptKey(std::string_view name) {
  std::string prefixes;
  for (bool more = true; more && name.size() > 1;) {
    more = false;
    for (const ModifierRow& row : kModifiers) {
      if (name.size() > row.prefix.size() &&
          sameIgnoringCase(name.substr(0, row.prefix.size()), row.prefix)) {
        prefixes += row.tablePrefix;
        name.remove_prefix(row.prefix.size());
        more = true;
        break;
      }
    }
  }
  const std::optional<std::string> base = tableNameOf(name);
  if (!base) return std::nullopt;
  return console::keyboard::keyByName(prefixes + *base);
}

std::vector<ScriptStep> parseKeyScript(std::string_view text) { return Parser(text).run(); }

}  // namespace platform::script

#include "platform/script/key_script.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>

#include "console/pc_keyboard.h"
#include "console/text_console.h"
#include "console/visible_text.h"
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

// A token's modifier prefixes in the table's form ("C-M-"), and the key name after them.
std::pair<std::string, std::string_view> splitModifiers(std::string_view name) {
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
  return {prefixes, name};
}

// A word longer than this names no key; reading stops there, so that a script of one endless
// word (a device of zero bytes) is refused at once.
constexpr std::size_t kLongestWord = 64;
constexpr std::size_t kChunkBytes = 4096;
constexpr long long kLongestWait = 3'600'000;  // of either unit
// The waits of a script add up to no more than this, so that the virtual clock counts exactly.
constexpr console::Micros kLongestScriptWait = 100LL * 365 * 24 * 3600 * 1'000'000;

bool isSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// The mouse words: a left click, a right click, a drag from one cell to another.
struct MouseWord {
  std::string_view word;
  bool right;
  bool drag;
};
constexpr std::array<MouseWord, 3> kMouseWords{{
    {"Click", false, false},
    {"RightClick", true, false},
    {"Drag", false, true},
}};

std::string quotedWord(std::string_view w) { return "\"" + console::visibleText(w) + "\""; }

// Some editors open a UTF-8 file with a byte-order mark; it is no part of the script.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// What to say about a time with a fraction ("1.5s", "0,25s", "2.5ms"); empty for any other word.
std::string fractionMessage(std::string_view w) {
  std::size_t i = 0;
  while (i < w.size() && isDigit(w[i])) ++i;
  if (i == w.size() || (w[i] != '.' && w[i] != ',')) return {};
  std::size_t j = i + 1;
  while (j < w.size() && isDigit(w[j])) ++j;
  if (j == i + 1) return {};
  const std::string_view whole = w.substr(0, i), fraction = w.substr(i + 1, j - i - 1);
  // In seconds with up to three decimals it is a whole number of ms.
  long long seconds = 0, thousandths = 0;
  if (sameIgnoringCase(w.substr(j), "s") && fraction.size() <= 3 &&
      (whole.empty() ||
       std::from_chars(whole.data(), whole.data() + whole.size(), seconds).ec == std::errc()) &&
      seconds <= kLongestWait / 1000) {
    std::from_chars(fraction.data(), fraction.data() + fraction.size(), thousandths);
    for (std::size_t k = fraction.size(); k < 3; ++k) thousandths *= 10;
    if (seconds * 1000 + thousandths <= kLongestWait)
      return "a time is a whole number: use " + std::to_string(seconds * 1000 + thousandths) + "ms";
  }
  return "a time is a whole number of ms or s, not " + quotedWord(w);
}

}  // namespace

KeyScriptReader::KeyScriptReader(Source source) : source_(std::move(source)) {}

KeyScriptReader::KeyScriptReader(std::string_view text)
    : source_([text](char* buffer, std::size_t size) mutable {
        const std::size_t n = std::min(size, text.size());
        std::copy_n(text.data(), n, buffer);
        text.remove_prefix(n);
        return n;
      }) {}

bool KeyScriptReader::fill(std::size_t wanted) {
  while (buffer_.size() - at_ < wanted && !ended_) {
    buffer_.erase(0, at_);  // what is left is shorter than a word: cheap to move
    at_ = 0;
    const std::size_t had = buffer_.size();
    buffer_.resize(had + kChunkBytes);
    const std::size_t got = source_(buffer_.data() + had, kChunkBytes);
    buffer_.resize(had + got);
    if (got == 0) ended_ = true;
  }
  return buffer_.size() - at_ >= wanted;
}

bool KeyScriptReader::skipSpace() {
  while (fill(1) && isSpace(buffer_[at_])) {
    if (buffer_[at_] == '\n') ++line_;
    ++at_;
  }
  return at_ < buffer_.size();
}

std::string KeyScriptReader::word() {
  // A quoted character key ('a', ' ') is one token, blank or not.
  if (buffer_[at_] == '\'' && fill(3) && buffer_[at_ + 2] == '\'') {
    at_ += 3;
    return buffer_.substr(at_ - 3, 3);
  }
  std::string w;
  while (fill(1) && !isSpace(buffer_[at_])) {
    w += buffer_[at_++];
    if (w.size() > kLongestWord)
      throw ScriptError(line_, "no key is named " + quotedWord(w) + "...");
  }
  return w;
}

std::optional<ScriptStep> KeyScriptReader::quotedCharacter() {
  if (!fill(4) && at_ >= buffer_.size())
    throw ScriptError(textLine_, "text without its closing quote");
  char32_t cp = static_cast<unsigned char>(buffer_[at_]);
  if (cp == '"') {
    ++at_;
    inText_ = false;
    return std::nullopt;
  }
  if (cp == '\\') {
    if (at_ + 1 >= buffer_.size() || (buffer_[at_ + 1] != '"' && buffer_[at_ + 1] != '\\'))
      throw ScriptError(line_, "in text, a backslash stands before \" or \\ only");
    cp = static_cast<unsigned char>(buffer_[at_ + 1]);
    at_ += 2;
  } else {
    // A UTF-8 character; a byte that starts none is taken as a Latin-1 character.
    const Utf8Char c = readUtf8(std::string_view(buffer_), at_);
    at_ += c.ok() ? c.length : 1;
    if (c.ok()) cp = c.cp;
  }
  if (cp == '\n') throw ScriptError(textLine_, "text runs past the end of its line");
  // Control characters are keys with names (Enter, Tab, ...), so text types none.
  const std::optional<KeyEvent> key = keys::textKey(cp);
  if (!key) throw ScriptError(line_, "a character in the text cannot be typed");
  return ScriptStep{ScriptStep::Kind::Key, *key, 0};
}

std::optional<ScriptStep> KeyScriptReader::next() {
  if (!started_) {
    started_ = true;
    // Byte by byte, so that a short script on a pipe is not waited on for more.
    std::size_t n = 0;
    while (n < kByteOrderMark.size() && fill(n + 1) && buffer_[at_ + n] == kByteOrderMark[n]) ++n;
    if (n == kByteOrderMark.size()) at_ += n;
  }
  for (;;) {
    if (!queued_.empty()) {
      const ScriptStep step = queued_.front();
      queued_.pop_front();
      return step;
    }
    if (inText_) {
      if (std::optional<ScriptStep> step = quotedCharacter()) return step;
      continue;
    }
    if (!skipSpace()) {
      if (number_) throw ScriptError(numberLine_, "a time needs its unit: ms or s");
      if (waitPending_) throw ScriptError(waitLine_, "wait without a time");
      if (mouseWord_ >= 0)
        throw ScriptError(mouseLine_, std::string(kMouseWords[static_cast<std::size_t>(mouseWord_)].word) +
                                          " without its cell");
      return std::nullopt;
    }
    const char c = buffer_[at_];
    if (c == '#') {
      while (fill(1) && buffer_[at_] != '\n') ++at_;
      continue;
    }
    if (c == '"') {
      ++at_;
      inText_ = true;
      textLine_ = line_;
      continue;
    }
    const std::string w = word();
    if (waitPending_) {
      if (std::optional<ScriptStep> step = duration(w)) return step;
      continue;
    }
    if (mouseWord_ >= 0) {
      mouseCell(w);
      continue;
    }
    if (sameIgnoringCase(w, "wait")) {
      waitPending_ = true;
      waitLine_ = line_;
      continue;
    }
    for (std::size_t i = 0; i < kMouseWords.size(); ++i) {
      if (sameIgnoringCase(w, kMouseWords[i].word)) {
        mouseWord_ = static_cast<int>(i);
        mouseLine_ = line_;
      }
    }
    if (mouseWord_ >= 0) continue;
    if (isSilentKey(w)) continue;
    const std::optional<KeyEvent> key = scriptKey(w);
    if (!key) throw ScriptError(line_, "no key is named " + quotedWord(w));
    return ScriptStep{ScriptStep::Kind::Key, *key, 0};
  }
}

// The time after "wait": a whole number and ms or s, together or as two words.
std::optional<ScriptStep> KeyScriptReader::duration(std::string_view w) {
  if (!number_) {
    if (const std::string fraction = fractionMessage(w); !fraction.empty())
      throw ScriptError(line_, fraction);
    long long n = 0;
    const auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), n);
    if (ec != std::errc() || end == w.data() || n < 0 || n > kLongestWait) {
      // A word on a later line is no time of the wait's: the wait itself lacks one.
      if (line_ > waitLine_ && (ec != std::errc() || end == w.data()))
        throw ScriptError(waitLine_, "wait without a time");
      throw ScriptError(line_, "wait takes a time such as 500ms or 2s, not " + quotedWord(w));
    }
    number_ = n;
    numberLine_ = line_;
    w.remove_prefix(static_cast<std::size_t>(end - w.data()));
    if (w.empty()) return std::nullopt;  // the unit comes as the next word
  }
  console::Micros unit = 0;
  if (sameIgnoringCase(w, "ms")) unit = 1000;
  if (sameIgnoringCase(w, "s")) unit = 1'000'000;
  if (unit == 0) {
    if (line_ > numberLine_) throw ScriptError(numberLine_, "a time needs its unit: ms or s");
    throw ScriptError(line_, "wait takes ms or s, not " + quotedWord(w));
  }
  const ScriptStep step{ScriptStep::Kind::Wait, {}, *number_ * unit};
  waited_ += step.wait;
  if (waited_ > kLongestScriptWait)
    throw ScriptError(line_, "the script's waits add up to more than 100 years");
  number_.reset();
  waitPending_ = false;
  return step;
}

// A cell after a mouse word, ROW,COL on the page (row 25 is the menus' row); once the word has
// all its cells, its events wait in queued_.
void KeyScriptReader::mouseCell(std::string_view w) {
  const MouseWord& m = kMouseWords[static_cast<std::size_t>(mouseWord_)];
  int row = 0, col = 0;
  const char* end = w.data() + w.size();
  const auto r = std::from_chars(w.data(), end, row);
  const bool ok = r.ec == std::errc() && r.ptr != end && *r.ptr == ',' && r.ptr + 1 != end &&
                  std::from_chars(r.ptr + 1, end, col).ptr == end && row >= 1 &&
                  row <= console::kRows && col >= 1 && col <= console::kCols;
  if (!ok)
    throw ScriptError(line_, std::string(m.word) + " takes cells such as 12,40, not " + quotedWord(w));
  using console::MouseAction;
  mouseCells_.push_back(console::mouseEvent(MouseAction::Press, row, col));
  if (mouseCells_.size() < (m.drag ? 2U : 1U)) return;
  auto add = [this](MouseAction action, const KeyEvent& at) {
    queued_.push_back({ScriptStep::Kind::Key, console::mouseEvent(action, at.row, at.col), 0});
  };
  if (m.drag) {
    add(MouseAction::Press, mouseCells_[0]);
    add(MouseAction::Drag, mouseCells_[1]);
    add(MouseAction::Release, mouseCells_[1]);
  } else if (m.right) {
    add(MouseAction::RightPress, mouseCells_[0]);
  } else {
    add(MouseAction::Press, mouseCells_[0]);
    add(MouseAction::Release, mouseCells_[0]);
  }
  mouseCells_.clear();
  mouseWord_ = -1;
}

std::optional<KeyEvent> scriptKey(std::string_view name) {
  const auto [prefixes, base] = splitModifiers(name);
  const std::optional<std::string> table = tableNameOf(base);
  if (!table) return std::nullopt;
  // The break key is Ctrl+Pause, also called Ctrl+Break.
  if (*table == "Break" && prefixes.find_first_not_of("C-") == std::string::npos)
    return console::keyboard::keyByName("Break");
  return console::keyboard::keyByName(prefixes + *table);
}

bool isSilentKey(std::string_view name) {
  const auto [prefixes, base] = splitModifiers(name);
  return tableNameOf(base) == "Pause" && !console::keyboard::keyByName(prefixes + "Pause");
}

std::vector<ScriptStep> parseKeyScript(std::string_view text) {
  KeyScriptReader reader(text);
  std::vector<ScriptStep> steps;
  while (std::optional<ScriptStep> step = reader.next()) steps.push_back(*step);
  return steps;
}

}  // namespace platform::script

// Key scripts and VIDPAD played from them on the headless platform.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "apps/play_runner.h"
#include "console/pc_keyboard.h"
#include "console/screen_image_file.h"
#include "platform/script/key_script.h"
#include "tests/support/temp_dir.h"
#include "tools/bldtool/screen_page.h"

using namespace platform::script;
using namespace vidpad;
using testing_support::TempDir;

namespace {

// One string a step, so that a whole script compares with a plain list. Waits are held in
// microseconds: 500ms shows as "wait 500000".
std::vector<std::string> keyNames(const std::vector<ScriptStep>& steps) {
  std::vector<std::string> out;
  for (const ScriptStep& s : steps)
    out.push_back(s.kind == ScriptStep::Kind::Wait ? "wait " + std::to_string(s.wait)
                                                   : console::keyboard::keyName(s.key));
  return out;
}

// Gives the message of a refused script or "parsed" for an accepted one, so a single comparison
// covers both outcomes. An exception of another type passes through and fails the test.
std::string scriptError(std::string_view text) {
  try {
    parseKeyScript(text);
  } catch (const ScriptError& e) {
    return e.what();
  }
  return "parsed";
}

// A folder with the four slot files, blank in white on black, so that start-up loads them all.
void writeSlots(const TempDir& dir) {
  for (const char* slot : {"SCRNA.BLD", "SCRNB.BLD", "SCRNC.BLD", "SCRND.BLD"})
    dir.write(slot, bldtool::imageFileFromPage(bldtool::blankPage()));
}

// What the runner wrote to its out or err.
class Capture {
 public:
  // The stream grows a buffer of its own and reports its address and length through the two
  // pointers, which therefore must stay valid until the stream is closed.
  Capture() : file_(open_memstream(&data_, &size_)) {}
  ~Capture() {
    // Closing comes first: it may still write to the buffer and update data_. After it the buffer
    // is the caller's to free.
    std::fclose(file_);
    std::free(data_);
  }
  // A copy would close the same stream and free the same buffer a second time.
  Capture(const Capture&) = delete;
  Capture& operator=(const Capture&) = delete;
  std::FILE* file() const { return file_; }
  std::string str() {
    // data_ and size_ are only up to date after a flush. The stream stays open, so str() can be
    // called again after more output.
    std::fflush(file_);
    return {data_, size_};
  }

 private:
  // Members are initialised in the order they are declared, so these two must stand before file_:
  // its open_memstream call takes their addresses, and initialising them afterwards would wipe
  // what it stored.
  char* data_ = nullptr;
  std::size_t size_ = 0;
  std::FILE* file_;
};

// A script on the reading end of a pipe, as standard input gives it.
class Input {
 public:
  // The whole text is written before anything reads, so it must fit the pipe's buffer or the write
  // would block. With the writing end closed, the reader meets the end of input after the last
  // byte, and at once for an empty text.
  explicit Input(const std::string& text = "") {
    EXPECT_EQ(::pipe(fds_), 0);
    EXPECT_EQ(::write(fds_[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
    ::close(fds_[1]);
  }
  // The reading end stays this object's: fd() only lends it, so the Input must outlive the run
  // that reads from it.
  ~Input() { ::close(fds_[0]); }
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;
  int fd() const { return fds_[0]; }

 private:
  int fds_[2] = {-1, -1};
};

// A newline at the very end adds no empty line, while blank lines in between are kept; the row
// numbers and line counts in the tests below rely on both.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

}  // namespace

TEST(KeyScript, NamesAsTheTableAndAsPeopleWriteThem) {
  const std::vector<std::pair<std::string, std::string>> cases{
      {"F1", "F1"},
      {"f10", "F10"},
      {"Alt+D", "M-d"},
      {"alt+d", "M-d"},
      {"M-d", "M-d"},
      {"Ctrl+Home", "C-Home"},
      {"ctrl+pgdn", "C-PgDn"},
      {"Control+End", "C-End"},
      {"Shift+Tab", "S-Tab"},
      {"S-F1", "S-F1"},
      {"Alt+F1", "M-F1"},
      {"Escape", "Esc"},
      {"Return", "Enter"},
      {"PageDown", "PgDn"},
      {"Delete", "Del"},
      {"Insert", "Ins"},
      {"Alt+=", "M-="},
      {"Ctrl+A", "C-a"},
      {"'a'", "'a'"},
      {"Space", "' '"},
      {"KP8", "KP8"},
      {"Break", "Break"},
      {"Ctrl+Break", "Break"},
      {"Ctrl+Pause", "Break"},
      {"x", "'x'"},
      {"Backspace", "Backspace"},
  };
  // Each token is turned into an event and named again, so differing spellings meet in one table
  // name: "Alt+D", "alt+d" and "M-d" all come out as "M-d".
  for (const auto& [token, name] : cases) {
    const auto key = scriptKey(token);
    ASSERT_TRUE(key) << token;
    EXPECT_EQ(console::keyboard::keyName(*key), name) << token;
  }
  // Near misses: a modifier with nothing after it, a function key that does not exist, an unknown
  // modifier, two names run together, and Break with Alt where Ctrl is accepted.
  for (const char* unknown : {"Foo", "Alt+", "Ctrl+F99", "Hyper+A", "F1F2", "Alt+Break"})
    EXPECT_FALSE(scriptKey(unknown)) << unknown;
  // Pause sends the program nothing, as on the PC: a script may press it all the same.
  EXPECT_EQ(keyNames(parseKeyScript("F1 Pause pause Shift+Pause F2")),
            (std::vector<std::string>{"F1", "F2"}));
}

// Every key the README's key table names, as a script writes it: the first column's names, and
// the Alt+digit keys of the third (ranges such as "F6 … F9" are opened up).
TEST(KeyScript, EveryKeyTheReadmeNames) {
  std::ifstream readme(README_PATH);
  ASSERT_TRUE(readme) << README_PATH;
  std::vector<std::string> names{"Pause", "Ctrl+Break", "Ctrl+C", "Ctrl+G", "Ctrl+L"};
  bool inTable = false;
  for (std::string line; std::getline(readme, line);) {
    if (line.starts_with("| key | what it does")) inTable = true;
    // Lines ahead of the table's heading are passed over, and the first line after it that does
    // not start with a bar ends the table.
    if (!inTable) continue;
    if (!line.starts_with("|")) break;
    std::vector<std::string> cells;
    // A cell is the text between two bars, blanks included: "| a | b | c |" gives " a ", " b " and
    // " c ". Text after the last bar is dropped.
    for (std::size_t at = 1, bar; (bar = line.find('|', at)) != std::string::npos; at = bar + 1)
      cells.push_back(line.substr(at, bar - at));
    // The heading and the dashed rule under it hold no keys. Fewer than three cells would leave
    // cells[2] below out of range.
    if (cells.size() < 3 || cells[0].find("---") != std::string::npos || cells[0] == " key ")
      continue;
    for (const std::string& cell : {cells[0], cells[2]}) {
      std::istringstream words(cell);
      std::vector<std::string> tokens;
      // Extraction never yields an empty word, so back() has a character to look at. One comma at
      // the end is cut: "F1," becomes "F1".
      for (std::string w; words >> w;) tokens.push_back(w.back() == ',' ? w.substr(0, w.size() - 1) : w);
      for (std::size_t i = 0; i < tokens.size(); ++i) {
        const std::string& w = tokens[i];
        // In the first column a capital letter is enough to mark a key; the third needs one of the
        // prefixes, as its other words are not keys.
        const bool keyLike = w.starts_with("F") || w.starts_with("Alt+") ||
                             w.starts_with("Ctrl+") || w.starts_with("Shift+") ||
                             (cell == cells[0] && std::isupper(static_cast<unsigned char>(w[0])));
        // "Num Lock" is two words here, and neither is a key that a script can write.
        if (!keyLike || w == "Num" || w == "Lock") continue;
        // The prefix is what stands before the first digit, and both ends must share its length.
        // "Alt+1 … Alt+9" gives "Alt+", 1 and 9, hence nine names. Adding 2 to i, with the loop's
        // own step, moves past all three tokens.
        if (i + 2 < tokens.size() && tokens[i + 1] == "…") {  // "F6 … F9", "Alt+1 … Alt+9"
          const std::string prefix = w.substr(0, w.find_first_of("0123456789"));
          const int from = std::stoi(w.substr(prefix.size()));
          const int to = std::stoi(tokens[i + 2].substr(prefix.size()));
          for (int n = from; n <= to; ++n) names.push_back(prefix + std::to_string(n));
          i += 2;
          continue;
        }
        names.push_back(w);
      }
    }
  }
  // Should the README's heading or layout change, the loop above could gather nothing, and the
  // check below would pass on the five names set at the start. These samples make that fail. F7
  // and Alt+7 also show that the inside of a range was filled in.
  for (const char* named : {"Backspace", "F7", "Alt+7", "Ctrl+PgDn", "Shift+Tab", "Alt+=", "Del"})
    EXPECT_NE(std::find(names.begin(), names.end(), named), names.end()) << named;
  // Each name is read as a one-word script and not through scriptKey alone, since Pause is
  // accepted but gives no step.
  for (const std::string& name : names)
    EXPECT_EQ(scriptError(name), "parsed") << name;
}

// Quoted text becomes one key a character, so "a \"b" gives four: a, a blank, the quote and b. A
// comment hides the F2 behind it up to the end of its line. The unit of a wait may touch its
// number or stand apart.
TEST(KeyScript, TextWaitsAndComments) {
  EXPECT_EQ(
      keyNames(parseKeyScript("F1 \"a \\\"b\" ' ' # a comment F2\n  wait 500ms WAIT 2 s Enter")),
      (std::vector<std::string>{"F1", "'a'", "' '", "'\"'", "'b'", "' '", "wait 500000",
                                "wait 2000000", "Enter"}));
  // Characters beyond ASCII are typed as the PC code with their glyph.
  const std::vector<ScriptStep> box = parseKeyScript("\"\u2554\u2550\"");
  ASSERT_EQ(box.size(), 2u);
  // In the PC's character set the two box-drawing characters have the codes 201 and 205.
  EXPECT_EQ(box[0].key, console::ordinaryKey(201));
  EXPECT_EQ(box[1].key, console::ordinaryKey(205));
  EXPECT_TRUE(parseKeyScript("  # nothing\n").empty());
  // A byte-order mark at the start (as some editors save) is skipped, also read a byte at a time.
  const std::string marked = "\xEF\xBB\xBF\" \" F10";
  EXPECT_EQ(keyNames(parseKeyScript(marked)), (std::vector<std::string>{"' '", "F10"}));
  std::size_t given = 0;
  // The reader asks for bytes through this callback, which returns how many it stored, 0 meaning
  // the end. Giving one at a time splits the three-byte mark over three reads.
  KeyScriptReader byBytes([&](char* buffer, std::size_t) {
    if (given == marked.size()) return std::size_t{0};
    *buffer = marked[given++];
    return std::size_t{1};
  });
  std::vector<ScriptStep> steps;
  while (std::optional<ScriptStep> step = byBytes.next()) steps.push_back(*step);
  EXPECT_EQ(keyNames(steps), (std::vector<std::string>{"' '", "F10"}));
}

TEST(KeyScript, MistakesNameTheirLine) {
  const std::vector<std::pair<std::string, std::string>> cases{
      {"F1\n  Foo", "line 2: no key is named \"Foo\""},
      {"F1 \"abc", "line 1: text without its closing quote"},
      {"\"ab\ncd\"", "line 1: text runs past the end of its line"},
      {"wait 5", "line 1: a time needs its unit: ms or s"},
      {"wait 5\n", "line 1: a time needs its unit: ms or s"},
      {"wait 5\nF1", "line 1: a time needs its unit: ms or s"},
      {"F1\nwait\n\n", "line 2: wait without a time"},
      {"wait\nF1", "line 1: wait without a time"},
      {"wait\n5 min", "line 2: wait takes ms or s, not \"min\""},
      {"wait 5 min", "line 1: wait takes ms or s, not \"min\""},
      {"F1\n\x1b]0;x\x07", "line 2: no key is named \"\\x1B]0;x\\x07\""},
      {"F1\n" + std::string(100, 'Q'), "line 2: no key is named \"" + std::string(65, 'Q') + "\"..."},
      {"wait soon", "line 1: wait takes a time such as 500ms or 2s, not \"soon\""},
      {"wait 1.5s", "line 1: a time is a whole number: use 1500ms"},
      {"wait\n0,25S", "line 2: a time is a whole number: use 250ms"},
      {"wait .5s", "line 1: a time is a whole number: use 500ms"},
      {"wait 2.5ms", "line 1: a time is a whole number of ms or s, not \"2.5ms\""},
      {"wait 1.5 s", "line 1: a time is a whole number of ms or s, not \"1.5\""},
      {"wait 1.0625s", "line 1: a time is a whole number of ms or s, not \"1.0625s\""},
      {"wait 3600.5s", "line 1: a time is a whole number of ms or s, not \"3600.5s\""},
      {"wait 5.", "line 1: wait takes ms or s, not \".\""},
      // Only one byte-order mark, and only at the very start.
      {"\xEF\xBB\xBF\xEF\xBB\xBF" "F1", "line 1: no key is named \"\\xEF\\xBB\\xBFF1\""},
      {"F1 \xEF\xBB\xBF" "F2", "line 1: no key is named \"\\xEF\\xBB\\xBFF2\""},
      {"\xEF\xBB" "F1", "line 1: no key is named \"\\xEF\\xBBF1\""},
      {"\"a\\n\"", "line 1: in text, a backslash stands before \" or \\ only"},
      {"\"\u20AC\"", "line 1: a character in the text cannot be typed"},
      {"\"\t\"", "line 1: a character in the text cannot be typed"},
      {"F1 Click", "line 1: Click without its cell"},
      {"Drag 1,1\n", "line 1: Drag without its cell"},
      {"Click 0,5", "line 1: Click takes cells such as 12,40, not \"0,5\""},
      {"RightClick 26,1", "line 1: RightClick takes cells such as 12,40, not \"26,1\""},
      {"Click 3,81", "line 1: Click takes cells such as 12,40, not \"3,81\""},
      {"Click 3;4", "line 1: Click takes cells such as 12,40, not \"3;4\""},
      {"Click 3,", "line 1: Click takes cells such as 12,40, not \"3,\""},
      {"Drag 1,1 F1", "line 1: Drag takes cells such as 12,40, not \"F1\""},
  };
  for (const auto& [text, message] : cases) EXPECT_EQ(scriptError(text), message) << text;
  std::string years;  // each wait 1,000 hours: the 877th passes 100 years
  // 100 years are 876,000 to 876,600 hours, depending on how leap days are counted. Either way 876
  // waits still fit and the next one does not; there is one wait a line, so its number is the
  // line's.
  for (int i = 0; i < 900; ++i) years += "wait 3600000s F6\n";
  EXPECT_EQ(scriptError(years), "line 877: the script's waits add up to more than 100 years");
}

// Click is a press and a release in one cell, RightClick a press alone. Drag presses in its first
// cell, then moves to and releases in its second, which may stand on the next line. The words are
// taken in either case.
TEST(KeyScript, MouseWordsAreTheButtonsEvents) {
  using console::MouseAction;
  using console::mouseEvent;
  std::vector<console::KeyEvent> keys;
  for (const ScriptStep& step : parseKeyScript("click 3,4 RightClick 25,80\nDrag 1,1\n 24,80 F1"))
    keys.push_back(step.key);
  const std::vector<console::KeyEvent> expected{
      mouseEvent(MouseAction::Press, 3, 4),    mouseEvent(MouseAction::Release, 3, 4),
      mouseEvent(MouseAction::RightPress, 25, 80), mouseEvent(MouseAction::Press, 1, 1),
      mouseEvent(MouseAction::Drag, 24, 80),   mouseEvent(MouseAction::Release, 24, 80),
      *scriptKey("F1"),
  };
  EXPECT_EQ(keys, expected);
}

TEST(PlayScript, TypesIntoTheDesignerAndStopsWhenTheKeysRunOut) {
  TempDir dir;
  writeSlots(dir);
  // The title screen takes the leading blank in the text, here and in the scripts below, so
  // "Hello" starts in the first cell.
  const PlayOutcome o =
      play(parseKeyScript("\" Hello\" Enter Tab \"\u2554\u2550\u2557\""), dir.path());
  EXPECT_EQ(o.status, kPlayScriptEnded);
  const std::vector<std::string> text = lines(frameText(o.frame));
  ASSERT_EQ(text.size(), 53u);  // 25 rows, a blank line, 25 rows of attributes, cursor, border
  EXPECT_EQ(text[0], "Hello");
  EXPECT_EQ(text[1], "        \u2554\u2550\u2557");
  EXPECT_EQ(text[24],
            "CURRENT SCREEN=A      F1=SCREEN  F2=COLOR  F3=FILE  F4=ALIGN  F5=HELP  F10=QUIT");
  EXPECT_EQ(text[25], "");
  // Attribute rows list runs as attribute x length, 80 cells in all: five typed cells in 31, the
  // other 75 still in 7.
  EXPECT_EQ(text[26], "31x5 7x75") << "typed in bright white on blue";
  EXPECT_EQ(text[27], "7x8 31x3 7x69");
  // Row and column count from 1: Tab skipped eight columns and three characters followed, which
  // leaves the cursor in column 12.
  EXPECT_EQ(text[51], "cursor 2,12");
  EXPECT_EQ(text[52], "border 0");
  // Screen memory holds two bytes a cell, the character first and its attribute after it.
  EXPECT_EQ(o.memory[0], 'H');
  // Nothing was saved: the folder holds the slot files as they were.
  EXPECT_EQ(dir.names(),
            (std::vector<std::string>{"SCRNA.BLD", "SCRNB.BLD", "SCRNC.BLD", "SCRND.BLD"}));
  EXPECT_EQ(dir.read("SCRNA.BLD"), bldtool::imageFileFromPage(bldtool::blankPage()));
}

TEST(PlayScript, QuittingEndsTheRunWithTheDesignersStatus) {
  TempDir dir;
  writeSlots(dir);
  const PlayOutcome o = play(parseKeyScript("\" abc\" F10"), dir.path());
  // Status 0 comes from the designer itself; a script that runs out of keys before quitting gives
  // kPlayScriptEnded instead.
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(lines(frameText(o.frame))[26], "31x80") << "the page cleared in white on blue";
}

// Pasted look-alikes of control codes stay glyphs in the drawing colours (the cursor moves on),
// while the keys of those codes keep their meaning.
TEST(PlayScript, ControlCodeLookAlikesAreStoredAsGlyphs) {
  TempDir dir;
  writeSlots(dir);
  // The last key row tests the real Esc: "gone" is typed on the third row and blanked, and "y"
  // lands in its first column. The glyph after Tab has code 8, which is Backspace's, yet it is
  // stored.
  const PlayOutcome o = play(
      parseKeyScript("\" K:\u2190\u2191\u2192\u2193\u263A\u25CB\u25D9\u266A\u2302\" Enter \"x\" Tab "
                     "\"\u25D8\" Enter \"gone\" Esc \"y\""),
      dir.path());
  const std::vector<std::string> text = lines(frameText(o.frame));
  EXPECT_EQ(text[0], "K:\u2190\u2191\u2192\u2193\u263A\u25CB\u25D9\u266A\u2302");
  // The codes the nine pasted glyphs must have in memory, in the order typed; 27, 9, 10 and 13 are
  // also those of Esc, Tab, line feed and Enter.
  const std::vector<int> codes{27, 24, 26, 25, 1, 9, 10, 13, 127};
  // "K:" fills bytes 0 to 3, so the first glyph is at byte 4 and each later one two bytes on. The
  // attribute run below is 11 long for the same reason: 2 + 9.
  for (std::size_t i = 0; i < codes.size(); ++i)
    EXPECT_EQ(o.memory[4 + 2 * i], codes[i]) << i;
  EXPECT_EQ(text[26], "31x11 7x69") << "in the drawing colours";
  EXPECT_EQ(text[1], "x        \u25D8") << "Enter and Tab still move";
  EXPECT_EQ(text[2], "y") << "Esc still blanks the row";
  EXPECT_EQ(text[51], "cursor 3,2");
}

TEST(PlayScript, WaitsRunTheVirtualClockFromTheDesignersNextWait) {
  TempDir dir;
  writeSlots(dir);
  // F6 only beeps, twice: its tones show when it arrived.
  const PlayOutcome o = play(parseKeyScript("\" \" wait 500ms F6 wait 2s F6"), dir.path());
  // Two tones a key: 0 and 1 belong to the first F6, 2 and 3 to the second. The indexes below need
  // all four.
  ASSERT_EQ(o.tones.size(), 4u);
  // Times are in microseconds and the clock is virtual, so the start can be compared exactly.
  EXPECT_EQ(o.tones[0].start, 500'000);
  // The second wait starts once the designer waits again after the first F6.
  EXPECT_GE(o.tones[2].start - o.tones[0].start, 2'000'000);
  // The room above two seconds is for the first F6's own beeps, which run before the designer
  // waits again.
  EXPECT_LT(o.tones[2].start - o.tones[0].start, 3'000'000);
  EXPECT_EQ(toneLine(o.tones[0].frequencyHz, 55'000), "tone 800 Hz 55 ms");
  // A long run of waits adds up, however the reading of the script splits it.
  for (int waits : {255, 256, 257, 600}) {
    std::string script = "\" \"";
    for (int i = 0; i < waits; ++i) script += " wait 1ms";
    const PlayOutcome run = play(parseKeyScript(script + " F6"), dir.path());
    ASSERT_FALSE(run.tones.empty()) << waits;
    EXPECT_EQ(run.tones[0].start, waits * 1000) << waits;
  }
  // Frequency and length show a fraction only when they have one: 1,500 microseconds become "1.5
  // ms", while 55,000 gave "55 ms" above.
  EXPECT_EQ(toneLine(37.5, 1'500), "tone 37.5 Hz 1.5 ms");
}

TEST(PlayScript, DumpWritesEveryPageAndTonesGoToTheErrorStream) {
  TempDir dir;
  writeSlots(dir);
  PlayOptions options;
  options.directory = dir.path();
  // The folder does not exist yet; the run has to make it.
  options.dumpDir = dir.file("out");
  options.tones = true;
  Capture out, err;
  EXPECT_EQ(playScript(parseKeyScript("\" Hi\" F6"), options, out.file(), err.file()),
            kPlayScriptEnded);
  EXPECT_TRUE(out.str().starts_with("Hi\n"));
  // One F6 beeps twice, and each tone has its own line.
  EXPECT_EQ(lines(err.str()).size(), 2u);
  EXPECT_TRUE(err.str().starts_with("tone 800 Hz "));
  for (int page = 0; page < 4; ++page)
    EXPECT_TRUE(dir.exists("out/PAGE" + std::to_string(page) + ".BLD")) << page;
  const bldtool::ScreenPage page0 = bldtool::pageFromImageFile(dir.read("out/PAGE0.BLD"));
  // Rows and columns count from 0 here, so this is the second letter of "Hi"; 0x1F is the 31 seen
  // in the attribute rows.
  EXPECT_EQ(bldtool::cellAt(page0, 0, 1), (bldtool::Cell{'i', 0x1F}));
}

TEST(PlayCommand, ArgumentsAndScriptMistakes) {
  struct Case {
    std::vector<std::string> args;
    std::string script;  // on standard input
    int status;
    std::string message;
  };
  // The arguments leave out the program's name. The first three cases fail on the arguments alone,
  // the others on reading the script.
  const std::vector<Case> cases{
      {{"--play"}, "", kPlayUsage, "--play needs a value"},
      {{"--play", "-", "--fast"}, "", kPlayUsage, "unknown argument --fast"},
      {{"--tones"}, "", kPlayUsage, "--play needs a script"},
      {{"--play", "-"}, "F1\nNope", kPlayUsage, "vidpad: -: line 2: no key is named \"Nope\""},
      {{"--play", "/nonexistent/x.key"},
       "",
       kPlayFailed,
       "cannot read the script /nonexistent/x.key"},
  };
  for (const Case& c : cases) {
    // A new pipe for each case, since reading uses up what is in it.
    Input in(c.script);
    Capture out, err;
    EXPECT_EQ(runPlayCommand(c.args, in.fd(), out.file(), err.file()), c.status) << c.message;
    // Only part of the message is looked for, because more text can stand around it, such as the
    // system's reason for a failed read.
    EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
    // A refused run prints no frame, even where F1 came before the mistake.
    EXPECT_EQ(out.str(), "");
  }
}

// Options in any order, and a folder to work in, made when missing; the script and the dump
// folder are named from where the command runs.
TEST(PlayCommand, OptionsInAnyOrderAndAFolderToWorkIn) {
  TempDir dir;
  // Past the title and the four prompts for the missing slot files, then a save of slot A.
  const std::string keys = "\" \" F1 F1 F1 F1 F3 F1";
  dir.write("save.key", std::vector<std::uint8_t>(keys.begin(), keys.end()));
  const std::string script = dir.file("save.key");
  // The script need not follow --play directly: options may stand between, and the first free
  // argument is then the script, the next the folder. Two orders read the pipe through "-", two
  // the file. Each folder serves two runs, so the first has to make it and the second finds it
  // there.
  const std::vector<std::vector<std::string>> orders{
      {"--play", "--tones", "-", dir.file("one")},
      {"--tones", "--play", "-", dir.file("one")},
      {dir.file("two"), "--play", script, "--dump", dir.file("out")},
      {"--play", "--dump", dir.file("out"), script, dir.file("two")},
  };
  for (const auto& args : orders) {
    // The pipe is filled for the orders that name a file as well; those take their keys from the
    // file.
    Input in(keys);
    Capture out, err;
    EXPECT_EQ(runPlayCommand(args, in.fd(), out.file(), err.file()), kPlayScriptEnded)
        << args[0] << err.str();
  }
  EXPECT_TRUE(dir.exists("one/SCRNA.BLD"));
  EXPECT_TRUE(dir.exists("two/SCRNA.BLD"));
  EXPECT_TRUE(dir.exists("out/PAGE0.BLD"));
  Input in;
  Capture out, err;
  // An ordinary file where the folder should be: the run must fail with a message and not replace
  // it.
  dir.write("plain", {'x'});
  EXPECT_EQ(runPlayCommand({"--play", "-", dir.file("plain")}, in.fd(), out.file(), err.file()),
            kPlayFailed);
  EXPECT_NE(err.str().find("plain is not a folder"), std::string::npos) << err.str();
}

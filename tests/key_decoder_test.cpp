/*
 * Feeds terminal bytes to KeyDecoder and compares the key events that come out with the codes a PC
 * keyboard gives. Bytes enter through feed together with a time, and expire settles whatever is
 * still waiting once its deadline is reached; since time is only an argument, no test has to
 * sleep. Keys captured from terminals are read from a data file and matched to a table of
 * expectations, and the suites after that add sequences written by hand. The helpers decode and
 * decodeSplit start a fresh decoder on each call, while the timing, paste and random tests keep
 * one decoder alive to check the state it carries.
 */
#include "platform/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <fstream>
#include <optional>
#include <random>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace std::string_view_literals;
using console::KeyEvent;
using console::Micros;
using console::TrapKey;
using platform::KeyDecoder;
using Events = std::vector<KeyEvent>;

// Takes ints so that the tables can hold plain numbers without narrowing errors. The last member
// stays false here, because Break events come from console::breakKeyEvent. A scan code of 0 goes
// with characters that arrive as text with no key known for them, such as ch(132, 0).
KeyEvent ch(int code, int scan, TrapKey trap = TrapKey::None) {
  return {static_cast<std::uint8_t>(code), static_cast<std::uint8_t>(scan), trap, false};
}
// Character code 0 marks an extended key, which is told apart by its scan code alone.
KeyEvent ext(int scan, TrapKey trap = TrapKey::None) { return ch(0, scan, trap); }
const KeyEvent kEsc = ch(27, 1);
using console::MouseAction;
// The row comes first here, while the terminal's mouse report gives the column first: the bytes
// "<0;3;4M" are expected as row 4, column 3.
KeyEvent mouse(MouseAction action, int row, int col) { return console::mouseEvent(action, row, col); }

// Only a view of the same bytes, so the text has to outlive the span.
std::span<const std::uint8_t> bytesOf(std::string_view s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// Feeds the bytes at time 0 in chunks of the given size, then lets the Esc timeout pass.
Events decode(std::string_view bytes, std::size_t chunk = std::string_view::npos) {
  KeyDecoder decoder;
  Events out;
  // With the default chunk, substr cuts at the end of the text and the step of npos takes i past
  // it, so everything goes in as one feed. A chunk of 0 would never end.
  for (std::size_t i = 0; i < bytes.size(); i += chunk)
    decoder.feed(bytesOf(bytes.substr(i, chunk)), 0, out);
  // Everything was fed at time 0, so this is the exact moment at which a wait runs out. Without it
  // a lone Esc at the end would stay inside the decoder and never show up as a key.
  decoder.expire(KeyDecoder::kEscTimeout, out);
  return out;
}

// ---------------------------------------------------------------------------------------------
// Every key captured from real terminals (tests/data/terminal-keys.tsv).

struct Expectation {
  std::string_view setups;  // comma-separated setups the line is for; "*" for the rest
  // Spelled as in the capture, including notes such as "(numlock-on)", because the lookup compares
  // the whole text.
  std::string_view key;
  // Empty when the key gives no event, whether or not the terminal sends bytes for it.
  Events events;
  std::string_view why = {};  // which key wins where the bytes could be another key too
};

// These lists are taken apart at the commas and compared piece by piece, so a blank after a comma
// would make a setup's name match nothing.
constexpr std::string_view kXterm8Bit =
    "xterm,xterm>tmux,xterm>tmux-app,xterm>tmux-app(TERM=screen-256color)";
constexpr std::string_view kBehindTmux =
    "xterm>tmux,xterm>tmux-app,xterm>tmux-app(TERM=screen-256color)";
constexpr std::string_view kKittyProtocol = "kitty-flags1,kitty-flags25";
constexpr std::string_view kKeypadApp = "xterm-app,kitty-flags25";

// The table is built on first use and never changed afterwards, so pointers to its entries stay
// valid and the position of an entry can be worked out from its address.
const std::vector<Expectation>& captureExpectations() {
  // The order of the lines does not decide between a named setup and "*"; expectationFor does. A
  // function key keeps its trap under every modifier while its scan code moves: F1 is 59, with
  // Shift 84, with Ctrl 94 and with Alt 104. A digit has the main row's scan code unless the bytes
  // tell that it came from the keypad: 8 is 9 or 72.
  static const std::vector<Expectation> table = {
      // setups          key                      events                          why
      {"*", "a", {ch('a', 30)}},
      {"*", "A", {ch('A', 30)}},
      {"*", "Enter", {ch(13, 28)}},
      {"*", "Tab", {ch(9, 15)}},
      {"*", "Backspace", {ch(8, 14)}},
      {"*", "Esc", {kEsc}},
      {"*", "Ctrl+A", {ch(1, 30)}},
      {"*", "Ctrl+Z", {ch(26, 44)}},
      {"*", "Ctrl+H", {ch(8, 35)}, "byte 8 is Ctrl+H; Backspace sends DEL"},
      {"*", "Ctrl+I", {ch(9, 15)}, "byte 9 is Tab as well: Tab wins"},
      {kKittyProtocol, "Ctrl+I", {ch(9, 23)}, "kitty tells it from Tab: the PC's Ctrl+I"},
      {kBehindTmux, "Ctrl+A", {kEsc, ch(1, 30)},
       "tmux merged the Esc pressed just before (escape-time 500 ms) into ESC ^A: split back"},
      {"*", "Shift+Tab", {ext(15)}},
      {"*", "F1", {ext(59, TrapKey::F1)}},
      {"*", "F2", {ext(60, TrapKey::F2)}},
      {"*", "F5", {ext(63, TrapKey::F5)}},
      {"*", "F10", {ext(68, TrapKey::F10)}},
      {"*", "F11", {ext(133)}},
      {"*", "Shift+F1", {ext(84, TrapKey::F1)}},
      {"*", "Ctrl+F1", {ext(94, TrapKey::F1)}},
      {"*", "Alt+F1", {ext(104, TrapKey::F1)}},
      {"*", "Shift+F10", {ext(93, TrapKey::F10)}},
      {"*", "Ctrl+F10", {ext(103, TrapKey::F10)}},
      {"*", "Alt+F10", {ext(113, TrapKey::F10)}},
      {"linux", "Shift+F1(kernel-default-map)", {ext(133)}, "CSI 23~ is F11 too: F11 wins"},
      {"linux", "Shift+F10(kernel-default-map)", {ext(91, TrapKey::F8)},
       "CSI 34~ is Shift+F8 in Debian's map (F13 = Shift+F1), which wins"},
      {"*", "Up", {ext(72, TrapKey::Up)}},
      {"linux", "Up(DECCKM)", {ext(72, TrapKey::Up)}},
      {"*", "Down", {ext(80, TrapKey::Down)}},
      {"*", "Left", {ext(75, TrapKey::Left)}},
      {"*", "Right", {ext(77, TrapKey::Right)}},
      {"*", "KP8(numlock-off)", {ext(72, TrapKey::Up)},
       "same bytes as Up except under kitty's protocol; the PC gives the same anyway"},
      {"*", "KP4(numlock-off)", {ext(75, TrapKey::Left)}},
      {"*", "KP6(numlock-off)", {ext(77, TrapKey::Right)}},
      {"*", "KP2(numlock-off)", {ext(80, TrapKey::Down)}},
      {"*", "KP5(numlock-off)", {ext(76)}},
      {"*", "KP8(numlock-on)", {ch('8', 9)}, "a plain digit: the main-row 8 wins, no trap"},
      {"*", "KP4(numlock-on)", {ch('4', 5)}},
      {"*", "KP6(numlock-on)", {ch('6', 7)}},
      {"*", "KP2(numlock-on)", {ch('2', 3)}},
      {"*", "KP5(numlock-on)", {ch('5', 6)}},
      {kKeypadApp, "KP8(numlock-on)", {ch('8', 72, TrapKey::Up)}},
      {kKeypadApp, "KP4(numlock-on)", {ch('4', 75, TrapKey::Left)}},
      {kKeypadApp, "KP6(numlock-on)", {ch('6', 77, TrapKey::Right)}},
      {kKeypadApp, "KP2(numlock-on)", {ch('2', 80, TrapKey::Down)}},
      {kKeypadApp, "KP5(numlock-on)", {ch('5', 76)}},
      {"*", "Shift+KP8(numlock-on)", {ext(72, TrapKey::Up)}, "the cursor key, as on the PC"},
      {"tmux-sendkeys", "KP8", {ch('8', 9)}, "a plain digit: the main-row 8 wins"},
      {"tmux-sendkeys", "KP4", {ch('4', 5)}},
      {"tmux-sendkeys", "KP6", {ch('6', 7)}},
      {"tmux-sendkeys", "KP2", {ch('2', 3)}},
      {"tmux-sendkeys", "KP5", {ch('5', 6)}},
      {"tmux-sendkeys-app", "KP8", {ch('8', 72, TrapKey::Up)}},
      {"tmux-sendkeys-app", "KP4", {ch('4', 75, TrapKey::Left)}},
      {"tmux-sendkeys-app", "KP6", {ch('6', 77, TrapKey::Right)}},
      {"tmux-sendkeys-app", "KP2", {ch('2', 80, TrapKey::Down)}},
      {"tmux-sendkeys-app", "KP5", {ch('5', 76)}},
      {"linux", "KP8(DECKPAM)", {ch('8', 72, TrapKey::Up)},
       "SS3 x whatever Num Lock is: the digit wins, with the trap"},
      {"linux", "KP4(DECKPAM)", {ch('4', 75, TrapKey::Left)}},
      {"linux", "KP5(DECKPAM)", {ch('5', 76)}},
      {"*", "KPEnter", {ch(13, 28)}},
      {"linux", "KPEnter(DECKPAM)", {ch(13, 28)}},
      {"*", "Home", {ext(71)}},
      {"*", "End", {ext(79)}},
      {"*", "PgUp", {ext(73)}},
      {"*", "PgDn", {ext(81)}},
      {"*", "Ins", {ext(82)}},
      {"*", "Del", {ext(83)}},
      {"*", "Ctrl+Home", {ext(119)}},
      {"*", "Ctrl+End", {ext(117)}},
      {"*", "Ctrl+PgUp", {ext(132)}},
      {"*", "Ctrl+PgDn", {ext(118)}},
      {"*", "Alt+C", {ext(46)}, "xterm: \"ã\", not in code page 437, so 8-bit Alt"},
      {"*", "Alt+Shift+C", {ext(46)}, "xterm: \"Ã\", likewise"},
      {"*", "Alt+D", {ext(32)}},
      {"*", "Alt+E", {ext(18)}},
      {"*", "Alt+H", {ext(35)}},
      {"*", "Alt+I", {ext(23)}},
      {"*", "Alt+V", {ext(47)}},
      {"*", "Alt+=", {ext(131)}},
      {kXterm8Bit, "Alt+D", {ch(132, 0)}, "\"ä\": code page 437 has it, so the text wins"},
      {kXterm8Bit, "Alt+E", {ch(134, 0)}, "\"å\": the text wins"},
      {kXterm8Bit, "Alt+H", {ch(138, 0)}, "\"è\": the text wins"},
      {kXterm8Bit, "Alt+I", {ch(130, 0)}, "\"é\": the text wins"},
      {kXterm8Bit, "Alt+V", {ch(148, 0)}, "\"ö\": the text wins"},
      {kXterm8Bit, "Alt+=", {ch(171, 0)}, "\"½\": the text wins"},
      {"*", "Ctrl+C", {ch(3, 46)}, "an ordinary key, not Break"},
      {"*", "Pause", {}},
      {"linux", "Pause", {ext(59, TrapKey::F1)}, "ESC[P is also F1's short form: F1 wins"},
      {"*", "Ctrl+Pause(Break)", {console::breakKeyEvent()}},
      {"linux", "Ctrl+Pause(Break)", {ext(3)},
       "NUL is also Ctrl+Space and Ctrl+2: the PC's Ctrl+2 wins over Break"},
      {"*", "NumLock-on", {}},
      {"*", "NumLock-off", {}},
      {kKittyProtocol, "NumLock-off", {ch(29, 27)},
       "the capture ends in CSI 93;5u, which is Ctrl+]; Num Lock itself gives nothing"},
  };
  return table;
}

// Compares whole pieces of the list, since a plain substring search would find "xterm" inside
// "xterm>tmux". An empty list holds nothing.
bool listed(std::string_view list, std::string_view setup) {
  while (!list.empty()) {
    const std::size_t comma = list.find(',');
    if (list.substr(0, comma) == setup) return true;
    // The last piece needs its own case: npos + 1 wraps to 0, so substr would return the whole
    // list again and the loop would not end.
    list = comma == std::string_view::npos ? std::string_view{} : list.substr(comma + 1);
  }
  return false;
}

const Expectation* expectationFor(std::string_view setup, std::string_view key) {
  for (const Expectation& e : captureExpectations())
    if (e.key == key && listed(e.setups, setup)) return &e;
  for (const Expectation& e : captureExpectations())
    if (e.key == key && e.setups == "*") return &e;
  // A null result means that the key has no expectation at all, which the capture test reports as
  // a failure.
  return nullptr;
}

// Pairs are separated by white space, so "1b 5b 41" becomes the three bytes of ESC [ A. Text that
// does not start with a hex number makes stoi throw.
std::string parseHex(const std::string& text) {
  std::string bytes;
  std::istringstream in(text);
  std::string pair;
  while (in >> pair) bytes.push_back(static_cast<char>(std::stoi(pair, nullptr, 16)));
  return bytes;
}

struct CaptureRow {
  std::string setup, term, key, bytes;  // bytes as hex pairs; "-" when nothing arrives
  std::string where() const { return setup + " / " + key + " [" + bytes + "]"; }
};

// The file is read once and shared by the tests. If it cannot be opened the list is simply empty,
// so it is the row count checked in EveryCapturedKeyDecodes that tells.
const std::vector<CaptureRow>& captureRows() {
  static const std::vector<CaptureRow> rows = [] {
    std::vector<CaptureRow> out;
    std::ifstream file(TEST_DATA_DIR "/terminal-keys.tsv");
    std::string line;
    while (std::getline(file, line)) {
      if (line.empty() || line[0] == '#') continue;
      std::vector<std::string> cols;
      std::istringstream fields(line);
      for (std::string col; std::getline(fields, col, '\t');) cols.push_back(col);
      // A short line is filled up with empty columns, so the four reads below stay in range; the
      // empty bytes column is what the capture test then rejects. Columns past the fourth are
      // dropped.
      cols.resize(4);
      out.push_back({cols[0], cols[1], cols[2], cols[3]});
    }
    return out;
  }();
  return rows;
}

TEST(KeyDecoder, EveryCapturedKeyDecodes) {
  ASSERT_GT(captureRows().size(), 600u) << "cannot read terminal-keys.tsv";
  // One mark for each line of the expectation table, set when a captured row uses it, so that
  // lines matching nothing are found at the end.
  std::vector<bool> used(captureExpectations().size());
  for (const CaptureRow& row : captureRows()) {
    ASSERT_FALSE(row.bytes.empty()) << row.where() << ": not four columns";
    if (row.bytes == "-") continue;  // nothing arrives: no event, nothing to decode
    const Expectation* e = expectationFor(row.setup, row.key);
    if (e == nullptr) {
      // Records the failure and goes on, so one run lists every key that lacks an expectation.
      ADD_FAILURE() << row.where() << ": no expectation for this key";
      continue;
    }
    // The entry's distance from the start of the table is its index; this holds because
    // expectationFor returns a pointer into that same table.
    used[static_cast<std::size_t>(e - captureExpectations().data())] = true;
    const std::string bytes = parseHex(row.bytes);
    EXPECT_EQ(decode(bytes), e->events) << row.where() << " " << e->why;
    // All the single bytes arrive at time 0, so no wait runs out between them and the result must
    // equal that of one read.
    EXPECT_EQ(decode(bytes, 1), e->events) << row.where() << " fed byte by byte";
  }
  for (std::size_t i = 0; i < used.size(); ++i) {
    const Expectation& e = captureExpectations()[i];
    // Lines that expect no event are excused, because rows marked "-" are passed over before
    // anything is marked as used.
    EXPECT_TRUE(used[i] || e.events.empty())
        << "expectation matches no row: " << e.setups << " / " << e.key;
  }
}

// The designer's eighteen editing keys from every captured terminal: each arrives as its
// two-byte code, except where a terminal cannot send it. Those gaps are listed here with what
// the README tells users to do instead; a gap that closes, or a key that goes missing from a
// terminal without a gap to say so, fails.
TEST(KeyDecoder, EveryEditingKeyReachesTheDesigner) {
  struct EditingKey {
    std::string_view name;  // as the capture names it
    int scan;
  };
  constexpr EditingKey kEditingKeys[] = {
      {"Del", 83},        {"Alt+D", 32},      {"Ins", 82},        {"Alt+I", 23},
      {"Home", 71},       {"End", 79},        {"PgUp", 73},       {"PgDn", 81},
      {"Ctrl+Home", 119}, {"Ctrl+End", 117},  {"Ctrl+PgUp", 132}, {"Ctrl+PgDn", 118},
      {"Shift+Tab", 15},  {"Alt+C", 46},      {"Alt+E", 18},      {"Alt+H", 35},
      {"Alt+V", 47},      {"Alt+=", 131},
  };
  constexpr std::string_view kAltLetters = "Alt+D,Alt+E,Alt+H,Alt+I,Alt+V,Alt+=";
  struct Gap {
    std::string_view setups, keys, why;
  };
  // A gap has to prove itself: where the key was captured, its bytes must decode to something else
  // than the wanted code. Where it was not captured, the gap is what keeps the test from failing.
  const Gap kGaps[] = {
      {"xterm", kAltLetters,
       "xterm's own default, 8-bit Alt, gives text code page 437 has (\"ä\"); VIDPAD turns on "
       "Alt as an ESC prefix (ESC[?1036h) at start, which makes xterm send the xterm-app bytes"},
      {kBehindTmux, kAltLetters,
       "tmux does not pass ESC[?1036h on to the outer xterm: the README says to set "
       "xterm's metaSendsEscape"},
      {"linux", "Ctrl+Home,Ctrl+End,Ctrl+PgUp,Ctrl+PgDn",
       "the console sends the plain keys' bytes: the README gives a keymap for loadkeys"},
      {"linux", "Alt+E,Alt+H,Alt+I,Alt+V",
       "not in the capture; the console sends ESC + letter for Alt, as its Alt+C and Alt+D rows "
       "show, and decodeAlt reads those"},
  };
  // The pointer leads into kGaps, which lives as long as the test. Null means that the key is
  // expected to work in that setup.
  auto gapFor = [&](std::string_view setup, std::string_view key) -> const Gap* {
    for (const Gap& gap : kGaps)
      if (listed(gap.setups, setup) && listed(gap.keys, key)) return &gap;
    return nullptr;
  };
  // Collects each setup once, in the order of the file, so a setup added to the capture is checked
  // for all the editing keys without a change here.
  std::vector<std::string> setups;
  for (const CaptureRow& row : captureRows())
    if (std::find(setups.begin(), setups.end(), row.setup) == setups.end())
      setups.push_back(row.setup);
  for (const std::string& setup : setups) {
    for (const EditingKey& key : kEditingKeys) {
      const Gap* gap = gapFor(setup, key.name);
      // Takes the first row for this setup and key; later rows with the same two names are left to
      // EveryCapturedKeyDecodes.
      const auto row = std::find_if(captureRows().begin(), captureRows().end(), [&](auto& r) {
        return r.setup == setup && r.key == key.name;
      });
      if (row == captureRows().end()) {
        EXPECT_NE(gap, nullptr) << setup << " / " << key.name << ": not captured, and no gap";
        continue;
      }
      const Events got = decode(parseHex(row->bytes));
      // Exactly one event is wanted, so a right code with a stray key before or after it counts as
      // a failure too.
      const Events wanted = {ext(key.scan)};
      if (gap == nullptr) {
        EXPECT_EQ(got, wanted) << row->where();
      } else {
        EXPECT_NE(got, wanted) << row->where() << ": arrives now; drop the gap (" << gap->why
                               << ")";
      }
    }
  }
  // What the decoder makes of the bytes the gaps stand for.
  EXPECT_EQ(decode("\x1b" "e\x1b" "h\x1b" "i\x1b" "v"),
            (Events{ext(18), ext(35), ext(23), ext(47)}));
  // The literal is split after \x1b because a hex escape takes in every hex digit that follows,
  // and d is one. The equals sign is not, so it can follow directly.
  EXPECT_EQ(decode("\x1b" "d\x1b="), (Events{ext(32), ext(131)}));  // xterm with ESC[?1036h
  // Undo, redo, the glyph picker and the cell inspector come as Alt+letter the same way.
  EXPECT_EQ(decode("\x1b" "z\x1b" "y\x1b" "g\x1b" "q"),
            (Events{ext(44), ext(21), ext(34), ext(16)}));
}

// ---------------------------------------------------------------------------------------------
// Sequences the capture does not hold: modifier variants, other terminals' forms, and bytes
// that are no key at all.

// Test names from the cases' own names.
template <typename Case>
std::string caseName(const ::testing::TestParamInfo<Case>& info) {
  std::string name;
  // GoogleTest allows only letters, digits and underscores in these names, and they must be unique
  // within a suite, so two cases may not differ in punctuation alone. The cast is needed because
  // isalnum is undefined for negative values.
  for (char c : info.param.name) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

struct DecodeCase {
  std::string_view name;
  // A view, so the bytes must outlive the case. A literal that contains NUL needs the sv suffix,
  // or the view would end at the first NUL.
  std::string_view bytes;
  Events events;
};

void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }

class KeyDecoderCases : public ::testing::TestWithParam<DecodeCase> {};

// One read and single-byte reads must give the same keys, because a terminal's bytes can reach the
// program cut at any point.
TEST_P(KeyDecoderCases, WholeAndByteByByte) {
  const DecodeCase& c = GetParam();
  EXPECT_EQ(decode(c.bytes), c.events) << c.name;
  EXPECT_EQ(decode(c.bytes, 1), c.events) << c.name << ", fed byte by byte";
}

// Longer than the decoder keeps, with a key right after the end. The A must close the skipped
// sequence and only the x may come out. The suite holds just a view of this string, which is why
// it has a name of its own.
const std::string kOverlongCsi = "\x1b[" + std::string(300, '1') + "Ax";

// A modifier number is 1 plus bits: Shift 1, Alt 2, Ctrl 4, Caps Lock 64, Num Lock 128. So "1;3A"
// is Alt+Up, "1;5B" Ctrl+Down, "97;65u" an A made by Caps Lock, and 129 a keypad digit with Num
// Lock on. With Ctrl and Shift together, "1;6P", the Ctrl code 94 is expected. In mouse reports 32
// marks movement and 64 the wheel, and 4, 8 and 16 are modifiers that leave the left button a left
// button. A report at column 0, row 0 gives nothing.
INSTANTIATE_TEST_SUITE_P(
    KeyDecoder, KeyDecoderCases,
    ::testing::Values(
        DecodeCase{"modified cursor keys", "\x1b[1;3A\x1b[1;5B\x1b[1;5C\x1b[1;5D",
                   {ext(152, TrapKey::Up), ext(145, TrapKey::Down), ext(116, TrapKey::Right),
                    ext(115, TrapKey::Left)}},
        DecodeCase{"modified tilde and letter keys", "\x1b[24~\x1b[15;2~\x1b[1;2Q\x1b[1;6P",
                   {ext(134), ext(88, TrapKey::F5), ext(85, TrapKey::F2), ext(94, TrapKey::F1)}},
        DecodeCase{"kitty keypad", "\x1b[57419u\x1b[57403;129u\x1b[57414u\x1b[57399;129;48u",
                   {ext(72, TrapKey::Up), ch('4', 75, TrapKey::Left), ch(13, 28), ch('0', 82)}},
        DecodeCase{"kitty release, repeat", "\x1b[97;1:3u\x1b[97;1:2u", {ch('a', 30)}},
        DecodeCase{"kitty modifier and lock keys alone", "\x1b[57441;2u\x1b[57358u\x1b[57376u", {}},
        DecodeCase{"kitty without text: Shift, Caps Lock", "\x1b[97;2u\x1b[97;65u\x1b[49;2u",
                   {ch('A', 30), ch('A', 30), ch('!', 2)}},
        DecodeCase{"kitty text and Ctrl+Enter", "\x1b[228;;228u\x1b[13;5u",
                   {ch(132, 0), ch(10, 28)}},
        DecodeCase{"xterm modifyOtherKeys", "\x1b[27;5;97~\x1b[27;3;118~", {ch(1, 30), ext(47)}},
        DecodeCase{"Alt with punctuation", "\x1b-\x1b[\x1b" "C",
                   {ext(130), ext(26), ext(46)}},
        DecodeCase{"Alt with Backspace, Enter, Space", "\x1b\x7f\x1b\r\x1b ",
                   {ext(14), ext(28), ch(' ', 57)}},
        DecodeCase{"Esc before a control or non-ASCII stands alone", "\x1b\x02\x1b\xc3\xa4",
                   {kEsc, ch(2, 48), kEsc, ch(132, 0)}},
        DecodeCase{"NUL and Ctrl+\\ ] ^ _", "\0\x1c\x1d\x1e\x1f"sv,
                   {ext(3), ch(28, 43), ch(29, 27), ch(30, 7), ch(31, 12)}},
        DecodeCase{"drawing characters; control look-alikes as glyphs",
                   "\xe2\x95\x94\xe2\x96\x88\xe2\x98\xba\xe2\x99\xaa\xe2\x86\x90\xe2\x8c\x82",
                   {ch(201, 0), ch(219, 0), console::glyphKey(1), console::glyphKey(13),
                    console::glyphKey(27), console::glyphKey(127)}},
        DecodeCase{"characters code page 437 lacks",
                   "\xe2\x82\xac\xf0\x9f\x98\x80\xc2\xa9\xc2\xad\xc3\x97", {}},
        DecodeCase{"8-bit Alt letters only outside a paste", "\xc3\xa3\x1b[200~\xc3\xa3q\x1b[201~",
                   {ext(46), ch('q', 16)}},
        DecodeCase{"unknown keys", "\x1b[99~\x1b[1;5X\x1b[[Z", {}},
        DecodeCase{"terminal replies", "\x1b[?62;22c\x1b[?1u\x1b[24;80R\x1b[>0;3;4M", {}},
        DecodeCase{"SGR mouse: left press, drag, release; right press",
                   "\x1b[<0;3;4M\x1b[<32;5;6M\x1b[<0;5;6m\x1b[<2;7;8M",
                   {mouse(MouseAction::Press, 4, 3), mouse(MouseAction::Drag, 6, 5),
                    mouse(MouseAction::Release, 6, 5), mouse(MouseAction::RightPress, 8, 7)}},
        DecodeCase{"SGR mouse: wheel, middle, right release and drag, no button, modifiers",
                   "\x1b[<64;1;1M\x1b[<65;1;1M\x1b[<1;1;1M\x1b[<2;1;1m\x1b[<34;1;1M"
                   "\x1b[<35;2;2M\x1b[<0;0;0M\x1b[<4;9;9M\x1b[<16;300;200M\x1b[<8;1;2m",
                   {mouse(MouseAction::Press, 9, 9), mouse(MouseAction::Press, 200, 300),
                    mouse(MouseAction::Release, 2, 1)}},
        DecodeCase{"a control cuts a sequence short", "\x1b[1;5\x01\x1b[\x1b[A",
                   {ch(1, 30), ext(26), ext(72, TrapKey::Up)}},
        DecodeCase{"huge numbers", "\x1b[99999999999999999999~\x1b[1;99999999999999999999999q", {}},
        DecodeCase{"broken UTF-8", "\x80\xff\xc3(\xed\xa0\x80\xf0\x82\x82\xac\xe2\x95",
                   {ch('(', 10)}},
        DecodeCase{"an overlong sequence is skipped to its end", kOverlongCsi, {ch('x', 45)}}),
    caseName<DecodeCase>);

// Sequences that are no key, short and overlong: dropped whole, never typed as text, the same
// however the reads were cut (every chunk size, and two pieces split at every byte).

Events decodeSplit(std::string_view bytes, std::size_t at) {
  // Cuts once at any place, so both pieces can be long, which the equal chunks of decode do not
  // cover. Both go in at time 0, so the cut itself never looks like a pause.
  KeyDecoder decoder;
  Events out;
  decoder.feed(bytesOf(bytes.substr(0, at)), 0, out);
  decoder.feed(bytesOf(bytes.substr(at)), 0, out);
  decoder.expire(KeyDecoder::kEscTimeout, out);
  return out;
}

class KeyDecoderDroppedSequences : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(KeyDecoderDroppedSequences, SameKeysHoweverCut) {
  const DecodeCase& c = GetParam();
  EXPECT_EQ(decode(c.bytes), c.events) << c.name << ", whole";
  for (std::size_t chunk = 1; chunk <= 17; ++chunk)
    EXPECT_EQ(decode(c.bytes, chunk), c.events) << c.name << ", in chunks of " << chunk;
  // Starts at 1 and stops before the size, so neither piece is empty.
  for (std::size_t at = 1; at < c.bytes.size(); ++at)
    EXPECT_EQ(decodeSplit(c.bytes, at), c.events) << c.name << ", split at " << at;
}

// The last part need not be a final byte: two strings below pass a control or the next key's whole
// sequence, to cut the first one short.
std::string csiOf(std::string_view middle, std::string_view final) {
  return "\x1b[" + std::string(middle) + std::string(final);
}
// Needed for units of more than one byte, since std::string's own repeat takes a single character.
std::string repeated(std::string_view unit, std::size_t times) {
  std::string text;
  for (std::size_t i = 0; i < times; ++i) text += unit;
  return text;
}
// The longest sequence still decoded, and one byte more: "ESC [ 000…01 A" is Up.
const std::string kLongestUp = csiOf(std::string(KeyDecoder::kMaxPending - 4, '0') + "1", "A");
// ESC and [ are 2 bytes, then come kMaxPending - 3 zeros, the 1 and the A: kMaxPending + 1 in all.
// The string above has one zero less and just fits, and its leading zeros leave the parameter at
// 1.
const std::string kOneTooLongUp = csiOf(std::string(KeyDecoder::kMaxPending - 3, '0') + "1", "A");
// What the fuzzer found: parameters, an intermediate, then parameters again.
const std::string kOverlongOutOfOrder = csiOf(repeated("1;", 75) + "#1;", "A") + "x";
// The a and b on either side show that skipping begins and ends at the right byte and takes no
// neighbour with it.
const std::string kOverlongPrivate = "a" + csiOf("?" + repeated("1;", 80) + " ", "q") + "b";
// The control byte ends the skipping and is still a key of its own, Ctrl+A.
const std::string kOverlongCutByControl = csiOf(std::string(200, '1'), "\x01");
// Here an ESC ends the skipping and at once opens the next sequence, so the Up key after it must
// survive whole.
const std::string kOverlongCutByEsc = csiOf(repeated("2;", 100), "\x1b[A");

// In the first case # is an intermediate byte, so the digit after it is out of order. The sequence
// still runs on to its final A, and only then is b typed; ending it at the wrong digit would type
// "1;A" as text.
INSTANTIATE_TEST_SUITE_P(
    KeyDecoder, KeyDecoderDroppedSequences,
    ::testing::Values(
        DecodeCase{"a parameter after an intermediate", "a\x1b[1#1;Ab\x1b[ 5q",
                   {ch('a', 30), ch('b', 48)}},
        DecodeCase{"the longest sequence kept", kLongestUp, {ext(72, TrapKey::Up)}},
        DecodeCase{"one byte longer", kOneTooLongUp, {}},
        DecodeCase{"overlong, a parameter after an intermediate", kOverlongOutOfOrder,
                   {ch('x', 45)}},
        DecodeCase{"overlong reply with intermediates", kOverlongPrivate,
                   {ch('a', 30), ch('b', 48)}},
        DecodeCase{"overlong, cut short by a control", kOverlongCutByControl, {ch(1, 30)}},
        DecodeCase{"overlong, cut short by the next key", kOverlongCutByEsc,
                   {ext(72, TrapKey::Up)}}),
    caseName<DecodeCase>);

TEST(KeyDecoder, AltDigitsAreFunctionKeys) {
  // In key order, F1 to F10, so entry n - 1 belongs to function key n.
  constexpr std::string_view kFunctionKeys[] = {
      "\x1bOP", "\x1bOQ", "\x1bOR", "\x1bOS", "\x1b[15~",
      "\x1b[17~", "\x1b[18~", "\x1b[19~", "\x1b[20~", "\x1b[21~"};
  for (int n = 1; n <= 10; ++n) {
    // The remainder turns 10 into the digit 0, so Alt+0 stands for F10.
    const char digit = static_cast<char>('0' + n % 10);
    // 58 + n gives 59 for F1 and 68 for F10. The cast relies on the trap keys F1 to F10 having the
    // values 1 to 10.
    const Events expected = {ext(58 + n, static_cast<TrapKey>(n))};
    EXPECT_EQ(decode(kFunctionKeys[n - 1]), expected) << "F" << n;
    EXPECT_EQ(decode(std::string("\x1b") + digit), expected) << "ESC " << digit;
    // The sequence carries the digit's character code as a number: for 1 it is "49;3u", where 3 is
    // 1 plus the Alt bit.
    EXPECT_EQ(decode("\x1b[" + std::to_string(int{digit}) + ";3u"), expected)
        << "kitty Alt+" << digit;
  }
}

// ---------------------------------------------------------------------------------------------
// Timing: a script of feeds (or expiries, with no bytes), each with the keys it gives and the
// deadline left afterwards.

struct TimedStep {
  // Counted from the start of the script, not from the step before.
  Micros at;
  std::string_view bytes;  // empty: expire(at)
  Events events;
  // What pendingDeadline must return after the step: kNever when nothing is waiting, otherwise the
  // time of the last feed that left bytes waiting plus kWait.
  Micros deadline;
};
struct TimingCase {
  std::string_view name;
  std::vector<TimedStep> steps;
};

constexpr Micros kNever = console::kForever;
// Ten bytes more than the decoder may hold, so the overflow comes within a single feed.
const std::string kManyOnes(KeyDecoder::kMaxPending + 10, '1');
constexpr Micros kWait = KeyDecoder::kEscTimeout;

void PrintTo(const TimingCase& c, std::ostream* os) { *os << c.name; }

class KeyDecoderTiming : public ::testing::TestWithParam<TimingCase> {};

TEST_P(KeyDecoderTiming, Script) {
  const TimingCase& c = GetParam();
  // One decoder runs through the whole script, since what it carries from step to step is what is
  // being tested.
  KeyDecoder decoder;
  EXPECT_EQ(decoder.pendingDeadline(), kNever);
  for (std::size_t i = 0; i < c.steps.size(); ++i) {
    const TimedStep& step = c.steps[i];
    // Fresh for each step, so an event is checked at the step that gave it and not merely
    // somewhere in the script.
    Events out;
    if (step.bytes.empty()) {
      decoder.expire(step.at, out);
    } else {
      decoder.feed(bytesOf(step.bytes), step.at, out);
    }
    EXPECT_EQ(out, step.events) << c.name << ", step " << i;
    EXPECT_EQ(decoder.pendingDeadline(), step.deadline) << c.name << ", step " << i;
  }
}

// A wait ends exactly at its deadline: after an Esc at 0, a d at kWait - 1 makes Alt+D, but at
// kWait it makes Esc and d. The feed settles the overdue Esc itself, without a call to expire.
// More bytes of an unfinished sequence start the wait anew, so "[1" at 1000 moves the deadline to
// 1000 + kWait. When time runs out, a lone Esc or ESC [ becomes a key, while a longer unfinished
// sequence such as "1;5" is dropped.
INSTANTIATE_TEST_SUITE_P(
    KeyDecoder, KeyDecoderTiming,
    ::testing::Values(
        TimingCase{"Esc then a key in time is Alt+key",
                   {{0, "\x1b", {}, kWait}, {kWait - 1, "d", {ext(32)}, kNever}}},
        TimingCase{"Esc then a key too late is two keys, even unexpired",
                   {{0, "\x1b", {}, kWait}, {kWait, "d", {kEsc, ch('d', 32)}, kNever}}},
        TimingCase{"a lone Esc waits for its deadline",
                   {{0, "\x1b", {}, kWait},
                    {kWait - 1, "", {}, kWait},
                    {kWait, "", {kEsc}, kNever}}},
        TimingCase{"Esc Esc: the first is a key",
                   {{0, "\x1b\x1b", {kEsc}, kWait}, {kWait, "", {kEsc}, kNever}}},
        TimingCase{"a sequence split over feeds",
                   {{0, "\x1b", {}, kWait},
                    {1000, "[1", {}, 1000 + kWait},
                    {2000, ";5", {}, 2000 + kWait},
                    {3000, "A", {ext(141, TrapKey::Up)}, kNever}}},
        TimingCase{"an unfinished sequence is dropped, not typed",
                   {{0, "\x1b[1;5", {}, kWait},
                    {kWait, "", {}, kNever},
                    {kWait + 1, "H", {ch('H', 35)}, kNever}}},
        TimingCase{"ESC [ and ESC O alone are Alt keys",
                   {{0, "\x1b[", {}, kWait}, {kWait, "\x1bO", {ext(26)}, 2 * kWait},
                    {2 * kWait, "", {ext(24)}, kNever}}},
        TimingCase{"UTF-8 split over feeds",
                   {{0, "\xe2", {}, kWait},
                    {10, "\x95", {}, 10 + kWait},
                    {20, "\x94", {ch(201, 0)}, kNever},
                    {30, "\xc3", {}, 30 + kWait},
                    {30 + kWait, "a", {ch('a', 30)}, kNever}}},
        TimingCase{"an overlong sequence is skipped across feeds, to its end or a timeout",
                   {{0, "\x1b[", {}, kWait},
                    {1, kManyOnes, {}, 1 + kWait},
                    {2, "1;5Ab", {ch('b', 48)}, kNever},
                    {3, "\x1b[", {}, 3 + kWait},
                    {4, kManyOnes, {}, 4 + kWait},
                    {4 + kWait, "7", {ch('7', 8)}, kNever}}}),
    caseName<TimingCase>);

// ---------------------------------------------------------------------------------------------
// A large paste of mixed text and keys, split at random points, gives exactly its keys.

TEST(KeyDecoder, LargePasteSplitAnywhere) {
  struct Unit {
    std::string_view bytes;
    // Empty for characters that code page 437 lacks: their bytes must be consumed without giving a
    // key.
    std::optional<KeyEvent> event;
  };
  // Each unit is complete in itself, so in any order the keys are just the units' own keys in a
  // row. A lone Esc is left out because it would join with the unit after it.
  const Unit units[] = {
      {"a", ch('a', 30)},          {"Z", ch('Z', 44)},
      {" ", ch(' ', 57)},          {"\r", ch(13, 28)},
      {"\n", ch(13, 28)},          {"\t", ch(9, 15)},
      {"\xe2\x95\x94", ch(201, 0)}, {"\xe2\x95\x90", ch(205, 0)},
      {"\xc3\xa9", ch(130, 0)},    {"\xe2\x98\xba", console::glyphKey(1)},
      {"\xe2\x82\xac", std::nullopt}, {"\xf0\x9f\x98\x80", std::nullopt},
      {"\x1b[A", ext(72, TrapKey::Up)}, {"\x1b[1;5D", ext(115, TrapKey::Left)},
      {"\x1bOP", ext(59, TrapKey::F1)}, {"\x1b[57407;129;56u", ch('8', 72, TrapKey::Up)},
  };
  // A fixed seed, and the standard defines this generator's numbers, so a failure comes back on
  // the next run.
  std::mt19937 rng(20240601);
  std::string text;
  Events expected;
  for (int i = 0; i < 200'000; ++i) {
    const Unit& u = units[rng() % std::size(units)];
    text += u.bytes;
    if (u.event) expected.push_back(*u.event);
  }
  KeyDecoder decoder;
  Events out;
  for (std::size_t at = 0; at < text.size();) {
    // Between 1 and 4096 bytes, but never more than are left, so cuts also fall inside UTF-8
    // characters and escape sequences.
    const std::size_t n = std::min<std::size_t>(1 + rng() % 4096, text.size() - at);
    decoder.feed(bytesOf(std::string_view(text).substr(at, n)), 0, out);
    at += n;
  }
  decoder.expire(kWait, out);
  ASSERT_EQ(out.size(), expected.size());
  // Compared as one truth value, so a failure does not print the whole list of events.
  EXPECT_TRUE(out == expected);
}

// ---------------------------------------------------------------------------------------------
// Random bytes, weighted towards the ones sequences are made of, with time passing at random.

TEST(KeyDecoder, RandomBytesNeverMisbehave) {
  // Repeated characters are weights: ESC and [ stand here three times and so come up more often.
  // The sv suffix keeps the NUL at the end as part of the alphabet.
  const std::string_view alphabet =
      "\x1b\x1b\x1b[[[OO;;::0123456789~u?ABCPZ[\x01\x7f\xc3\xe2\x95\x80\xbf\xff\x00"sv;
  std::mt19937 rng(7);
  KeyDecoder decoder;
  Micros now = 0;
  for (int round = 0; round < 20'000; ++round) {
    std::string chunk;
    const std::size_t length = 1 + rng() % 32;
    // About one byte in eight is drawn from all 256 values, the others from the alphabet.
    for (std::size_t i = 0; i < length; ++i)
      chunk += rng() % 8 == 0 ? static_cast<char>(rng() % 256) : alphabet[rng() % alphabet.size()];
    // Each step is shorter than two thirds of kWait, so bytes left waiting by one feed can still
    // be continued by the next.
    now += static_cast<Micros>(rng() % (2 * kWait / 3));
    Events out;
    decoder.feed(bytesOf(chunk), now, out);
    // Called at the time of the feed just made, when no wait has run out yet, so the checks below
    // must hold with or without it.
    if (rng() % 4 == 0) decoder.expire(now, out);
    // The limit has to hold after every feed, so that endless input without a final byte cannot
    // make the buffer grow.
    ASSERT_LE(decoder.pendingBytes(), KeyDecoder::kMaxPending);
    ASSERT_TRUE(decoder.pendingDeadline() == kNever || decoder.pendingDeadline() == now + kWait);
    // An event has to carry a character, a scan code or the Break mark; one with none of them
    // would stand for no key.
    for (const KeyEvent& e : out)
      ASSERT_TRUE(e.charCode != 0 || e.scanCode != 0 || e.breakKey) << "an empty key event";
  }
  Events out;
  // No deadline can be later than the last feed plus kWait, so this call must leave the decoder
  // empty, whatever the random bytes ended in.
  decoder.expire(now + kWait, out);
  EXPECT_EQ(decoder.pendingBytes(), 0u);
  EXPECT_EQ(decoder.pendingDeadline(), kNever);
}

}  // namespace

#include "converter/compact_program.h"

#include <array>
#include <limits>

#include "converter/program_lines.h"

namespace converter {
namespace {

constexpr std::size_t kStreamValues = kScreenBytes / 2;  // one value of each cell
constexpr std::size_t kRowValues = 80;

constexpr bool isLiteral(int value) { return value >= 32 && value <= 122 && value != '"'; }

// The values that are not their own character, in order; an escape holds the index. The
// program turns an index J back with J - 2*(J>31) - 88*(J>32): 0-31, then 34, then 123-255.
constexpr int kEscapeDigits = 92;  // X from 35 to 126
constexpr std::array<int, 256> kEscapeIndex = [] {
  std::array<int, 256> index{};
  int next = 0;
  for (int value = 0; value < 256; ++value)
    index[static_cast<std::size_t>(value)] = isLiteral(value) ? -1 : next++;
  return index;
}();
static_assert(kEscapeIndex[31] == 31 && kEscapeIndex['"'] == 32 && kEscapeIndex[123] == 33 &&
              kEscapeIndex[255] == 165);
static_assert(kEscapeIndex[255] < 2 * kEscapeDigits);

std::string valueToken(std::uint8_t value) {
  const int index = kEscapeIndex[value];
  if (index < 0) return std::string(1, static_cast<char>(value));
  const char marker = index < kEscapeDigits ? kEscapeLow : kEscapeHigh;
  return {marker, static_cast<char>(35 + index % kEscapeDigits)};
}

std::string copyToken(char marker, std::size_t count) {
  return {marker, static_cast<char>(33 + count)};
}

// The shortest tokens for one stream, found backwards: best[i] is the length of the shortest
// coding of values i onwards.
void addStreamTokens(std::span<const std::uint8_t> values, std::vector<std::string>& tokens) {
  const std::size_t n = values.size();
  std::vector<std::size_t> best(n + 1, 0);
  std::vector<std::string> choice(n);
  std::vector<std::size_t> taken(n, 1);
  for (std::size_t i = n; i-- > 0;) {
    choice[i] = valueToken(values[i]);
    best[i] = choice[i].size() + best[i + 1];
    struct Copy {
      char marker;
      std::size_t distance;
    };
    for (Copy copy : {Copy{kCopyLeft, 1}, Copy{kCopyAbove, kRowValues}}) {
      if (i < copy.distance) continue;
      std::size_t same = 0;
      while (i + same < n && same < kMaxCopy &&
             values[i + same] == values[i + same - copy.distance])
        ++same;
      for (std::size_t count = kMinCopy; count <= same; ++count) {
        if (2 + best[i + count] < best[i]) {
          best[i] = 2 + best[i + count];
          choice[i] = copyToken(copy.marker, count);
          taken[i] = count;
        }
      }
    }
  }
  for (std::size_t i = 0; i < n; i += taken[i]) tokens.push_back(choice[i]);
}

std::string joined(const std::vector<std::string>& statements) {
  std::string text;
  for (const std::string& statement : statements) {
    if (!text.empty()) text += ':';
    text += statement;
  }
  return text;
}

}  // namespace

std::vector<std::string> compactTokens(ScreenSpan screen) {
  std::array<std::uint8_t, kStreamValues> characters{}, attributes{};
  for (std::size_t cell = 0; cell < kStreamValues; ++cell) {
    characters[cell] = screen[2 * cell];
    attributes[cell] = screen[2 * cell + 1];
  }
  std::vector<std::string> tokens;
  addStreamTokens(characters, tokens);
  addStreamTokens(attributes, tokens);
  return tokens;
}

std::string compactProgram(ScreenSpan screen, const ProgramOptions& options) {
  constexpr int kDecodingLines = 6;
  auto number = [&](int line) { return std::to_string(options.start + line * options.step); };

  std::vector<std::string> first = openingStatements(options);
  first.push_back("DEF SEG=" + pageSegment(options.page));
  first.push_back("RESTORE " + number(kDecodingLines) + ":L=0:I=1:A$=\"\"");
  std::vector<std::string> last{"DEF SEG"};
  for (const std::string& statement : closingStatements(options)) last.push_back(statement);

  // L walks the character bytes 0, 2, ... 3838, then the attribute bytes 1, 3, ... 3839. A
  // token is C and, unless C is a character of its own, X; a copy pokes N values from D back.
  ProgramLines lines(options.start, options.step);
  lines.add(joined(first));
  lines.add("IF I>LEN(A$) THEN READ A$:I=1");
  lines.add(
      "C=ASC(MID$(A$,I,1)):I=I+1:N=1:D=0:V=C:IF C>122 THEN J=ASC(MID$(A$,I,1))-35:I=I+1:"
      "V=J-92*(C=124):V=V-2*(V>31)-88*(V>32):IF C>124 THEN N=J+2:D=2-158*(C=126)");
  lines.add("FOR K=1 TO N:IF D THEN V=PEEK(L-D)");
  lines.add("POKE L,V:L=L+2+3839*(L=3838):NEXT:IF L<3841 THEN " + number(1));
  lines.add(joined(last));

  std::string data;
  auto flush = [&] {
    lines.add("DATA \"" + data + "\"");
    data.clear();
  };
  for (const std::string& token : compactTokens(screen)) {
    if (!data.empty() && data.size() + token.size() + 7 > lines.room()) flush();
    data += token;
  }
  if (!data.empty()) flush();
  return lines.finish();
}

}  // namespace converter

// Prompted line input: the prompt, a line of up to 255 characters typed and edited in place on
// the active page by text output, and the one text item the line holds. A line with more than
// one item is answered "?Redo from start" and asked for again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace console {

class TextConsole;

constexpr std::size_t kMaxInputLine = 255;

// Shows the prompt (and "? " if asked), lets the user edit a line until Enter and returns the
// text item it holds. Ctrl+C and the break key write "*Break*" and end the program.
std::string inputLine(TextConsole& console, std::string_view prompt, bool addQuestionMark);

// The one text item of a line: a quoted text, or the text up to a comma without its leading and
// trailing blanks. Nothing when more follows the item (a comma, or text after a closing quote).
std::optional<std::string> parseLineItem(std::string_view line);

// The editing code of an extended key (scan code of the two-character poll result): Left 29,
// Right 28, Home 11, End 14, Ins 18, Del 127, and so on. Nothing for keys the editor refuses.
std::optional<std::uint8_t> editCodeForScan(std::uint8_t scanCode);

}  // namespace console

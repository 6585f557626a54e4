// Text the user typed, made safe to pass to a terminal as bytes (standard error, a log): control
// codes and bytes past 126 may act on the terminal (14 and 15 switch character sets, 27 and 155
// begin escape sequences), so every one of them is shown as \xNN, and a backslash as \\.
// Printable ASCII passes unchanged.
#pragma once

#include <string>
#include <string_view>

namespace console {

std::string visibleText(std::string_view text);

}  // namespace console

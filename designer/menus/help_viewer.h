// The help viewer's pages and how its answers move between them; the handler itself is in
// designer.h.
#pragma once

#include <string_view>

namespace designer {

constexpr int kHelpPageCount = 3;
constexpr int kLeaveHelp = 0;
constexpr int kAnswerRefused = -1;

// Where an answer on help page 1 to 3 leads: another page, kLeaveHelp, or kAnswerRefused for an
// answer that page does not offer.
int helpPageAfter(int page, double answer);

// The navigation bar of a help page, written from column 1 of row 25.
std::string_view helpBar(int page);

}  // namespace designer

// The text form of a help page: 24 rows of text in the PC character set (written as UTF-8) and
// 24 rows of colour keys, one per cell, under a legend of the keys' colours. The help pages that
// VIDPAD shows are built from these sources; VIDPAD itself only reads the built files.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace console {
class TextConsole;
}

namespace help_pages {

// A source that cannot be built, with where it went wrong ("SCRNHLP1.txt:14: ...").
struct SourceError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Draws the page that the source describes on rows 1 to 24 of the console's active page, by
// direct cell access; row 25 is left alone. name is used in error messages.
void drawHelpPage(console::TextConsole& con, std::string_view source, const std::string& name);

}  // namespace help_pages

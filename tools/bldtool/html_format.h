// The screen as a web page: one <pre> in a monospace font, each run of cells of one look in a
// span with its colours, blinking cells blinking by a CSS animation.
#pragma once

#include <string>

#include "tools/bldtool/screen_page.h"

namespace bldtool {

struct HtmlOptions {
  std::string title;  // the page's title, usually the screen file's name
  int border = -1;    // -1: none; else the border colour 0-31 around the screen
};

std::string writeHtml(const ScreenPage& page, const HtmlOptions& options);

}  // namespace bldtool

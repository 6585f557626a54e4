// A console on the headless platform, over a fresh folder, and readable dumps of its pages.
#pragma once

#include <string>

#include "console/key_source.h"
#include "console/text_console.h"
#include "platform/headless/headless_platform.h"
#include "tests/support/temp_dir.h"

namespace testing_support {

struct ConsoleRig {
  TempDir dir;
  platform::HeadlessPlatform platform{dir.path()};
  console::KeySource keys{platform};
  console::TextConsole con{platform, keys};

  // Character and attribute bytes of a cell of a page.
  int charAt(int page, int row, int col) const;
  int attrAt(int page, int row, int col) const;
  // One row of a page as text (code 0 as a blank, other codes below 32 as '.'), trailing blanks
  // trimmed.
  std::string rowText(int page, int row) const;
  // Golden-row forms: the characters of columns from..to untrimmed (code 0 as a blank, other
  // codes below 32 as '.'), and their attributes as runs of decimal values ("28x2 14x16").
  std::string cells(int page, int row, int from = 1, int to = 80) const;
  std::string attrRuns(int page, int row, int from = 1, int to = 80) const;
};

}  // namespace testing_support

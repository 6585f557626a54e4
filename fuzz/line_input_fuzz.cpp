// Any keys into line input on the headless console: the first two bytes choose where the prompt
// starts (any row, scrolling included) and the page; the rest are keys, byte 0 followed by a
// scan code making an extended key. Lines are read until the keys run out; every line returned
// is at most 255 characters and the output position and pages stay within bounds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "console/key_source.h"
#include "console/line_input.h"
#include "console/program_end.h"
#include "console/text_console.h"
#include "platform/headless/headless_platform.h"

namespace {

void require(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  platform::HeadlessPlatform platform("/nonexistent");
  console::KeySource keys(platform);
  console::TextConsole con(platform, keys);
  const int page = data[1] % 4;
  con.selectPages(page, page);
  con.placeCursor(data[0] % 25 + 1, data[0] / 25 % 80 + 1);
  for (std::size_t i = 2; i < size; ++i) {
    if (data[i] == 0 && i + 1 < size) {
      platform.key(console::extendedKey(data[++i]));
    } else if (data[i] == 0) {
      platform.key(console::breakKeyEvent());
    } else {
      platform.key(console::ordinaryKey(data[i]));
    }
  }
  const auto before = con.textMemory();
  try {
    for (;;) {
      const std::string item = console::inputLine(con, "NAME: ", data[1] & 4);
      require(item.size() <= console::kMaxInputLine);
      require(con.outputRow() >= 1 && con.outputRow() <= 25);
      require(con.outputCol() >= 1 && con.outputCol() <= 80);
    }
  } catch (const platform::ScriptEnded&) {
  } catch (const console::ProgramEnd& end) {
    require(end.exitCode == 1);
  }
  // Only the active page is ever written.
  for (int p = 0; p < 4; ++p) {
    if (p == page) continue;
    for (int i = p * console::kPageStride; i < (p + 1) * console::kPageStride; ++i)
      require(con.textMemory()[static_cast<std::size_t>(i)] == before[static_cast<std::size_t>(i)]);
  }
  require(con.activePage() == page && con.visiblePage() == page);
  return 0;
}

/*
 * Creates blank screen image files, all alike, from one character attribute. The words are checked
 * first and any mistake ends the command before the disk is touched. Without --force a second pass
 * looks for files already there, and only then does the writing start.
 */
#include "tools/bldtool/new_command.h"

#include <sys/stat.h>

#include <charconv>
#include <optional>
#include <ostream>
#include <string_view>

#include "console/basic_error.h"
#include "console/visible_text.h"
#include "platform/files/posix_file_store.h"
#include "tools/bldtool/bldtool_command.h"
#include "tools/bldtool/screen_page.h"
#include "tools/bldtool/write_failure.h"

namespace bldtool {
namespace {

struct Colours {
  int fg = 7, bg = 0;  // white on black
};

// Gives nullopt unless the whole text is one number in range: empty text, "7 " and "+7" all fail.
std::optional<int> numberIn(std::string_view text, int lo, int hi) {
  int n = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (ec != std::errc() || end != text.data() + text.size() || n < lo || n > hi)
    return std::nullopt;
  return n;
}

// "FG,BG": a character colour 0-31 (16 and up blinking), a background 0-7.
std::optional<Colours> coloursOf(std::string_view text) {
  // Split at the first comma: "7,0,1" leaves "0,1" for the background, which numberIn refuses
  // because it is not all number.
  const auto comma = text.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  const auto fg = numberIn(text.substr(0, comma), 0, 31);
  const auto bg = numberIn(text.substr(comma + 1), 0, 7);
  if (!fg || !bg) return std::nullopt;
  return Colours{*fg, *bg};
}

// ".BLD" alone is one too: the write then says what the name lacks.
bool endsWithBld(std::string_view name) {
  if (name.size() < 4) return false;
  std::string ext(name.substr(name.size() - 4));
  // Changes only a to z, whatever the locale: 'b' is 98 and becomes 66, 'B'.
  for (char& c : ext) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  return ext == ".BLD";
}

}  // namespace

int newScreens(const std::vector<std::string>& args, std::ostream& err) {
  const std::string usage = "usage: bldtool new NAME.BLD... [--colours FG,BG] [--force]\n";
  Colours colours;
  bool force = false;
  std::vector<std::string> names;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--force") {
      force = true;
    } else if (a == "--colours") {
      // With --colours as the last word there is nothing to read, and that gives the same message
      // as a malformed value.
      const auto c = i + 1 < args.size() ? coloursOf(args[i + 1]) : std::nullopt;
      if (!c) {
        err << "bldtool: --colours takes FG,BG: a character colour 0-31 and a background 0-7\n"
            << usage;
        return kExitUsage;
      }
      colours = *c;
      // Steps over the value; otherwise "14,1" would be met next as a file name and refused for
      // not ending in .BLD.
      ++i;
    } else if (a.starts_with("--")) {
      err << "bldtool: unknown option " << console::visibleText(a) << "\n" << usage;
      return kExitUsage;
    } else if (!endsWithBld(a)) {
      err << "bldtool: " << console::visibleText(a)
          << ": a screen image is written as a .BLD file\n"
          << usage;
      return kExitUsage;
    } else {
      names.push_back(a);
    }
  }
  if (names.empty()) {
    err << usage;
    return kExitUsage;
  }
  platform::PosixFileStore store(".");
  if (!force) {
    // Only a file --force would replace is there already; a folder, a device or a link to
    // nothing is refused by the write below, with its reason, forced or not.
    bool refused = false;
    // Every name is looked at before any is written, so one refusal leaves all of them untouched,
    // and the user sees each file in the way at once.
    for (const std::string& name : names) {
      // The name found on disk may differ in case from the one typed; the message shows the one
      // found.
      const std::string existing = store.resolveForRead(name);
      struct stat st {};
      if (existing.empty() || ::stat(existing.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
      err << "bldtool: " << console::visibleText(existing)
          << " is there already (--force replaces it)\n";
      refused = true;
    }
    if (refused) return kExitFailed;
  }
  const auto attr = static_cast<std::uint8_t>(console::attributeFor(colours.fg, colours.bg));
  // Made once, since each file gets the same bytes.
  const std::vector<std::uint8_t> file = imageFileFromPage(blankPage(attr));
  int status = kExitOk;
  for (const std::string& name : names) {
    try {
      store.replaceFile(name, file);
    } catch (const console::BasicError& e) {
      // A name that fails does not stop the ones after it; status remembers the failure for the
      // exit code.
      err << "bldtool: " << console::visibleText(cannotWriteMessage(name, e, true)) << "\n";
      status = kExitFailed;
    }
  }
  return status;
}

}  // namespace bldtool

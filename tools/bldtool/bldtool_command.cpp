/*
 * Runs the commands that show a screen image in the terminal, export it to an outside format or
 * import one back. runBldtool parses the words into names and options, and the command function
 * checks their count and which options apply before it opens the input. The input is read in
 * pieces under a size cap, becomes a ScreenPage, and leaves through an encoder and writeOutput.
 * Trouble travels as exceptions: Usage ends in exit code 2 with the usage text, other standard
 * exceptions in exit code 1 with one line. Two tables near the top decide which way a format goes
 * and which options it takes.
 */
#include "tools/bldtool/bldtool_command.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <functional>
#include <limits>
#include <iterator>
#include <optional>
#include <ostream>
#include <stdexcept>

#include "apps/program_version.h"
#include "console/basic_error.h"
#include "console/screen_image_file.h"
#include "console/visible_text.h"
#include "platform/files/posix_file_store.h"
#include "platform/font/psf_font.h"
#include "platform/terminal/terminal_caps.h"
#include "platform/terminal/terminal_platform.h"
#include "tools/bldtool/ans_format.h"
#include "tools/bldtool/ansi_reader.h"
#include "tools/bldtool/bin_format.h"
#include "tools/bldtool/html_format.h"
#include "tools/bldtool/new_command.h"
#include "tools/bldtool/png_format.h"
#include "tools/bldtool/text_format.h"
#include "tools/bldtool/write_failure.h"

namespace bldtool {
namespace {

enum class Format { Png, Ans, Txt, Html, Bin, Bld };

// The formats by file extension, and which way each goes.
struct FormatRow {
  // Lower case and without the dot, because formatOf lowers the extension it cuts from a name
  // before it compares.
  std::string_view extension;
  Format format;
  // Bld has neither: it is the tool's own side of a conversion, so export refuses it as an output
  // and import as an input.
  bool exported, imported;
};
// clang-format off
constexpr std::array<FormatRow, 7> kFormats{{
    // extension  format        export  import
    {"png",       Format::Png,  true,   false},
    {"ans",       Format::Ans,  true,   true},
    {"txt",       Format::Txt,  true,   true},
    {"html",      Format::Html, true,   false},
    {"htm",       Format::Html, true,   false},
    {"bin",       Format::Bin,  true,   true},
    {"bld",       Format::Bld,  false,  false},
}};
// clang-format on

// The options, and the formats each applies to (show counts as Txt).
struct OptionRow {
  // Compared with the whole word, dashes included, so "--border=3" is an unknown option.
  std::string_view name;
  // When false, parse stores "yes" as the value and only the option's presence counts.
  bool takesValue;
  // Places not filled in are nullopt, which equals no Format, so requireFor's search passes over
  // them.
  std::array<std::optional<Format>, 3> formats;
};
// clang-format off
constexpr std::array<OptionRow, 7> kOptions{{
    // name        value  formats
    {"--border",   true,  {Format::Png, Format::Txt, Format::Html}},
    {"--scale",    true,  {Format::Png}},
    {"--blink",    false, {Format::Png}},
    {"--font",     true,  {Format::Png}},
    {"--sauce",    false, {Format::Ans}},
    {"--16",       false, {Format::Txt}},
    {"--page",     true,  {Format::Bld}},  // import: the screen image written
}};
// clang-format on

constexpr std::size_t kMaxInputBytes = 64u << 20;

// The command line is wrong: runBldtool adds the usage text to the message and returns kExitUsage.
struct Usage : std::runtime_error {
  using std::runtime_error::runtime_error;
};
// The command line was understood but the work failed: runBldtool prints the message alone and
// returns kExitFailed.
struct Failure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The lambda takes unsigned char because tolower is undefined for negative values, which bytes
// above 127 would be where char is signed.
std::string lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

std::string baseName(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Only the last dot of the last path component counts: "a.png/screen" has no format,
// "menu.old.PNG" is Png.
std::optional<Format> formatOf(const std::string& path) {
  const std::string base = baseName(path);
  const auto dot = base.rfind('.');
  if (dot == std::string::npos) return std::nullopt;
  const std::string ext = lower(base.substr(dot + 1));
  for (const FormatRow& row : kFormats)
    if (row.extension == ext) return row.format;
  return std::nullopt;
}

// The first row with the format answers. Html has two rows, so they must keep the same export and
// import flags.
const FormatRow& rowOf(Format f) {
  for (const FormatRow& row : kFormats)
    if (row.format == f) return row;
  throw std::logic_error("format without a row");
}

// The option pointers lead into kOptions, which lives as long as the program, so a CommandLine can
// be returned and copied freely.
struct CommandLine {
  std::vector<std::string> positional;
  std::vector<std::pair<const OptionRow*, std::string>> options;

  // The first match wins: after "--border 3 --border 5" the value is 3. The pointer leads into
  // this object and is null when the option was not given.
  const std::string* value(std::string_view name) const {
    for (const auto& [row, v] : options)
      if (row->name == name) return &v;
    return nullptr;
  }
  bool has(std::string_view name) const { return value(name) != nullptr; }
  // The whole value must be a number within lo and hi: "", "3x" and "+3" are refused, and so is a
  // number too big for int. The fallback is not checked, so --border can use -1 for "none" while a
  // typed -1 is refused.
  int number(std::string_view name, int fallback, int lo, int hi) const {
    const std::string* v = value(name);
    if (!v) return fallback;
    int n = 0;
    const auto [end, ec] = std::from_chars(v->data(), v->data() + v->size(), n);
    if (ec != std::errc() || end != v->data() + v->size() || n < lo || n > hi)
      throw Usage(std::string(name) + " takes a number from " + std::to_string(lo) + " to " +
                  std::to_string(hi) + ", not \"" + *v + "\"");
    return n;
  }
  // Every option given must apply to the format.
  void requireFor(Format f, std::string_view what) const {
    for (const auto& [row, v] : options) {
      if (std::find(row->formats.begin(), row->formats.end(), f) == row->formats.end())
        throw Usage(std::string(row->name) + " does not apply to " + std::string(what));
    }
  }
};

// Starts at 1 because args[0] is the command. A bare "--" or "-" counts as a file name, since only
// longer words that begin with two dashes are looked up.
CommandLine parse(const std::vector<std::string>& args) {
  CommandLine cl;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a.size() > 2 && a.starts_with("--")) {
      const OptionRow* row = nullptr;
      for (const OptionRow& r : kOptions)
        if (r.name == a) row = &r;
      if (!row) throw Usage("unknown option " + a);
      std::string value = "yes";
      if (row->takesValue) {
        if (i + 1 >= args.size()) throw Usage(a + " needs a value");
        // The next word is taken whatever it looks like: in "--border --16" the value is "--16",
        // which number then refuses.
        value = args[++i];
      }
      cl.options.emplace_back(row, value);
    } else {
      cl.positional.push_back(a);
    }
  }
  return cl;
}

// The error number is passed in, so the caller picks errno up straight after the failed call,
// before building the message can change it.
[[noreturn]] void cannotRead(const std::string& path, int err) {
  throw Failure("cannot read " + path + ": " + std::strerror(err));
}

// As on the PC, a name in another case is the same file: the folder's entry is read, the name as
// given stays in the messages. The file comes a piece at a time, for readers that keep no more
// of it than they need.
void readInputPieces(const std::string& path,
                     const std::function<void(std::span<const std::uint8_t>)>& take) {
  // An empty answer falls back to the name as given, so open fails on it by itself and leaves the
  // reason in errno.
  const std::string resolved = platform::PosixFileStore(".").resolveForRead(path);
  const int fd = ::open((resolved.empty() ? path : resolved).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) cannotRead(path, errno);
  // Closes the descriptor on every way out, including an exception thrown by take in the middle of
  // the file.
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  // Opening a folder read-only succeeds, so it has to be recognised here. If fstat fails, st stays
  // zeroed, neither type test matches, and the count in the loop is what limits the input.
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) cannotRead(path, EISDIR);
  // A file that says its size is refused before a byte of it is read; a pipe or a device is
  // counted as it comes.
  if (S_ISREG(st.st_mode) && static_cast<std::uintmax_t>(st.st_size) > kMaxInputBytes)
    throw Failure(path + " is too large");
  std::array<std::uint8_t, 65536> chunk{};
  std::size_t total = 0;
  for (;;) {
    const ssize_t got = ::read(fd, chunk.data(), chunk.size());
    // A signal came before any data did; nothing was lost, so the read is repeated.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) cannotRead(path, errno);
    if (got == 0) break;
    total += static_cast<std::size_t>(got);
    // Checked before take, so a reader is never handed a byte past the cap. Exactly 67108864 bytes
    // pass and one more is refused, which also covers a regular file that grows while it is read.
    if (total > kMaxInputBytes) throw Failure(path + " is too large");
    // The span points into chunk, which the next read overwrites: take must copy whatever it wants
    // to keep.
    take(std::span<const std::uint8_t>(chunk.data(), static_cast<std::size_t>(got)));
  }
}

std::vector<std::uint8_t> readInput(const std::string& path) {
  std::vector<std::uint8_t> bytes;
  readInputPieces(path, [&](std::span<const std::uint8_t> piece) {
    bytes.insert(bytes.end(), piece.begin(), piece.end());
  });
  return bytes;
}

// Nothing is written over the file being read, however the two names reach it.
void requireAnotherFile(const std::string& in, const std::string& out) {
  if (platform::PosixFileStore(".").sameFile(in, out))
    throw Failure("the output " + out + " would replace its own input " + in +
                  " (the same file): nothing written");
}

// Only BadFileMode is reported as a file of another kind; every other BasicError is reported as a
// file cut short, with the error's own text in brackets. Both become Failure with the path in
// front.
ScreenPage readScreenFile(const std::string& path) {
  const auto bytes = readInput(path);
  try {
    return pageFromImageFile(bytes);
  } catch (const console::BasicError& e) {
    if (e.code() == console::ErrorCode::BadFileMode)
      throw Failure(path + " is not a screen image file");
    throw Failure(path + " is cut short (" + std::string(console::errorMessage(e.code())) + ")");
  }
}

// Screen images go back to the PC and keep to its names; what export makes is for today's
// tools and may be named as they like.
enum class Names { Pc, Any };

// The choice of names goes to the store before replaceFile and again to cannotWriteMessage, so the
// message is worded for the same naming rule that the write was made under.
void writeOutput(const std::string& path, std::span<const std::uint8_t> bytes, Names names) {
  try {
    platform::PosixFileStore store(".");
    store.pcNamesOnly = names == Names::Pc;
    store.replaceFile(path, bytes);
  } catch (const console::BasicError& e) {
    throw Failure(cannotWriteMessage(path, e, names == Names::Pc));
  }
}

void writeOutput(const std::string& path, std::string_view text, Names names) {
  writeOutput(path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()),
              names);
}

// The local date as eight digits, year first; with the terminator it takes 9 of the 16 bytes.
std::string today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char buf[16];
  std::strftime(buf, sizeof buf, "%Y%m%d", &local);
  return buf;
}

// "SCREENS/MENU.BLD" gives "MENU", and ".BLD" gives an empty string.
std::string stem(const std::string& path) {
  std::string base = baseName(path);
  const auto dot = base.rfind('.');
  return dot == std::string::npos ? base : base.substr(0, dot);
}

// Called for PNG output only, so a missing font cannot stop the other exports.
platform::font::PcGlyphs loadGlyphs(const CommandLine& cl) {
  const std::string* font = cl.value("--font");
  try {
    return platform::font::loadPcGlyphs(font ? *font : platform::font::kDefaultFontPath);
  } catch (const platform::font::FontError& e) {
    throw Failure(e.what());
  }
}

// The count must match exactly; form starts with the command's name, because it completes the
// "usage: bldtool" line.
void need(const CommandLine& cl, std::size_t n, std::string_view form) {
  if (cl.positional.size() != n) throw Usage("usage: bldtool " + std::string(form));
}

int show(const CommandLine& cl, std::ostream& out) {
  need(cl, 1, "show FILE.BLD [--border N]");
  cl.requireFor(Format::Txt, "show");
  const ScreenPage page = readScreenFile(cl.positional[0]);
  // The environment only: asking the terminal would eat keys typed ahead for the shell, and an
  // answer later than the wait would land at its prompt once we have exited.
  const platform::TerminalCaps caps = platform::terminalCapsFromEnvironment();
  // --16 turns true colour off even where the environment offers it. A border of -1 stands for
  // none.
  out << writeColourText(page,
                         {caps.trueColour && !cl.has("--16"), cl.number("--border", -1, 0, 31)});
  // Cleared so that an old error is not blamed for this one. If the stream had already failed, the
  // flush may do nothing and errno stays 0; the message then goes out without a reason.
  errno = 0;
  out.flush();
  if (!out)
    throw Failure("cannot write to standard output" +
                  (errno ? ": " + std::string(std::strerror(errno)) : std::string()));
  return kExitOk;
}

int exportScreen(const CommandLine& cl) {
  need(cl, 2, "export FILE.BLD OUT.{png,ans,txt,html,bin} [options]");
  const std::string& in = cl.positional[0];
  const std::string& outPath = cl.positional[1];
  const std::optional<Format> format = formatOf(outPath);
  // A .bld name does have a format, so the flag in its row must be asked as well.
  if (!format || !rowOf(*format).exported)
    throw Usage("cannot tell the format of " + outPath +
                ": name it .png, .ans, .txt, .html or .bin");
  // rfind is sure to find a dot here, since formatOf took the format from one. The message uses
  // the extension as typed, in lower case: "OUT.HTM" gives ".htm files".
  cl.requireFor(*format, "." + lower(outPath.substr(outPath.rfind('.') + 1)) + " files");
  // Both numbers are read before the input is opened, so a bad value ends in a usage message with
  // no file touched.
  const int border = cl.number("--border", -1, 0, 31);
  const int scale = cl.number("--scale", 1, 1, 2);
  requireAnotherFile(in, outPath);
  const ScreenPage page = readScreenFile(in);
  switch (*format) {
    case Format::Png: {
      const auto glyphs = loadGlyphs(cl);
      const Picture shown = drawPage(page, glyphs, {scale, border, true});
      if (cl.has("--blink")) {
        // The other blink phase: the same page with its blinking characters hidden. It must use
        // the same scale and border, because encodeTwoFramePng throws on frames of different
        // sizes.
        const Picture hidden = drawPage(page, glyphs, {scale, border, false});
        const int frameMs = static_cast<int>(platform::TerminalPlatform::kBlinkPhase / 1000);
        writeOutput(outPath, encodeTwoFramePng(shown, hidden, frameMs), Names::Any);
      } else {
        writeOutput(outPath, encodePng(shown), Names::Any);
      }
      break;
    }
    case Format::Ans: {
      // Filled in either way, but handed over only with --sauce; a null pointer means no record.
      // It stays alive until writeAns returns.
      const SauceInfo sauce{stem(in), "", "", today()};
      writeOutput(outPath, writeAns(page, cl.has("--sauce") ? &sauce : nullptr), Names::Any);
      break;
    }
    case Format::Txt:
      // Unlike show, the environment has no say: the file gets true colour unless --16 is given.
      writeOutput(outPath, writeColourText(page, {!cl.has("--16"), border}), Names::Any);
      break;
    case Format::Html:
      writeOutput(outPath, writeHtml(page, {baseName(in), border}), Names::Any);
      break;
    case Format::Bin:
      writeOutput(outPath, writeBin(page), Names::Any);
      break;
    // Not reached, as the exported flag turned Bld away above; the case is there so that the
    // switch names every Format.
    case Format::Bld:
      break;
  }
  return kExitOk;
}

int importScreen(const CommandLine& cl) {
  need(cl, 2, "import IN.{ans,bin,txt} OUT.BLD [--page N]");
  const std::string& in = cl.positional[0];
  const std::string& outPath = cl.positional[1];
  const std::optional<Format> format = formatOf(in);
  if (!format || !rowOf(*format).imported)
    throw Usage("cannot tell the format of " + in + ": name it .ans, .bin or .txt");
  // An output without a known extension gives nullopt, which also differs from Bld, so it is
  // refused too.
  if (formatOf(outPath) != Format::Bld) throw Usage("the screen image is written as a .BLD file");
  // Bld stands for the file being written, and --page is the one option listed for it. An option
  // such as --border is therefore refused here.
  cl.requireFor(Format::Bld, "import");
  const int screen = cl.number("--page", 1, 1, std::numeric_limits<int>::max());
  requireAnotherFile(in, outPath);
  ScreenPage page{};
  long long screens = 1;
  if (*format == Format::Bin) {
    BinReader reader(screen);
    // The reader keeps one screen of the file, so memory stays small however long the input is.
    // finish has to come before screens, which is only meaningful after it.
    readInputPieces(in, [&](std::span<const std::uint8_t> piece) { reader.feed(piece); });
    page = reader.finish();
    screens = reader.screens();
  } else {
    // Both text formats go through the same reader and differ only in the options it is given.
    AnsiReader reader(*format == Format::Ans ? ansReadOptions(screen) : textReadOptions(screen));
    try {
      readInputPieces(in, [&](std::span<const std::uint8_t> piece) { reader.feed(piece); });
    } catch (const AnsiInputError& e) {
      // Only the reader's own complaint needs the file name added. A Failure from readInputPieces
      // already carries it and passes this handler by.
      throw Failure(in + ": " + e.what());
    }
    page = reader.finish();
    screens = screensOf(reader.rows());
  }
  // The number of screens is known only once the input is read, and the test must come before the
  // write, so that a missing page leaves the output untouched. A .bin file of 7680 bytes holds 2
  // screens of 3840, so --page 3 fails with "has 2 pages".
  if (screen > screens)
    throw Failure(in + " has " + std::to_string(screens) + (screens == 1 ? " page" : " pages") +
                  " of 24 rows: there is no page " + std::to_string(screen));
  writeOutput(outPath, imageFileFromPage(page), Names::Pc);
  return kExitOk;
}

}  // namespace

std::string usageText() {
  return "usage: bldtool show FILE.BLD [--border N] [--16]\n"
         "       bldtool export FILE.BLD OUT.png [--scale 1|2] [--border N] [--blink] [--font "
         "PSF]\n"
         "       bldtool export FILE.BLD OUT.ans [--sauce]\n"
         "       bldtool export FILE.BLD OUT.txt [--16] [--border N]\n"
         "       bldtool export FILE.BLD OUT.html [--border N]\n"
         "       bldtool export FILE.BLD OUT.bin\n"
         "       bldtool import IN.{ans,bin,txt} OUT.BLD [--page N]\n"
         "       bldtool new NAME.BLD... [--colours FG,BG] [--force]\n"
         "       bldtool --help | --version\n"
         "N of --border is a border colour 0-31; N of --page the screenful of 24 rows to take.\n";
}

int runBldtool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  // Help that was asked for goes to out with success; no words at all is a mistake, so the same
  // text goes to err with kExitUsage.
  if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    (args.empty() ? err : out) << usageText();
    return args.empty() ? kExitUsage : kExitOk;
  }
  // Must come before parse: new reads its own options, and parse would refuse --force and
  // --colours because kOptions does not list them.
  if (args[0] == "new") return newScreens(args, err);
  if (args[0] == "--version") {
    out << apps::versionText("bldtool");
    return kExitOk;
  }
  try {
    // Parsed before the command is looked at, so an unknown option is reported ahead of an unknown
    // command.
    const CommandLine cl = parse(args);
    if (args[0] == "show") return show(cl, out);
    if (args[0] == "export") return exportScreen(cl);
    if (args[0] == "import") return importScreen(cl);
    throw Usage("unknown command " + args[0]);
  } catch (const Usage& e) {
    // This handler has to stand before the std::exception one, which would otherwise catch Usage
    // as well and drop the usage text.
    err << "bldtool: " << console::visibleText(e.what()) << "\n" << usageText();
    return kExitUsage;
  } catch (const std::exception& e) {
    // One line, whatever the names in it hold: their control bytes are shown as \xNN.
    err << "bldtool: " << console::visibleText(e.what()) << "\n";
    return kExitFailed;
  }
}

}  // namespace bldtool

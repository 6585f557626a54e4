/*
 * Runs the designer on a headless platform fed from a key script, then reports the final screen as
 * text. runPlayCommand reads the arguments and the whole script, and playScript prints what play
 * brings back. Inside play, scheduleFrom queues keys up to a wait and leaves a call on the
 * platform that queues the rest, so the script advances as the designer asks for keys. Failures
 * below runPlayCommand travel as exceptions, which it turns into one message line and an exit
 * status.
 */
#include "platform/script/play_runner.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include "console/basic_error.h"
#include "console/key_source.h"
#include "console/program_end.h"
#include "console/screen_image_file.h"
#include "console/text_console.h"
#include "console/visible_text.h"
#include "designer/designer.h"
#include "platform/charset/cp437.h"
#include "platform/files/posix_file_store.h"
#include "platform/headless/headless_platform.h"

namespace platform::script {
namespace {

using console::Micros;

// Hands the script to the platform up to its next wait. A wait is a call that runs once the
// designer waits for a key with every key before it taken: the next key then arrives that much
// later on the virtual clock, and the keys after it once the designer waits again.
void scheduleFrom(HeadlessPlatform& platform, const std::vector<ScriptStep>& steps,
                  std::size_t from) {
  for (std::size_t i = from; i < steps.size(); ++i) {
    if (steps[i].kind == ScriptStep::Kind::Key) {
      platform.key(steps[i].key);
      continue;
    }
    // Waits in a row add up: 500ms then 2s gives 2,500,000 microseconds. The loop leaves i on the
    // next key, or at steps.size().
    Micros wait = 0;
    while (i < steps.size() && steps[i].kind == ScriptStep::Kind::Wait) wait += steps[i++].wait;
    // The call runs after this function has returned, so wait and i are copied, while platform and
    // steps are held by reference and must outlive the run.
    platform.call([&platform, &steps, wait, i] {
      // A wait that ends the script has no key to delay, so nothing is queued for it.
      if (i >= steps.size()) return;
      // now() is read when the call runs, so the delay counts from the moment the designer began
      // waiting, not from when the script was handed over.
      platform.key(steps[i].key, HeadlessPlatform::When::AtTime, platform.now() + wait);
      scheduleFrom(platform, steps, i + 1);
    });
    return;
  }
}

void dumpPages(std::span<const std::uint8_t> memory, const std::string& dir) {
  std::error_code error;
  std::filesystem::create_directories(dir, error);
  if (error) throw std::runtime_error("cannot make the folder " + dir + ": " + error.message());
  PosixFileStore store(dir);
  for (int page = 0; page < 4; ++page) {
    const std::string name = "PAGE" + std::to_string(page) + ".BLD";
    try {
      // Pages are written one by one, so a failure on page 2 leaves pages 0 and 1 already
      // replaced.
      store.replaceFile(
          name, console::encodeImage(memory, page * console::kPageStride, console::kImageBytes));
    } catch (const console::BasicError& e) {
      throw std::runtime_error("cannot write " + dir + "/" + name + ": " + e.what() +
                               (e.reason().empty() ? "" : " (" + e.reason() + ")"));
    }
  }
}

// The dump's page that would go over the script file itself, if one would.
std::optional<std::string> pageOverScript(const std::string& script,
                                          const std::optional<std::string>& dumpDir) {
  // With "-" the script comes from standard input, so there is no file name to compare.
  if (!dumpDir || script == "-") return std::nullopt;
  for (int page = 0; page < 4; ++page) {
    // These names must match the ones dumpPages writes, or the check would look at the wrong
    // files.
    const std::string name = *dumpDir + "/PAGE" + std::to_string(page) + ".BLD";
    if (PosixFileStore(".").sameFile(script, name)) return name;
  }
  return std::nullopt;
}

std::string readAll(std::istream& in) {
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

std::string frameText(const console::StoredFrame& frame) {
  std::string out;
  for (int row = 0; row < console::kRows; ++row) {
    std::string line;
    // A cell is two entries, the character at the even index and its attribute right after it.
    for (int col = 0; col < console::kCols; ++col)
      line +=
          cp437GlyphUtf8(frame.cells[static_cast<std::size_t>(2 * (row * console::kCols + col))]);
    // On a blank row find_last_not_of gives npos, and adding 1 wraps to 0, so the whole line is
    // erased.
    line.erase(line.find_last_not_of(' ') + 1);
    out += line + "\n";
  }
  out += "\n";
  for (int row = 0; row < console::kRows; ++row) {
    std::string runs;
    for (int col = 0; col < console::kCols;) {
      const auto attrAt = [&](int c) {
        return frame.cells[static_cast<std::size_t>(2 * (row * console::kCols + c) + 1)];
      };
      // Attributes 7 7 7 112 come out as "7x3 112x1". The inner loop takes at least one column,
      // since the first is compared with itself, so the outer loop ends.
      const int attr = attrAt(col);
      int n = 0;
      while (col < console::kCols && attrAt(col) == attr) ++col, ++n;
      runs += (runs.empty() ? "" : " ") + std::to_string(attr) + "x" + std::to_string(n);
    }
    out += runs + "\n";
  }
  out += frame.cursorShown ? "cursor " + std::to_string(frame.cursorRow) + "," +
                                 std::to_string(frame.cursorCol) + "\n"
                           : std::string("cursor hidden\n");
  out += "border " + std::to_string(frame.borderColour) + "\n";
  return out;
}

std::string toneLine(double frequencyHz, Micros duration) {
  char buf[64];
  // 440 Hz for 250,000 microseconds gives "tone 440 Hz 250 ms"; %g keeps six significant digits.
  std::snprintf(buf, sizeof buf, "tone %g Hz %g ms", frequencyHz,
                static_cast<double>(duration) / 1000.0);
  return buf;
}

PlayOutcome play(const std::vector<ScriptStep>& steps, const std::string& directory,
                 const PreparePlatform& prepare) {
  // Each object here is built on the ones before it, so this order also makes the platform the
  // last to be destroyed.
  HeadlessPlatform platform(directory);
  // The caller's setup comes before the console exists and before a key is queued.
  if (prepare) prepare(platform);
  console::KeySource keys(platform);
  console::TextConsole con(platform, keys);
  designer::Designer d(con);
  scheduleFrom(platform, steps, 0);
  PlayOutcome outcome;
  try {
    // A plain return leaves the outcome's default status; exceptions other than the two below pass
    // to the caller and no outcome is made.
    designer::runDesigner(d);
  } catch (const ScriptEnded&) {
    outcome.status = kPlayScriptEnded;
  } catch (const console::ProgramEnd& end) {
    outcome.status = end.exitCode;
  }
  outcome.frame = platform.lastFrame();
  outcome.memory = con.textMemory();
  outcome.tones = platform.tones();
  outcome.clock = platform.now();
  return outcome;
}

int playScript(const std::vector<ScriptStep>& steps, const PlayOptions& options, std::ostream& out,
               std::ostream& err) {
  const PlayOutcome outcome = play(steps, options.directory, options.prepare);
  out << frameText(outcome.frame);
  // Flushed before the tones go to err, so that the screen comes first when both streams share a
  // destination.
  out.flush();
  if (options.tones)
    for (const RecordedTone& tone : outcome.tones)
      err << toneLine(tone.frequencyHz, tone.duration) << "\n";
  // Done last: if the dump throws, the screen and tones have already been printed.
  if (options.dumpDir) dumpPages(outcome.memory, *options.dumpDir);
  return outcome.status;
}

int runPlayCommand(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                   std::ostream& err, const PreparePlatform& prepare) {
  std::optional<std::string> script;
  PlayOptions options;
  options.prepare = prepare;
  // Each message one line, whatever the names in it hold: control bytes are shown as \xNN.
  auto say = [&](const std::string& text) {
    err << "vidpad: " << console::visibleText(text) << "\n";
  };
  auto usage = [&](const std::string& why) {
    say(why);
    err << "usage: vidpad --play SCRIPT|- [--dump DIR] [--tones]\n";
    return kPlayUsage;
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--tones") {
      options.tones = true;
    } else if (a == "--play" || a == "--dump") {
      if (i + 1 >= args.size()) return usage(a + " needs a value");
      (a == "--play" ? script : options.dumpDir) = args[++i];
    } else {
      return usage("unknown argument " + a);
    }
  }
  if (!script) return usage("--play needs a script");
  // Checked before the script is read or played, because the dump would come too late to refuse.
  if (const auto page = pageOverScript(*script, options.dumpDir)) {
    say("the page " + *page + " would replace the script " + *script +
        " (the same file): nothing written");
    return kPlayFailed;
  }
  std::string text;
  if (*script == "-") {
    text = readAll(in);
  } else {
    std::ifstream file(*script, std::ios::binary);
    if (!file) {
      say("cannot read the script " + *script + ": " + std::strerror(errno));
      return kPlayFailed;
    }
    text = readAll(file);
  }
  try {
    // The whole script is parsed before play starts, so a mistake on its last line means no screen
    // is printed.
    return playScript(parseKeyScript(text), options, out, err);
  } catch (const ScriptError& e) {
    say(*script + ": " + e.what());
    return kPlayUsage;
  } catch (const console::BasicError& e) {
    say(e.what());
    return kPlayFailed;
  } catch (const std::exception& e) {
    say(e.what());
    return kPlayFailed;
  }
}

}  // namespace platform::script

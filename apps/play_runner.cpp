#include "apps/play_runner.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>

#include "console/basic_error.h"
#include "console/key_source.h"
#include "console/program_end.h"
#include "console/screen_image_file.h"
#include "console/text_console.h"
#include "console/visible_text.h"
#include "designer/designer.h"
#include "platform/charset/cp437.h"
#include "platform/files/folder_paths.h"
#include "platform/files/posix_file_store.h"
#include "platform/files/work_folder.h"
#include "platform/headless/headless_platform.h"

namespace vidpad {
namespace {

using console::KeyEvent;
using console::Micros;
using platform::HeadlessPlatform;
using platform::script::ScriptError;
using platform::script::ScriptReadError;

// Hands the script to the platform a batch at a time: the keys up to the next wait, at most
// kBatchSteps of them, then a call that reads on once the designer has taken them and waits
// again. A wait is such a call too: the key after it then arrives that much later on the
// virtual clock, and the keys after that once the designer waits again. So the platform never
// holds more than a batch, however long the script.
class Feeder {
 public:
  Feeder(HeadlessPlatform& platform, const StepSource& steps) : platform_(platform), steps_(steps) {}

  void feed() {
    for (int n = 0; n < kBatchSteps; ++n) {
      std::optional<ScriptStep> step = read();
      if (!step) return;
      if (step->kind == ScriptStep::Kind::Key) {
        keyAfter(step->key, std::nullopt);
        continue;
      }
      Micros wait = step->wait;
      for (int waits = 1; waits < kBatchSteps; ++waits) {
        step = read();
        if (!step || step->kind != ScriptStep::Kind::Wait) break;
        wait += step->wait;
      }
      if (!step) return;
      if (step->kind == ScriptStep::Kind::Wait) {
        // A long run of waits: their sum is carried to the next call, which runs at once.
        platform_.call([this, wait] {
          carried_ = carried_.value_or(0) + wait;
          feed();
        });
        return;
      }
      const KeyEvent key = step->key;
      platform_.call([this, wait, key] {
        keyAfter(key, wait);
        feed();
      });
      return;
    }
    platform_.call([this] { feed(); });
  }

 private:
  static constexpr int kBatchSteps = 256;

  // The key once the designer waits, or, after waits (this one and any carried), that long after.
  void keyAfter(const KeyEvent& key, std::optional<Micros> wait) {
    if (carried_) wait = wait.value_or(0) + *carried_;
    carried_.reset();
    if (wait)
      platform_.key(key, HeadlessPlatform::When::AtTime, platform_.now() + *wait);
    else
      platform_.key(key);
  }

  // The next step. A mistake the script holds is handed on as a call, so that it ends the run
  // once the designer has taken the keys before it.
  std::optional<ScriptStep> read() {
    try {
      return steps_();
    } catch (const std::exception&) {
      platform_.call([error = std::current_exception()] { std::rethrow_exception(error); });
      return std::nullopt;
    }
  }

  HeadlessPlatform& platform_;
  const StepSource& steps_;
  std::optional<Micros> carried_;  // waits read by an earlier call, for the next key
};

void dumpPages(std::span<const std::uint8_t> memory, const std::string& dir) {
  if (const int error = platform::makeFolders(dir))
    throw std::runtime_error("cannot make the folder " + dir + ": " + std::strerror(error));
  platform::PosixFileStore store(dir);
  for (int page = 0; page < 4; ++page) {
    const std::string name = "PAGE" + std::to_string(page) + ".BLD";
    try {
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
  if (!dumpDir || script == "-") return std::nullopt;
  for (int page = 0; page < 4; ++page) {
    const std::string name = *dumpDir + "/PAGE" + std::to_string(page) + ".BLD";
    if (platform::PosixFileStore(".").sameFile(script, name)) return name;
  }
  return std::nullopt;
}

// Reads a script file or standard input a chunk at a time, as the reader asks.
class ScriptFile {
 public:
  // "-" reads from inFd, as the bytes come; a folder or a file that cannot be opened is refused
  // at once.
  ScriptFile(const std::string& path, int inFd) : fd_(inFd) {
    if (path == "-") return;
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) throw ScriptReadError(std::strerror(errno));
    owned_ = true;
    struct stat st {};
    if (::fstat(fd_, &st) == 0 && S_ISDIR(st.st_mode)) {
      ::close(fd_);
      throw ScriptReadError(std::strerror(EISDIR));
    }
  }
  ~ScriptFile() {
    if (owned_) ::close(fd_);
  }
  ScriptFile(const ScriptFile&) = delete;
  ScriptFile& operator=(const ScriptFile&) = delete;

  std::size_t read(char* buffer, std::size_t size) {
    for (;;) {
      const ssize_t got = ::read(fd_, buffer, size);
      if (got >= 0) return static_cast<std::size_t>(got);
      if (errno != EINTR) throw ScriptReadError(std::strerror(errno));
    }
  }

 private:
  int fd_;
  bool owned_ = false;
};

// One line of text and its newline on err.
void sayLine(std::FILE* err, const std::string& line) {
  std::fputs(line.c_str(), err);
  std::fputc('\n', err);
}

}  // namespace

std::string frameText(const console::StoredFrame& frame) {
  std::string out;
  for (int row = 0; row < console::kRows; ++row) {
    std::string line;
    for (int col = 0; col < console::kCols; ++col)
      line +=
          platform::cp437GlyphUtf8(frame.cells[static_cast<std::size_t>(2 * (row * console::kCols + col))]);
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
  std::snprintf(buf, sizeof buf, "tone %g Hz %g ms", frequencyHz,
                static_cast<double>(duration) / 1000.0);
  return buf;
}

PlayOutcome play(const StepSource& steps, const std::string& directory,
                 const PreparePlatform& prepare, const ToneSink& tones) {
  HeadlessPlatform platform(directory);
  if (prepare) prepare(platform);
  platform.onTone = tones;
  console::KeySource keys(platform);
  console::TextConsole con(platform, keys);
  designer::Designer d(con);
  Feeder feeder(platform, steps);
  feeder.feed();
  PlayOutcome outcome;
  try {
    designer::runDesigner(d);
  } catch (const platform::ScriptEnded&) {
    outcome.status = kPlayScriptEnded;
  } catch (const console::ProgramEnd& end) {
    outcome.status = end.exitCode;
  }
  outcome.frame = platform.lastFrame();
  outcome.memory = con.textMemory();
  outcome.tones = platform.tones();
  outcome.clock = platform.now();
  outcome.keptAtQuit = d.keptAtQuit;
  return outcome;
}

StepSource stepsOf(const std::vector<ScriptStep>& steps) {
  return [&steps, at = std::size_t{0}]() mutable -> std::optional<ScriptStep> {
    if (at >= steps.size()) return std::nullopt;
    return steps[at++];
  };
}

PlayOutcome play(const std::vector<ScriptStep>& steps, const std::string& directory,
                 const PreparePlatform& prepare) {
  return play(stepsOf(steps), directory, prepare);
}

int playScript(const StepSource& steps, const PlayOptions& options, std::FILE* out,
               std::FILE* err) {
  const PlayOutcome outcome =
      play(steps, options.directory, options.prepare, [&](const RecordedTone& tone) {
        if (options.tones) sayLine(err, toneLine(tone.frequencyHz, tone.duration));
      });
  const std::string frame = frameText(outcome.frame);
  errno = 0;
  const bool written = std::fwrite(frame.data(), 1, frame.size(), out) == frame.size();
  const bool sent = std::fflush(out) == 0 && written && std::ferror(out) == 0;
  const int outputError = sent ? 0 : errno;
  for (const std::string& line : designer::recoveryReport(outcome.keptAtQuit))
    sayLine(err, console::visibleText(line));
  if (options.dumpDir) dumpPages(outcome.memory, *options.dumpDir);
  if (sent) return outcome.status;
  sayLine(err, std::string("vidpad: cannot write the frame to standard output") +
                   (outputError ? std::string(": ") + std::strerror(outputError) : std::string()));
  return kPlayFailed;
}

int playScript(const std::vector<ScriptStep>& steps, const PlayOptions& options, std::FILE* out,
               std::FILE* err) {
  return playScript(stepsOf(steps), options, out, err);
}

int runPlayCommand(const std::vector<std::string>& args, int inFd, std::FILE* out, std::FILE* err,
                   const PreparePlatform& prepare) {
  std::optional<std::string> script;
  PlayOptions options;
  options.prepare = prepare;
  // Each message one line, whatever the names in it hold: control bytes are shown as \xNN.
  auto say = [&](const std::string& text) {
    sayLine(err, "vidpad: " + console::visibleText(text));
  };
  auto usage = [&](const std::string& why) {
    say(why);
    std::fputs("usage: vidpad --play SCRIPT|- [--dump DIR] [--tones] [FOLDER]\n", err);
    return kPlayUsage;
  };
  // Options in any order: --play takes the next word as its script unless that is an option,
  // and then the first word that is none; a word after the script is the folder.
  auto isOption = [](const std::string& a) { return a.size() > 1 && a.starts_with("--"); };
  bool play = false;
  std::optional<std::string> folder;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--tones") {
      options.tones = true;
    } else if (a == "--play" || a == "--dump") {
      if (i + 1 >= args.size()) return usage(a + " needs a value");
      if (a == "--dump") {
        options.dumpDir = args[++i];
      } else {
        play = true;
        if (!isOption(args[i + 1])) script = args[++i];
      }
    } else if (isOption(a)) {
      return usage("unknown argument " + a);
    } else if (play && !script) {
      script = a;
    } else if (!folder) {
      folder = a;
    } else {
      return usage("unknown argument " + a);
    }
  }
  if (!script) return usage("--play needs a script");
  if (const auto page = pageOverScript(*script, options.dumpDir)) {
    say("the page " + *page + " would replace the script " + *script +
        " (the same file): nothing written");
    return kPlayFailed;
  }
  try {
    ScriptFile file(*script, inFd);
    // Made once the script is known to be there, so that a script that cannot be read leaves no
    // folder behind.
    if (folder) {
      if (auto why = platform::makeWorkFolder(*folder)) {
        say(*why);
        return kPlayFailed;
      }
      options.directory = *folder;
    }
    platform::script::KeyScriptReader reader(
        [&file](char* buffer, std::size_t size) { return file.read(buffer, size); });
    return playScript([&reader] { return reader.next(); }, options, out, err);
  } catch (const ScriptError& e) {
    // The script's own words in the message have their control bytes shown already.
    sayLine(err, "vidpad: " + console::visibleText(*script) + ": " + e.what());
    return kPlayUsage;
  } catch (const ScriptReadError& e) {
    say("cannot read the script " + *script + ": " + e.what());
    return kPlayFailed;
  } catch (const std::exception& e) {
    say(e.what());
    return kPlayFailed;
  }
}

}  // namespace vidpad

// VIDPAD, working in the current folder or the one named: on the terminal it runs in, or with --window in a window
// of its own that is the PC display, or from a key script with --play. When the terminal goes
// away (a hang-up, SIGTERM, the window closed), the slots that changed are kept in recovery files.
// Built twice: as `vidpad`, which hands a window or sound over, and as `vidpad-sdl` (vidpad_run.h).
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "apps/desktop_folder.h"
#include "apps/play_runner.h"
#include "apps/program_guard.h"
#include "apps/program_version.h"
#include "apps/vidpad_run.h"
#include "console/key_source.h"
#include "console/program_end.h"
#include "console/text_console.h"
#include "console/visible_text.h"
#include "designer/designer.h"
#include "designer/recovery.h"
#include "platform/files/folder_paths.h"
#include "platform/files/posix_file_store.h"
#include "platform/files/work_folder.h"
#include "platform/terminal/terminal_platform.h"

namespace {

constexpr const char* kUsage =
    "usage: vidpad [--window] [--sound] [--no-mouse] [FOLDER]\n"
    "       vidpad --play SCRIPT|- [--dump DIR] [--tones] [FOLDER]\n"
    "       vidpad --help | --version\n"
    "  FOLDER    work there, as if started there (made when missing)\n"
    "  --window  show the PC display in a window of its own (needs a desktop)\n"
    "  --sound   on a terminal, sound tones on the sound device instead of the bell\n"
    "  --no-mouse  leave the mouse to the terminal (or the window) instead of taking it\n"
    "  --play    run the designer from a key script (- for standard input), without a\n"
    "            terminal, and print the last frame\n"
    "  --dump    with --play: write the four text pages into DIR as PAGE0.BLD ... PAGE3.BLD\n"
    "  --tones   with --play: list the tones sounded on standard error\n";

struct Options {
  bool window = false;
  bool sound = false;
  bool mouse = true;
  bool help = false;
  int folderArg = 0;  // the index in argv of the folder to work in, if one is given
  bool version = false;
};

// Nothing for an argument that is not an option of ours, after saying which it is.
std::optional<Options> parseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--window") {
      options.window = true;
    } else if (arg == "--sound") {
      options.sound = true;
    } else if (arg == "--no-mouse") {
      options.mouse = false;
    } else if (arg == "--help" || arg == "-h") {
      options.help = true;
    } else if (!arg.starts_with("-") && options.folderArg == 0) {
      options.folderArg = i;
    } else if (arg == "--version") {
      options.version = true;
    } else {
      std::fprintf(stderr, "vidpad: unknown argument %s\n", console::visibleText(arg).c_str());
      return std::nullopt;
    }
  }
  return options;
}

// The help pages come with the program: where the folder VIDPAD works in has none, they are
// read from beside the program (where the build leaves them), then from the install tree's
// share/vidpad, found from the program's own place so that the tree may be moved.
void supplyHelpPages(console::Platform& platform) {
  auto* store = dynamic_cast<platform::PosixFileStore*>(&platform.files());
  if (!store) return;
  std::vector<std::string> folders;
  int error = 0;
  const std::string self = platform::readLink("/proc/self/exe", error);
  if (!error) {
    const std::string folder = platform::parentPath(self);
    folders.push_back(folder);
    folders.push_back(
        platform::lexicallyNormal(platform::joinPath(folder, VIDPAD_PAGES_FROM_PROGRAM)));
  }
  store->setSuppliedFiles({"SCRNHLP1.BLD", "SCRNHLP2.BLD", "SCRNHLP3.BLD"}, std::move(folders));
}

void reportRecovery(const designer::RecoveryOutcome& recovery) {
  for (const std::string& line : designer::recoveryReport(recovery))
    std::fprintf(stderr, "%s\n", console::visibleText(line).c_str());
}

// Works in the folder argv[at] names, made when missing. The handover to vidpad-sdl gives it
// the same command line: the folder's name becomes its full path, found again from there.
bool enterWorkFolder(char** argv, int at) {
  static std::string fullPath;
  if (auto why = platform::makeWorkFolder(argv[at])) {
    std::fprintf(stderr, "vidpad: %s\n", console::visibleText(*why).c_str());
    return false;
  }
  int error = 0;
  fullPath = platform::absolutePath(argv[at], error);
  if (error || ::chdir(fullPath.c_str()) != 0) {
    const int err = error ? error : errno;
    std::fprintf(stderr, "vidpad: cannot work in %s: %s\n", console::visibleText(argv[at]).c_str(),
                 std::strerror(err));
    return false;
  }
  argv[at] = fullPath.data();
  return true;
}

}  // namespace

namespace vidpad {

Outcome runDesigner(console::Platform& platform) {
  supplyHelpPages(platform);
  console::KeySource keys(platform);
  console::TextConsole con(platform, keys);
  designer::Designer d(con);
  // A library that ends the program with exit() (Xlib, when the display's connection is lost)
  // does not take the work with it.
  const designer::KeepWorkAtExit keepAtExit(d, reportRecovery);
  try {
    designer::runDesigner(d);
  } catch (const console::ProgramEnd& end) {
    return {end.exitCode, 0, d.keptAtQuit};
  } catch (const platform::TerminalClosed& closed) {
    return {1, closed.signal(), designer::writeRecoveryFiles(d)};
  }
}

}  // namespace vidpad

namespace {

vidpad::Outcome runOnTerminal(bool sound, bool mouse, char** argv) {
  const std::unique_ptr<platform::ToneOutput> tones = sound ? vidpad::openSoundDevice(argv) : nullptr;
  platform::TerminalPlatform terminal;
  // A hang-up or SIGTERM arrives as TerminalClosed at the next fetch, so the work can be kept.
  terminal.endInOrderOnHangUp();
  if (mouse) terminal.enableMouse();
  if (tones) terminal.setToneOutput(tones.get());
  return vidpad::runDesigner(terminal);
}

int run(int argc, char** argv) {
  // vidpad --play SCRIPT [--dump DIR] [--tones]: the designer from a key script, headless.
  const std::vector<std::string> args(argv + 1, argv + argc);
  for (const std::string& arg : args)
    if (arg == "--play")
      return vidpad::runPlayCommand(args, STDIN_FILENO, stdout, stderr, supplyHelpPages);
  const std::optional<Options> options = parseOptions(argc, argv);
  if (!options) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  if (options->help) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (options->version) {
    std::fputs(apps::versionText("vidpad").c_str(), stdout);
    return 0;
  }
  if (options->folderArg != 0 && !enterWorkFolder(argv, options->folderArg)) return 1;
  designer::KeepWorkAtExit::registerHook();
  // The terminal is restored when its platform goes out of scope, before any message.
  vidpad::Outcome outcome{1, 0, {}};
  try {
    // Started from a desktop's menu; a folder named on the command line is the one to work in.
    if (options->window && options->folderArg == 0) apps::enterDesktopFolder();
    outcome = options->window ? vidpad::runInWindow(argv, options->mouse)
                              : runOnTerminal(options->sound, options->mouse, argv);
  } catch (const platform::TerminalClosed&) {
    outcome = {1, 0, {}};
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vidpad: %s\n", console::visibleText(e.what()).c_str());
    outcome = {1, 0, {}};
  }
  vidpad::endSdl();
  reportRecovery(outcome.recovery);
  if (outcome.endSignal != 0) {
    // End as the signal would have ended us, now that the work is kept.
    std::signal(outcome.endSignal, SIG_DFL);
    std::raise(outcome.endSignal);
  }
  return outcome.exitCode;
}

}  // namespace

int main(int argc, char** argv) {
  return apps::guardedMain("vidpad", [&] { return run(argc, argv); });
}

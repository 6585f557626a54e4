// PAGEDATA's entry. With no arguments, the converter on the terminal when standard input and
// output both are one, else on the plain platform (keys from standard input, the screen as
// plain lines), so that `echo NAME | pagedata` works in scripts. With arguments, the command
// line form, which asks nothing (see `pagedata --help`). Exit code 0 once the program is
// written; a failure's message goes to standard error for batch use, and on a terminal only
// when it did not reach the screen (which stays in view).
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "apps/program_guard.h"
#include "console/basic_error.h"
#include "console/key_source.h"
#include "console/program_end.h"
#include "console/text_console.h"
#include "console/visible_text.h"
#include "converter/convert_command.h"
#include "converter/pagedata.h"
#include "platform/files/posix_file_store.h"
#include "platform/plain/plain_platform.h"
#include "platform/terminal/terminal_platform.h"

namespace {

constexpr int kFailed = 1;
constexpr int kCannotRun = 2;

std::unique_ptr<console::Platform> choosePlatform() {
  if (::isatty(STDIN_FILENO) && ::isatty(STDOUT_FILENO))
    // The count and STOP stay in view after the program ends, as the converter leaves them.
    return std::make_unique<platform::TerminalPlatform>(STDIN_FILENO, STDOUT_FILENO, "PAGEDATA",
                                                        true);
  return std::make_unique<platform::PlainPlatform>(STDIN_FILENO, STDOUT_FILENO);
}

int runInteractive() {
  std::unique_ptr<console::Platform> platform;
  std::string failure;
  std::string warning;
  int exitCode = kFailed;
  bool shownOnTerminal = false;  // the failure stands on the terminal's last screen
  try {
    platform = choosePlatform();
    console::KeySource keys(*platform);
    console::TextConsole con(*platform, keys);
    exitCode = converter::runPagedata(con, &failure, &warning);
    shownOnTerminal = dynamic_cast<platform::TerminalPlatform*>(platform.get()) != nullptr;
  } catch (const console::ProgramEnd& end) {
    exitCode = end.exitCode;
  } catch (const console::BasicError& error) {
    failure = error.what();
    exitCode = kFailed;
  } catch (const std::exception& error) {
    failure = error.what();
    exitCode = kCannotRun;
  }
  int lostOutput = 0;
  if (auto* plain = dynamic_cast<platform::PlainPlatform*>(platform.get())) {
    plain->finish();
    lostOutput = plain->outputError();
  }
  platform.reset();  // gives the terminal back before anything is written beside it
  if (lostOutput != 0 && exitCode == 0) {
    failure = "standard output: " + std::string(std::strerror(lostOutput));
    exitCode = kFailed;
  }
  // After the terminal is given back, so that on a terminal these show below the last screen.
  // Names in them are as typed: shown with control bytes made visible.
  if (exitCode == 0 && !warning.empty())
    std::fprintf(stderr, "pagedata: warning: %s\n", console::visibleText(warning).c_str());
  if (exitCode != 0 && !failure.empty() && !shownOnTerminal)
    std::fprintf(stderr, "pagedata: %s\n", console::visibleText(failure).c_str());
  return exitCode;
}

bool writeAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    ssize_t put = ::write(fd, text.data() + done, text.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    done += static_cast<std::size_t>(put);
  }
  return true;
}

int runCommand(const std::vector<std::string>& args) {
  try {
    platform::PosixFileStore files(".");
    converter::CommandOutcome outcome = converter::runCommandLine(args, files);
    if (!writeAll(STDOUT_FILENO, outcome.standardOutput)) {
      outcome.standardError +=
          "pagedata: standard output: " + std::string(std::strerror(errno)) + "\n";
      outcome.exitCode = kFailed;
    }
    // Its lines have their names' control bytes made visible already.
    writeAll(STDERR_FILENO, outcome.standardError);
    return outcome.exitCode;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "pagedata: %s\n", console::visibleText(error.what()).c_str());
    return kFailed;  // nothing the command line could have said otherwise
  }
}

}  // namespace

int main(int argc, char** argv) {
  return apps::guardedMain("pagedata", [&] {
    if (argc <= 1) return runInteractive();
    return runCommand(std::vector<std::string>(argv + 1, argv + argc));
  });
}

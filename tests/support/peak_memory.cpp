/*
 * Measures the peak memory of a program run as a child process, in kilobytes. One way runs it to
 * its end under time(1) and reads the figure from a report file; the other feeds it without end
 * through a pipe, reads its peak from /proc after a set time and then kills it. Both start it
 * through execIn, which silences its output.
 */
#include "tests/support/peak_memory.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <csignal>
#include <fstream>
#include <thread>

namespace testing_support {
namespace {

[[noreturn]] void execIn(const std::vector<std::string>& argv, const std::string& dir,
                         int input) {
  std::vector<char*> args;
  // The pointers refer to the caller's strings, and execv needs a null pointer after the last one.
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  const int null = ::open("/dev/null", O_WRONLY);
  // _exit leaves without running the test process's exit handlers in the child. 126 means the
  // setup failed, 127 that the program could not be started.
  if (::chdir(dir.c_str()) != 0 || input < 0 || null < 0) ::_exit(126);
  ::dup2(input, STDIN_FILENO);
  ::dup2(null, STDOUT_FILENO);
  ::dup2(null, STDERR_FILENO);
  ::execv(args[0], args.data());
  ::_exit(127);
}

long vmHwmKb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  // stol skips the blanks before the number and stops at the unit after it.
  for (std::string line; std::getline(status, line);)
    if (line.starts_with("VmHWM:")) return std::stol(line.substr(6));
  return -1;
}

}  // namespace

// A child forked from the test counts the test's own pages in its peak, exec or not, so the
// program is started by time(1), a small process, which reports its child's getrusage.
MeasuredRun runMeasured(const std::vector<std::string>& argv, const std::string& dir,
                        const std::string& inputPath) {
  char report[] = "/tmp/peak-XXXXXX";
  const int reportFd = ::mkstemp(report);
  if (reportFd < 0) return {};
  ::close(reportFd);
  std::vector<std::string> timed{"/usr/bin/time", "-f", "%M", "-o", report};
  timed.insert(timed.end(), argv.begin(), argv.end());
  const pid_t pid = ::fork();
  if (pid == 0) execIn(timed, dir, ::open(inputPath.c_str(), O_RDONLY));
  int raw = 0;
  ::waitpid(pid, &raw, 0);
  MeasuredRun run{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, -1};
  std::ifstream in(report);
  // time can put a message about a failed command before the figure, so only a line that starts
  // with a digit is read.
  for (std::string line; std::getline(in, line);)
    if (!line.empty() && std::isdigit(static_cast<unsigned char>(line[0]))) run.peakKb = std::stol(line);
  ::unlink(report);
  return run;
}

long peakWhileFedEndlessly(const std::vector<std::string>& argv, const std::string& dir,
                           const std::string& line, int milliseconds) {
  int fds[2];
  if (::pipe(fds) != 0) return -1;
  const pid_t writer = ::fork();
  if (writer == 0) {
    ::close(fds[0]);
    // With the signal ignored, write fails once the program is gone, and the writer leaves through
    // _exit.
    std::signal(SIGPIPE, SIG_IGN);
    // Needs a line of at least one character, or the block never reaches its size.
    std::string block;
    while (block.size() < 65536) block += line;
    for (;;)
      if (::write(fds[1], block.data(), block.size()) < 0) ::_exit(0);
  }
  const pid_t program = ::fork();
  if (program == 0) {
    ::close(fds[1]);
    execIn(argv, dir, fds[0]);
  }
  ::close(fds[0]);
  ::close(fds[1]);
  // Both pipe ends are closed here by now. A read end left open would keep the writer blocked on a
  // full pipe, and the last waitpid would not return.
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
  // Read before the kill, since a dead process no longer has this line in its status.
  const long peak = vmHwmKb(program);
  ::kill(program, SIGKILL);
  ::waitpid(program, nullptr, 0);
  ::waitpid(writer, nullptr, 0);
  return peak;
}

}  // namespace testing_support

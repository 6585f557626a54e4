// A temporary file being written, kept where a signal handler can reach its name, so that a
// program ended by a signal during the write leaves no temporary file behind. While one is
// pending, the signals that end a process and are left at their default action get a handler
// that removes it and then dies of the signal; a program with handlers of its own for them (the
// terminal session) calls removePendingTempFile() from those.
#pragma once

#include <string>

namespace platform {

class PendingTempFile {
 public:
  explicit PendingTempFile(const std::string& path);
  ~PendingTempFile();  // no longer removed by a signal (it has been renamed or removed)
  PendingTempFile(const PendingTempFile&) = delete;
  PendingTempFile& operator=(const PendingTempFile&) = delete;
};

// Set while a file is rewritten in place, which the writing thread guards by holding the ending
// signals back: another thread that would end the process (a signal watcher) waits for it to
// clear, so that the file is never left half old, half new.
void setRewritingInPlace(bool on) noexcept;
bool rewritingInPlace() noexcept;

// Removes the pending temporary file, if any. Async-signal-safe.
void removePendingTempFile() noexcept;
// From a signal handler: puts back the signal's default action and raises it again, so that the
// process ends as it would have without the handler. Async-signal-safe.
[[noreturn]] void dieWithDefaultAction(int sig) noexcept;

}  // namespace platform

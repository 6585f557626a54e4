// How each program's entry ends: anything the program did not expect (an exception no routine
// caught) ends it with a message and status 1 instead of an abort, and standard output is
// flushed and checked last, so that output lost to a full disk or a closed pipe is a failure
// with a message, not a success.
#pragma once

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "console/visible_text.h"

namespace apps {

constexpr int kUnexpected = 1;

// Flushes what a program wrote to standard output by other means than stdio (a stream of its
// own) and says whether it all went out.
using FlushOthers = bool (*)();

// The status to end with: status itself once everything written to standard output has gone
// out, else 1 after saying so (a program that failed already, status 1, has said why).
inline int checkedStandardOutput(const char* program, int status,
                                 FlushOthers flushOthers = nullptr) {
  // What stdio still holds goes out first: a write that failed before keeps its bytes there, so
  // the failure comes again with its reason.
  errno = 0;
  const bool flushed = std::fflush(stdout) == 0;
  const int error = errno;
  const bool othersSent = !flushOthers || flushOthers();
  if ((flushed && othersSent && std::ferror(stdout) == 0) || status == kUnexpected) return status;
  std::fprintf(stderr, "%s: cannot write to standard output%s%s\n", program, error ? ": " : "",
               error ? std::strerror(error) : "");
  return kUnexpected;
}

// Runs body, the program, and gives the status to exit with; flushOthers as above.
template <typename Body>
int guardedMain(const char* program, Body&& body, FlushOthers flushOthers = nullptr) {
  int status = kUnexpected;
  try {
    status = body();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", program, console::visibleText(e.what()).c_str());
  } catch (...) {
    std::fprintf(stderr, "%s: stopped by a failure it did not expect\n", program);
  }
  return checkedStandardOutput(program, status, flushOthers);
}

}  // namespace apps

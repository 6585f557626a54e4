// How each program's entry ends: anything the program did not expect (an exception no routine
// caught) ends it with a message and status 1 instead of an abort, and standard output is
// flushed and checked last, so that output lost to a full disk or a closed pipe is a failure
// with a message, not a success.
#pragma once

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>
#include <string>

#include "console/visible_text.h"

namespace apps {

constexpr int kUnexpected = 1;

// The status to end with: status itself once everything written to standard output has gone
// out, else 1 after saying so (a program that failed already, status 1, has said why).
inline int checkedStandardOutput(const char* program, int status) {
  // What stdio still holds goes out first: a write that failed before keeps its bytes there, so
  // the failure comes again with its reason.
  errno = 0;
  const bool flushed = std::fflush(stdout) == 0;
  const int error = errno;
  std::cout.flush();
  if ((flushed && std::cout && std::ferror(stdout) == 0) || status == kUnexpected) return status;
  std::fprintf(stderr, "%s: cannot write to standard output%s%s\n", program, error ? ": " : "",
               error ? std::strerror(error) : "");
  return kUnexpected;
}

// Runs body, the program, and gives the status to exit with.
template <typename Body>
int guardedMain(const char* program, Body&& body) {
  int status = kUnexpected;
  try {
    status = body();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", program, console::visibleText(e.what()).c_str());
  } catch (...) {
    std::fprintf(stderr, "%s: stopped by a failure it did not expect\n", program);
  }
  return checkedStandardOutput(program, status);
}

}  // namespace apps

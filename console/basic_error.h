// The numbered errors that console operations and file operations raise, with their messages.
// A program with its own error handler catches BasicError; one without it ends with the message.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace console {

enum class ErrorCode : int {
  IllegalFunctionCall = 5,
  FileNotFound = 53,
  BadFileMode = 54,
  DiskFull = 61,
  InputPastEnd = 62,
  BadFileName = 64,
  TooManyFiles = 67,
  DiskWriteProtect = 70,
  DiskNotReady = 71,
  DiskMediaError = 72,
  PathFileAccess = 75,
};

// The message that a program without an error handler ends with ("File not found").
std::string_view errorMessage(ErrorCode code);

class BasicError : public std::runtime_error {
 public:
  explicit BasicError(ErrorCode code);
  // With what the system said went wrong ("Is a directory"), for messages that have room for
  // it; the number and its message are the same either way.
  BasicError(ErrorCode code, std::string reason);
  ErrorCode code() const { return code_; }
  int number() const { return static_cast<int>(code_); }
  const std::string& reason() const { return reason_; }

 private:
  ErrorCode code_;
  std::string reason_;
};

// Raises error 5 unless lo <= value <= hi.
inline void requireRange(long long value, long long lo, long long hi) {
  if (value < lo || value > hi) throw BasicError(ErrorCode::IllegalFunctionCall);
}

}  // namespace console

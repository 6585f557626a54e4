/*
 * Looks an error code up in one table of messages and gives the exception that same text as its
 * what(), so a caught error and a direct lookup read alike.
 */
#include "console/basic_error.h"

#include <array>
#include <string>
#include <utility>

namespace console {
namespace {

struct ErrorRow {
  ErrorCode code;
  std::string_view message;
};

// Raise the size with each new row: a size too large leaves a row of code 0 with an empty message.
constexpr std::array<ErrorRow, 11> kErrors{{
    {ErrorCode::IllegalFunctionCall, "Illegal function call"},
    {ErrorCode::FileNotFound, "File not found"},
    {ErrorCode::BadFileMode, "Bad file mode"},
    {ErrorCode::DiskFull, "Disk full"},
    {ErrorCode::InputPastEnd, "Input past end"},
    {ErrorCode::BadFileName, "Bad file name"},
    {ErrorCode::TooManyFiles, "Too many files"},
    {ErrorCode::DiskWriteProtect, "Disk Write Protect"},
    {ErrorCode::DiskNotReady, "Disk not Ready"},
    {ErrorCode::DiskMediaError, "Disk Media Error"},
    {ErrorCode::PathFileAccess, "Path/File access error"},
}};

}  // namespace

std::string_view errorMessage(ErrorCode code) {
  for (const auto& row : kErrors)
    if (row.code == code) return row.message;
  // Reached by a code with no row, such as 6 cast to ErrorCode.
  return "Unprintable error";
}

BasicError::BasicError(ErrorCode code)
    : std::runtime_error(std::string(errorMessage(code))), code_(code) {}

// The reason stays out of what(); only reason() gives it.
BasicError::BasicError(ErrorCode code, std::string reason)
    : std::runtime_error(std::string(errorMessage(code))),
      code_(code),
      reason_(std::move(reason)) {}

}  // namespace console

// What bldtool says when an output file cannot be written: the name, the file error and why, so
// that every command that writes tells the same reasons ("cannot write D.BLD: Bad file name (Is a
// directory)").
#pragma once

#include <string>

#include "console/basic_error.h"

namespace bldtool {

// pcName: the output keeps to the PC's short names, and a name that is none is told the rule.
// The name is as given: the caller shows its control bytes.
std::string cannotWriteMessage(const std::string& path, const console::BasicError& e, bool pcName);

}  // namespace bldtool

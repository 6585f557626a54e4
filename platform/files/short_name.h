// The PC's short file names: up to eight characters, then optionally a dot and up to three.
#pragma once

#include <string>

namespace platform {

// True for a name the PC file system accepts that is not a device name.
bool isValidShortName(const std::string& name);
// Raises error 64 (bad file name) unless the name is valid.
void requireShortName(const std::string& name);

}  // namespace platform

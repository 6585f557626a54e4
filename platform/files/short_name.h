// The PC's short file names: up to eight characters, then optionally a dot and up to three.
#pragma once

#include <string>

namespace platform {

// What keeps the name from being one the PC file system accepts ("more than 8 characters before
// the dot", "the name of a PC device"); empty for a valid name.
std::string shortNameFault(const std::string& name);
// True for a name the PC file system accepts that is not a device name.
bool isValidShortName(const std::string& name);
// Raises error 64 (bad file name), with the fault as its reason, unless the name is valid.
void requireShortName(const std::string& name);

}  // namespace platform

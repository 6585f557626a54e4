// The folder a program is told to work in (`vidpad FOLDER`): made when it is missing, so that a
// new project's folder needs no mkdir first.
#pragma once

#include <optional>
#include <string>

namespace platform {

// Makes the folder (and the folders above it) where it is missing. Gives why it cannot be used
// ("cannot make the folder x: Permission denied"), or nothing when it is there now.
std::optional<std::string> makeWorkFolder(const std::string& path);

}  // namespace platform

// What `--version` prints for each program: the project's version, and the commit of the
// checkout the programs were built from when they were built from one.
#pragma once

#include <string>
#include <string_view>

namespace apps {

// "vidpad 1.0.0 (commit 0123456789ab)\n", or "vidpad 1.0.0\n" for a build from plain sources.
std::string versionText(std::string_view program);

}  // namespace apps

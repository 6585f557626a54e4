// The version lines. The commit comes from a source the build generates (program_commit.cpp),
// so that a new commit recompiles that one small file and relinks the programs, nothing more.
#include "apps/program_version.h"

namespace apps {

extern const char* const kProgramCommit;

std::string versionText(std::string_view program) {
  std::string text = std::string(program) + " " + VIDPAD_VERSION;
  if (*kProgramCommit != '\0') text += std::string(" (commit ") + kProgramCommit + ")";
  return text + "\n";
}

}  // namespace apps

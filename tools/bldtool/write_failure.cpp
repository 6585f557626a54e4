/*
 * Builds one line of text from the path, the error's message and, in brackets, the reasons.
 */
#include "tools/bldtool/write_failure.h"

#include "platform/files/short_name.h"

namespace bldtool {

std::string cannotWriteMessage(const std::string& path, const console::BasicError& e, bool pcName) {
  std::string message =
      "cannot write " + path + ": " + std::string(console::errorMessage(e.code()));
  std::string reason = e.reason();
  // Only the part after the last slash is held to the name rule: out/D.BLD is tested as D.BLD.
  const auto slash = path.rfind('/');
  if (pcName &&
      !platform::isValidShortName(slash == std::string::npos ? path : path.substr(slash + 1)))
    reason += "; a PC file name: up to 8 characters, then a dot and up to 3";
  if (!reason.empty()) message += " (" + reason + ")";
  return message;
}

}  // namespace bldtool

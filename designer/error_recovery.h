// The error handler's texts, apart from the handler itself (declared in designer.h).
#pragma once

#include <string>
#include <string_view>

#include "console/basic_error.h"

namespace designer {

// The message for a failure, from column 1 of row 25: tag is the current slot's slotLetter at
// the failure, so that fileNameForTag(tag) names the file that was being loaded.
std::string errorMessageFor(console::ErrorCode error, std::string_view tag);

}  // namespace designer

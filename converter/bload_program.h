// The shortest form: the screen image file itself is loaded into the text memory by the
// interpreter's memory-image load (BLOAD), so the program is only its fixed lines and needs the
// file beside it when it runs.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "console/basic_error.h"
#include "converter/program_options.h"

namespace converter {

// Why the interpreter could not load the file as the screen, if it could not: error 54 (bad
// file mode) without the kind byte 253 and a length of 3840, error 62 (input past end) when the
// image is cut short. The other forms take any file; this one hands the file itself to the
// interpreter, which reads its header.
std::optional<console::ErrorCode> bloadRefusal(std::span<const std::uint8_t> file);

// fileName is the name the program loads, as it stands in its BLOAD statement.
std::string bloadProgram(const std::string& fileName, const ProgramOptions& options);

}  // namespace converter

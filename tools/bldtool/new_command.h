// bldtool new NAME.BLD... [--colours FG,BG] [--force]: blank screen image files, to start a
// folder of screens with (VIDPAD loads its four slot files and the notes pad at once).
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace bldtool {

// args are the words after the program's name, "new" first. An existing file (in any case) is
// refused, and then none is written, unless --force is given.
int newScreens(const std::vector<std::string>& args, std::ostream& err);

}  // namespace bldtool

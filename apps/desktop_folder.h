// Where VIDPAD works when a desktop's menu starts it. The menu runs `vidpad --window` in the
// user's home folder (some launchers in the root folder), where screen files do not belong: so
// a window started there works in a folder of its own under the user's data folder,
// $XDG_DATA_HOME/vidpad or else ~/.local/share/vidpad, made on first use with four blank slots
// and a blank notes pad, so that start-up goes straight to editing.
#pragma once

#include <optional>
#include <string>

namespace apps {

// The folder to work in instead of current: only when current is the home folder itself or the
// root folder. xdgDataHome is the variable's value, if set; one that is not an absolute path is
// passed over, as the XDG base directory rules say.
std::optional<std::string> desktopFolder(const std::string& current, const std::string& home,
                                         const char* xdgDataHome);

// Makes the folder and, when it is new, its blank slot files SCRNA.BLD ... SCRND.BLD and the
// notes pad SCRNOTES.BLD, as VIDPAD saves blank screens (blanks in white on black). Throws
// std::runtime_error naming the folder or the file when that fails.
void prepareDesktopFolder(const std::string& folder);

// For `vidpad --window`: goes into the desktop folder, made if need be, when the current folder
// is the home folder ($HOME, else the password database's) or the root folder.
void enterDesktopFolder();

}  // namespace apps

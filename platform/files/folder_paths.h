// Folders and paths by the system's own calls, as plain strings: what the terminal program
// needs of them (making a folder, a path's parent, its own place), without the library's
// filesystem support and the locale code it brings along.
#pragma once

#include <string>

namespace platform {

// Makes the folder and the folders above it where they are missing. Gives 0 when it is a folder
// now, else the errno of the step that failed (ENOTDIR where a file stands in the way). made, when
// given, tells whether the folder itself was made.
int makeFolders(const std::string& path, bool* made = nullptr);

// The path without its last name and the slashes before it: "a/b/" and "a/b/c" give "a/b", "a"
// gives "", "/a" and "/" give "/".
std::string parentPath(const std::string& path);

// The path with "." and "name/.." taken out and runs of slashes made one; a trailing slash (or a
// last "." or "..") stays as a trailing slash. "" gives "", a path that comes to nothing ".".
std::string lexicallyNormal(const std::string& path);

// a and b joined by one slash; b when a is empty.
std::string joinPath(const std::string& a, const std::string& b);

// The current folder's path. Sets error (an errno) when it cannot be named.
std::string currentFolder(int& error);

// The path from the current folder's when it is relative. Sets error (an errno) when the
// current folder cannot be named.
std::string absolutePath(const std::string& path, int& error);

// Where the symbolic link leads. Sets error (an errno) when it cannot be read.
std::string readLink(const std::string& path, int& error);

}  // namespace platform

// The hidden temporary files a save writes beside its target (".NAME.xxxxxx.tmp"), and how a
// later save tells one whose writer is gone: the writer holds a lock on its file from the
// moment it exists until it has been renamed over the target, so a file whose lock can be
// taken has no writer left (killed in the middle, say) and is removed.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The temporary file's name for a target, with a random six-digit hexadecimal tag.
std::string tempFileFor(const std::string& target, unsigned tag);

// Whether a folder entry's name is one of those temporary files.
bool isTempFileName(std::string_view name);

// Takes the writer's lock on a temporary file just made. False when a sweep removed the file
// between its creation and the lock: the caller makes another.
bool holdAsWriter(int fd);

// Removes the temporary files in the folder whose writer is gone. Files another process is
// writing, and any file on a file system that takes no locks, are left alone.
void removeAbandonedTempFiles(const std::string& folder);

}  // namespace platform

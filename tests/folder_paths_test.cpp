// Paths taken apart and folders made by the system's own calls.
#include "platform/files/folder_paths.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/temp_dir.h"

using testing_support::TempDir;

TEST(FolderPaths, ParentsAndNormalForms) {
  // A trailing slash goes alone, a run of slashes counts as one, the root is its own parent, and a
  // bare name gives an empty text, not ".".
  const std::vector<std::pair<std::string, std::string>> parents{
      {"a/b/c", "a/b"}, {"a/b/", "a/b"}, {"a//b", "a"}, {"a", ""},
      {"/a", "/"},      {"/", "/"},      {"", ""},      {"/usr/bin/vidpad", "/usr/bin"},
  };
  for (const auto& [path, parent] : parents) EXPECT_EQ(platform::parentPath(path), parent) << path;
  // Worked out on the text alone, so none of these folders has to exist. A ".." drops the name
  // before it, stays at the front of a relative path and vanishes at the root.
  const std::vector<std::pair<std::string, std::string>> normal{
      {"/opt/vidpad/bin/../share/vidpad", "/opt/vidpad/share/vidpad"},
      {"/usr/bin/../lib/vidpad/vidpad-sdl", "/usr/lib/vidpad/vidpad-sdl"},
      {"a/./b//c", "a/b/c"},
      {"a/b/..", "a/"},
      {"a/..", "."},
      {"../a/../../b", "../../b"},
      {"/../a", "/a"},
      {"/..", "/"},
      {"a/b/", "a/b/"},
      {"", ""},
  };
  for (const auto& [path, form] : normal) EXPECT_EQ(platform::lexicallyNormal(path), form) << path;
}

TEST(FolderPaths, MakeFoldersMakesEachMissingOneAndNamesWhatStopsIt) {
  TempDir dir;
  bool made = false;
  EXPECT_EQ(platform::makeFolders(dir.file("a/b/c/"), &made), 0);
  EXPECT_TRUE(made);
  EXPECT_TRUE(dir.exists("a/b/c"));
  EXPECT_EQ(platform::makeFolders(dir.file("a/b"), &made), 0);
  // The flag was true from the call before, so this also shows that it is written when nothing is
  // made.
  EXPECT_FALSE(made) << "there already";
  dir.write("file", {'x'});
  EXPECT_EQ(platform::makeFolders(dir.file("file"), &made), ENOTDIR);
  EXPECT_EQ(platform::makeFolders(dir.file("file/sub/deeper"), &made), ENOTDIR);
  EXPECT_FALSE(made);
  ASSERT_EQ(::symlink(dir.file("nowhere").c_str(), dir.file("dangling").c_str()), 0);
  // The link's name is taken, yet it leads to no folder, so the error of the failed creation is
  // what comes back.
  EXPECT_EQ(platform::makeFolders(dir.file("dangling")), EEXIST);
  EXPECT_EQ(platform::makeFolders(""), EINVAL);
  // 5000 bytes exceed Linux's limits for one name and for a whole path.
  EXPECT_EQ(platform::makeFolders(std::string(5000, 'a')), ENAMETOOLONG);
}

// The screen image files in tests/data/pagedata, as paths, bytes and the screens they hold.
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tools/bldtool/screen_page.h"

namespace testing_support {

inline std::string pagedataFile(const std::string& name) {
  return std::string(TEST_DATA_DIR) + "/pagedata/" + name;
}

inline std::vector<std::uint8_t> readFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The bytes of one of them; a file that cannot be read fails the test.
inline std::vector<std::uint8_t> pagedataBytes(const std::string& name) {
  std::ifstream in(pagedataFile(name), std::ios::binary);
  EXPECT_TRUE(in) << name;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline bldtool::ScreenPage fixturePage(const std::string& name) {
  return bldtool::pageFromImageFile(readFileBytes(pagedataFile(name)));
}

}  // namespace testing_support

// The PC font the window and bldtool draw with, for the tests that need it installed.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/font/psf_font.h"

namespace testing_support {

inline bool havePcFont() { return std::filesystem::exists(platform::font::kDefaultFontPath); }

}  // namespace testing_support

#define SKIP_WITHOUT_PC_FONT()                                                \
  do {                                                                        \
    if (!::testing_support::havePcFont())                                     \
      GTEST_SKIP() << "the PC font " << platform::font::kDefaultFontPath      \
                   << " is missing: install the Debian package console-data"; \
  } while (false)

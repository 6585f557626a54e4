// VIDPAD run headless from a key script over a fresh folder.
#pragma once

#include <optional>

#include "designer/designer.h"
#include "tests/support/console_fixture.h"

namespace testing_support {

struct DesignerRig : ConsoleRig {
  designer::Designer d{con};
  std::optional<int> exitCode;  // set when the program ended

  // Runs the designer until it ends or the script runs out of keys.
  void run();
  // The title key, then keys as scripted.
  DesignerRig& startEditing() {
    platform.type(" ");
    return *this;
  }
};

}  // namespace testing_support

// VIDPAD run headless from a key script over a fresh folder.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "designer/designer.h"
#include "tests/support/console_fixture.h"

namespace testing_support {

struct DesignerRig : ConsoleRig {
  designer::Designer d{con};
  designer::StepWatch watch;    // given to the designer's run
  std::optional<int> exitCode;  // set when the program ended

  // Runs the designer until it ends or the script runs out of keys.
  void run();
  // The title key, then keys as scripted. Every slot file the folder lacks is written first,
  // holding what start-up's cleared page holds, so editing starts at once on the same pages as
  // without any file, and no error prompt stops it.
  DesignerRig& startEditing();
  // The title key alone: a missing slot file stops start-up at its error prompt.
  DesignerRig& pressTitleKey() {
    platform.type(" ");
    return *this;
  }
  // Keys written as in a key script (`F3 F3 "z" F10`, `Alt+D`, `S-Tab`), each arriving when the
  // designer waits for one; `wait 500ms` pauses as HeadlessPlatform::pause does. A script that
  // cannot be read fails the test.
  DesignerRig& script(std::string_view text);
  // The help pages the build makes, in the folder as a user's would have them.
  DesignerRig& withHelpPages();
};

// Row 25 while editing slot A, and while editing the notes pad.
inline const std::string kStatusA =
    "CURRENT SCREEN=A      F1=SCREEN  F2=COLOR  F3=FILE  F4=ALIGN  F5=HELP  F10=QUIT";
inline const std::string kStatusNotes =
    "CURRENT SCREEN=NOTES  F1=SCREEN  F2=COLOR  F3=FILE  F4=ALIGN  F5=HELP  F10=QUIT";

// A slot's file as saving its page right after start-up writes it: blanks in white on black.
std::vector<std::uint8_t> clearedSlotFile(int slot);
// A screen file whose rows 1 and 24 begin with the given texts, all in one attribute, the rest
// blanks: tests tell pages apart by those two rows.
std::vector<std::uint8_t> markedScreenFile(std::string_view top, std::string_view bottom,
                                           int attr = 0x1F);

}  // namespace testing_support

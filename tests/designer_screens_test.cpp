// Whole screens of the designer as text, held against golden files in tests/golden/: the frame
// as `vidpad --play` prints it (25 rows, the attribute runs, the cursor, the border). When a
// change to a screen is meant, `cmake --build build --target golden_screens` writes them anew
// (VIDPAD_UPDATE_GOLDEN=1 on the test does the same); review the diff before committing it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "apps/play_runner.h"
#include "tests/support/designer_fixture.h"

using testing_support::DesignerRig;

namespace {

struct ScreenCase {
  const char* name;  // the golden file, tests/golden/NAME.txt
  enum class Start { Title, Prompt, Editing } start;
  const char* keys;  // then, as a key script
};

void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.name; }

using Start = ScreenCase::Start;

const ScreenCase kScreens[] = {
    {"title", Start::Title, ""},
    {"error_prompt", Start::Prompt, ""},  // slot A's file is missing
    {"editing", Start::Editing, ""},
    {"screen_bar", Start::Editing, "F1"},
    {"border_bar", Start::Editing, "F1 F4"},
    {"colour_kind_bar", Start::Editing, "F2"},
    {"character_colour_bar", Start::Editing, "F2 F1"},
    {"background_colour_bar", Start::Editing, "F2 F5"},
    {"file_bar", Start::Editing, "F3"},
    {"file_bar_notes_elsewhere", Start::Editing, "F3 F3 F1 F2 F3"},
    {"align_bar", Start::Editing, "F4"},
    {"help_page_1", Start::Editing, "F5"},
    {"help_page_2", Start::Editing, "F5 F1"},
    {"help_page_3", Start::Editing, "F5 F1 F1"},
    {"glyph_picker", Start::Editing, "\"BOX\" Alt+G Down Right"},
    {"glyph_picker_left", Start::Editing, "Ctrl+PgUp Alt+G 2 0 1"},
    {"cell_inspector", Start::Editing, "\"BOX\" Left Alt+Q"},
};

std::string goldenPath(const char* name) {
  return std::string(TEST_DATA_DIR) + "/../golden/" + name + ".txt";
}

std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class DesignerScreens : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(DesignerScreens, MatchTheGoldenFile) {
  const ScreenCase& c = GetParam();
  DesignerRig rig;
  rig.withHelpPages();
  rig.dir.write("SCRNOTES.BLD", testing_support::markedScreenFile("NOTES", "END OF NOTES"));
  if (c.start == Start::Prompt) rig.pressTitleKey();
  if (c.start == Start::Editing) rig.startEditing();
  rig.script(c.keys);
  rig.run();
  ASSERT_FALSE(rig.exitCode) << "the designer ended";
  const std::string screen = vidpad::frameText(rig.platform.lastFrame());
  const std::string path = goldenPath(c.name);
  if (const char* update = std::getenv("VIDPAD_UPDATE_GOLDEN"); update && *update) {
    std::ofstream(path, std::ios::binary) << screen;
    return;
  }
  const std::string golden = readText(path);
  ASSERT_FALSE(golden.empty()) << path << " is missing: build the golden_screens target";
  EXPECT_EQ(screen, golden) << "the screen differs from " << path;
}

std::string screenName(const ::testing::TestParamInfo<ScreenCase>& param) {
  return param.param.name;
}

INSTANTIATE_TEST_SUITE_P(Designer, DesignerScreens, ::testing::ValuesIn(kScreens), screenName);

}  // namespace

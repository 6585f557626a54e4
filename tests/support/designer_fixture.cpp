/*
 * Feeds scripted keys to the designer and builds screen files for it to load. The setup calls
 * return the rig so that they chain, and they come before run, which uses up the keys and ends
 * with the script or the program. The file builders fill a page in a text memory array and encode
 * it.
 */
#include "tests/support/designer_fixture.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>

#include "console/colours.h"
#include "console/program_end.h"
#include "console/screen_image_file.h"
#include "designer/files.h"
#include "platform/script/key_script.h"

namespace testing_support {

void DesignerRig::run() {
  // Running out of keys is a normal end and leaves exitCode empty, which tells it apart from the
  // program ending by itself. Other exceptions pass through.
  try {
    designer::runDesigner(d, watch);
  } catch (const platform::ScriptEnded&) {
  } catch (const console::ProgramEnd& end) {
    exitCode = end.exitCode;
  }
}

DesignerRig& DesignerRig::startEditing() {
  for (int slot = 0; slot < designer::kSlotCount; ++slot) {
    const std::string name(designer::slotFile(slot).name);
    // Files already present are kept, so a test can write its own slot file before calling this.
    if (platform.fileStore().resolveForRead(name).empty()) dir.write(name, clearedSlotFile(slot));
  }
  return pressTitleKey();
}

DesignerRig& DesignerRig::script(std::string_view text) {
  try {
    for (const platform::script::ScriptStep& step : platform::script::parseKeyScript(text)) {
      if (step.kind == platform::script::ScriptStep::Kind::Key) {
        platform.key(step.key);
      } else {
        platform.pause(step.wait);
      }
    }
  } catch (const platform::script::ScriptError& e) {
    // Records the failure without throwing, so the rest of the chain still runs.
    ADD_FAILURE() << "key script \"" << text << "\": " << e.what();
  }
  return *this;
}

DesignerRig& DesignerRig::withHelpPages() {
  const std::filesystem::path screens = std::filesystem::path(TEST_DATA_DIR) / "../../screens";
  // copy_file throws if the source is missing or the target already exists, so this can be called
  // once per folder.
  for (const designer::DesignerFile& help : designer::kHelpFiles)
    std::filesystem::copy_file(screens / help.name, std::filesystem::path(dir.path()) / help.name);
  return *this;
}

std::vector<std::uint8_t> clearedSlotFile(int slot) {
  std::array<std::uint8_t, console::kTextMemoryBytes> memory{};
  // The blanks go where this slot's page lies in text memory, and the same offset is passed to the
  // encoder.
  const int offset = slot * console::kPageStride;
  const int whiteOnBlack =
      console::attributeFor(console::colour::BrightWhite, console::colour::Black);
  for (int i = 0; i < console::kImageBytes; i += 2) {
    memory[static_cast<std::size_t>(offset + i)] = ' ';
    memory[static_cast<std::size_t>(offset + i + 1)] = static_cast<std::uint8_t>(whiteOnBlack);
  }
  return console::encodeImage(memory, offset, console::kImageBytes);
}

std::vector<std::uint8_t> markedScreenFile(std::string_view top, std::string_view bottom,
                                           int attr) {
  std::array<std::uint8_t, console::kTextMemoryBytes> memory{};
  for (int i = 0; i < console::kImageBytes; i += 2) {
    memory[static_cast<std::size_t>(i)] = ' ';
    memory[static_cast<std::size_t>(i + 1)] = static_cast<std::uint8_t>(attr);
  }
  // Only the even bytes are replaced, so the attribute set above stays under the text.
  for (std::size_t i = 0; i < top.size(); ++i) memory[2 * i] = static_cast<std::uint8_t>(top[i]);
  const auto lastRow = static_cast<std::size_t>(console::cellOffset(24, 1));
  for (std::size_t i = 0; i < bottom.size(); ++i)
    memory[lastRow + 2 * i] = static_cast<std::uint8_t>(bottom[i]);
  return console::encodeImage(memory, 0, console::kImageBytes);
}

}  // namespace testing_support

/*
 * Moves screens between outside files, the page's store and RGBA pictures. An import turns the
 * source into a screen image first and writes the target last, so a source that is refused leaves
 * the target as it was. Taking back kept work is the same import with the recovery file as its
 * source. The functions that replace one file report by text, where an empty string means success,
 * while a picture that cannot be made is an empty optional.
 */
#include "platform/web/web_transfers.h"

#include <algorithm>
#include <array>

#include "console/basic_error.h"
#include "platform/window/text_area.h"
#include "tools/bldtool/ans_format.h"
#include "tools/bldtool/bin_format.h"
#include "tools/bldtool/screen_page.h"
#include "tools/bldtool/text_format.h"

namespace platform::web {
namespace {

// Upper case, because names are compared after upperName. The four slots must stay ahead of the
// notes pad: startFolder fills the first four by index.
constexpr std::array<const char*, 5> kTargets{"SCRNA.BLD", "SCRNB.BLD", "SCRNC.BLD",
                                              "SCRND.BLD", "SCRNOTES.BLD"};

// Only the last dot counts: "my.screen.ans" gives "ANS". A name without a dot gives "", which
// importScreen matches to no format.
std::string extensionOf(const std::string& name) {
  const auto dot = name.rfind('.');
  return dot == std::string::npos ? "" : upperName(name.substr(dot + 1));
}

}  // namespace

bool isUploadTarget(const std::string& name) {
  return std::find(kTargets.begin(), kTargets.end(), upperName(name)) != kTargets.end();
}

std::string importScreen(MemoryFileStore& store, const std::string& target,
                         const std::string& sourceName, const std::vector<std::uint8_t>& bytes) {
  if (!isUploadTarget(target)) return "not a slot file: " + target;
  const std::string ext = extensionOf(sourceName);
  try {
    std::vector<std::uint8_t> image;
    if (ext == "BLD" || ext == "SAV") {
      bldtool::pageFromImageFile(bytes);  // refuses what is not a screen image
      // The parsed page is dropped: the bytes are stored unchanged, not encoded anew.
      image = bytes;
    } else if (ext == "ANS") {
      image = bldtool::imageFileFromPage(bldtool::readAns(bytes));
    } else if (ext == "BIN") {
      image = bldtool::imageFileFromPage(bldtool::readBin(bytes));
    } else if (ext == "TXT") {
      image = bldtool::imageFileFromPage(bldtool::readText(bytes));
    } else {
      return sourceName + ": not a screen (.BLD, .ANS, .BIN or .TXT)";
    }
    store.replaceFile(upperName(target), image);
  } catch (const console::BasicError& e) {
    return sourceName + ": " + std::string(console::errorMessage(e.code()));
  } catch (const std::exception& e) {
    return sourceName + ": " + e.what();
  }
  return "";
}

std::optional<std::string> screenPicture(const MemoryFileStore& store, const std::string& name,
                                         const font::PcGlyphs& glyphs) {
  const std::vector<std::uint8_t>* file = store.find(name);
  if (file == nullptr) return std::nullopt;
  bldtool::ScreenPage page;
  try {
    page = bldtool::pageFromImageFile(*file);
  } catch (const console::BasicError&) {
    return std::nullopt;
  }
  std::array<std::uint8_t, console::kPageBytes> cells{};
  std::copy(page.begin(), page.end(), cells.begin());
  const console::Frame frame{std::span<const std::uint8_t, console::kPageBytes>(cells), 1, 1,
                             false, console::CursorShape::Underline, 0};
  std::vector<std::uint32_t> area(kTextAreaPixels);
  paintTextArea(frame, glyphs, {true, true}, area, kTextAreaWidth, kTextAreaHeight);
  std::string rgba;
  rgba.reserve(static_cast<std::size_t>(kPictureWidth) * kPictureHeight * 4);
  // Shifts fix the byte order whatever the machine's own, and alpha is written as opaque:
  // 0x00AA5500 becomes AA 55 00 FF.
  for (std::size_t i = 0; i < static_cast<std::size_t>(kPictureWidth) * kPictureHeight; ++i) {
    const std::uint32_t p = area[i];
    rgba += static_cast<char>(p >> 16);
    rgba += static_cast<char>(p >> 8);
    rgba += static_cast<char>(p);
    rgba += static_cast<char>(255);
  }
  return rgba;
}

std::string recoveryFileOf(const std::string& slotFile) {
  const std::string upper = upperName(slotFile);
  const auto dot = upper.rfind('.');
  return (dot == std::string::npos ? upper : upper.substr(0, dot)) + ".SAV";
}

std::string takeBackKeptWork(MemoryFileStore& store, const std::string& slotFile) {
  if (!isUploadTarget(slotFile)) return "not a slot file: " + slotFile;
  const std::string kept = recoveryFileOf(slotFile);
  const std::vector<std::uint8_t>* bytes = store.find(kept);
  if (bytes == nullptr) return "no work was kept for " + upperName(slotFile);
  // A copy, since importScreen changes the store that owns these bytes.
  const std::vector<std::uint8_t> image = *bytes;
  const std::string why = importScreen(store, slotFile, kept, image);
  // The recovery file goes only after a successful import; a failed one keeps it for another try.
  if (why.empty()) store.remove(kept);
  return why;
}

void startFolder(MemoryFileStore& store) {
  // One file of whatever name is enough to leave the folder alone.
  if (!store.names().empty()) return;
  const std::vector<std::uint8_t> blank = bldtool::imageFileFromPage(bldtool::blankPage());
  for (std::size_t slot = 0; slot < 4; ++slot) store.replaceFile(kTargets[slot], blank);
}

}  // namespace platform::web

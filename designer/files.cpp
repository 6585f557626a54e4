/*
 * Maps slots, help pages and tags to file names, and moves screen images between those files and
 * page memory, keeping the slot's letter and failure place in the shared session in step.
 */
#include "designer/files.h"

#include "console/screen_image_file.h"

namespace designer {

std::string fileNameForTag(std::string_view tag) { return "SCRN" + std::string(tag) + ".BLD"; }

const DesignerFile& slotFile(int slot) { return kSlotFiles.at(static_cast<std::size_t>(slot)); }
// Pages count from 1, slots from 0; page 0 wraps to a huge index, which at() rejects by throwing.
const DesignerFile& helpFile(int page) { return kHelpFiles.at(static_cast<std::size_t>(page - 1)); }

void loadIntoPage(Designer& d, const DesignerFile& file, FailurePlace place) {
  EditSession& s = d.s;
  s.savedLetter = s.letter();
  s.letter() = std::string(file.tag);
  d.failurePlace = place;
  console::loadImage(d.con, std::string(file.name), s.page());
  d.failurePlace = {};
  s.letter() = s.savedLetter;
}

void saveFromPage(Designer& d, const DesignerFile& file, int pageOffset, FailurePlace place) {
  EditSession& s = d.s;
  s.savedLetter = s.letter();
  d.failurePlace = place;
  console::saveImage(d.con, std::string(file.name), pageOffset, console::kImageBytes);
  d.failurePlace = {};
}

}  // namespace designer

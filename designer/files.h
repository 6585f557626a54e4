// The designer's files, each named once: the slot files, the notes pad, the two temporary files
// that keep a drawing while something else shows on its page, and the help pages. Every one is
// "SCRN" + tag + ".BLD"; the tag is what the slot's letter becomes while the file loads into the
// slot's page, so that an error message names the file. Also the two routines every load and
// save goes through.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "designer/designer.h"

namespace designer {

struct DesignerFile {
  std::string_view tag;
  std::string_view name;
  std::string_view holds;
};

// "SCRN" + tag + ".BLD": the file an error message names for a tag.
std::string fileNameForTag(std::string_view tag);

constexpr bool namedByTag(const DesignerFile& f) {
  return f.name.size() == f.tag.size() + 8 && f.name.starts_with("SCRN") &&
         f.name.ends_with(".BLD") && f.name.substr(4, f.tag.size()) == f.tag;
}

constexpr std::array<DesignerFile, kSlotCount> kSlotFiles{{
    {"A", "SCRNA.BLD", "slot A's drawing"},
    {"B", "SCRNB.BLD", "slot B's drawing"},
    {"C", "SCRNC.BLD", "slot C's drawing"},
    {"D", "SCRND.BLD", "slot D's drawing"},
}};
constexpr DesignerFile kNotesFile{"OTES", "SCRNOTES.BLD", "the notes pad (made by the user)"};
constexpr DesignerFile kNotesCovers{"TMP1", "SCRNTMP1.BLD", "the drawing under the notes pad"};
constexpr DesignerFile kHelpCovers{"TMP2", "SCRNTMP2.BLD", "the drawing under the help pages"};
constexpr std::array<DesignerFile, 3> kHelpFiles{{
    {"HLP1", "SCRNHLP1.BLD", "help page 1"},
    {"HLP2", "SCRNHLP2.BLD", "help page 2"},
    {"HLP3", "SCRNHLP3.BLD", "help page 3"},
}};

static_assert(namedByTag(kSlotFiles[0]) && namedByTag(kSlotFiles[1]) && namedByTag(kSlotFiles[2]) &&
              namedByTag(kSlotFiles[3]));
static_assert(namedByTag(kNotesFile) && namedByTag(kNotesCovers) && namedByTag(kHelpCovers));
static_assert(namedByTag(kHelpFiles[0]) && namedByTag(kHelpFiles[1]) && namedByTag(kHelpFiles[2]));

const DesignerFile& slotFile(int slot);
const DesignerFile& helpFile(int page);  // 1-3

// Every load and save records the current slot's letter in savedLetter first. A load into the
// current slot's page gives the letter the file's tag and sets failurePlace to place; once it
// has succeeded the letter is the slot's again and the place editing. A failure leaves both as
// they were when it happened: the trampoline reads the place and the error handler the tag after
// the unwind (the handler then gives the letter back), so nothing here restores them on the way
// out.
void loadIntoPage(Designer& d, const DesignerFile& file, FailurePlace place = {});
// Rows 1 to 24 of the page at pageOffset to the file. The letter stays the slot's and a failure
// is one at place (editing unless given).
void saveFromPage(Designer& d, const DesignerFile& file, int pageOffset, FailurePlace place = {});

}  // namespace designer

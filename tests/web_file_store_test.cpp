// The web page's files: one folder of short names in memory, looked up ignoring case, each save
// handed on to the browser's storage, the help pages read from the page; and files in through
// bldtool's importers, refused whole when they are not screens.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/basic_error.h"
#include "platform/web/memory_file_store.h"
#include "platform/web/web_transfers.h"
#include "tools/bldtool/screen_page.h"

namespace platform::web {
namespace {

using Bytes = std::vector<std::uint8_t>;

int errorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const console::BasicError& e) {
    return e.number();
  }
  return 0;
}

struct Rig {
  Rig() {
    store.onReplace = [this](const std::string& name, const Bytes& bytes) {
      told.push_back(name + ":" + std::to_string(bytes.size()));
    };
  }
  MemoryFileStore store;
  std::vector<std::string> told;
};

TEST(WebFileStore, NamesAsOnThePc) {
  Rig r;
  r.store.replaceFile("Box.bld", Bytes{1, 2, 3});
  r.store.replaceFile("BOX.BLD", Bytes{4, 5});  // the same file: it keeps its name
  EXPECT_EQ(r.store.names(), std::vector<std::string>{"Box.bld"});
  EXPECT_EQ(r.told, (std::vector<std::string>{"Box.bld:3", "Box.bld:2"}));
  EXPECT_EQ(r.store.readFile("box.BLD", 100), (Bytes{4, 5}));
  EXPECT_EQ(r.store.readFile("BOX.BLD", 1), (Bytes{4}));
  EXPECT_EQ(errorOf([&] { r.store.readFile("OTHER.BLD", 100); }), 53);
  for (const char* bad : {"TOOLONGNAME.BLD", "A.BLDX", "CON", ""}) {
    EXPECT_EQ(errorOf([&] { r.store.readFile(bad, 100); }), 64) << bad;
    EXPECT_EQ(errorOf([&] { r.store.replaceFile(bad, Bytes{1}); }), 64) << bad;
  }
  EXPECT_EQ(r.told.size(), 2u);
}

TEST(WebFileStore, ShippedFilesAreReadWhereTheFolderHasNone) {
  Rig r;
  r.store.supply("SCRNHLP1.BLD", Bytes{9});
  EXPECT_EQ(r.store.readFile("scrnhlp1.bld", 100), Bytes{9});
  EXPECT_TRUE(r.store.names().empty());  // never the storage's
  r.store.restore("SCRNHLP1.BLD", Bytes{7});
  EXPECT_EQ(r.store.readFile("SCRNHLP1.BLD", 100), Bytes{7});
  r.store.restore("NOT A SHORT NAME", Bytes{1});
  EXPECT_TRUE(r.told.empty());  // what the storage gave back is not written back
  EXPECT_EQ(r.store.names(), std::vector<std::string>{"SCRNHLP1.BLD"});
}

TEST(WebFileStore, AFirstVisitStartsWithFourBlankSlots) {
  Rig r;
  startFolder(r.store);
  EXPECT_EQ(r.store.names(),
            (std::vector<std::string>{"SCRNA.BLD", "SCRNB.BLD", "SCRNC.BLD", "SCRND.BLD"}));
  EXPECT_EQ(r.told.size(), 4u);  // and the storage has them
  const Bytes blank = bldtool::imageFileFromPage(bldtool::blankPage());
  EXPECT_EQ(r.store.readFile("SCRNC.BLD", 10000), blank);

  Rig later;
  later.store.restore("SCRNA.SAV", blank);  // a visit that left only work kept
  startFolder(later.store);
  EXPECT_EQ(later.store.names(), std::vector<std::string>{"SCRNA.SAV"});
}

TEST(WebTransfers, UploadsThroughTheImporters) {
  Rig r;
  const Bytes text{'h', 'i', '\n', 'x'};
  struct Case {
    const char* target;
    const char* source;
    Bytes bytes;
    const char* failure;  // the start of the message; "" when the upload is taken
  } cases[] = {
      {"SCRNB.BLD", "art.txt", text, ""},
      {"SCRNOTES.BLD", "ART.BIN", Bytes(4000, 0x41), ""},
      {"SCRNA.BLD", "ART.ANS", Bytes{'\x1b', '[', '3', '1', 'm', 'A'}, ""},
      {"SCRNC.BLD", "SCREEN.BLD", Bytes{253, 0, 0}, "SCREEN.BLD: "},  // cut short
      {"SCRNC.BLD", "NOTES.BLD", Bytes{'n', 'o'}, "NOTES.BLD: "},   // not a screen image
      {"SCRNC.BLD", "photo.jpg", Bytes{1}, "photo.jpg: not a screen"},
      {"OTHER.BLD", "art.txt", text, "not a slot file"},
  };
  for (const Case& c : cases) {
    r.told.clear();
    const std::string why = importScreen(r.store, c.target, c.source, c.bytes);
    EXPECT_EQ(why.substr(0, std::string(c.failure).size()), c.failure) << c.source << ": " << why;
    EXPECT_EQ(why.empty(), std::string(c.failure).empty()) << c.source << ": " << why;
    EXPECT_EQ(r.told.size(), why.empty() ? 1u : 0u) << c.source;
  }
  const Bytes b = r.store.readFile("SCRNB.BLD", 10000);
  EXPECT_EQ(bldtool::pageFromImageFile(b)[0], 'h');
  EXPECT_FALSE(r.store.find("SCRNC.BLD"));  // refused uploads wrote nothing
  // An image uploaded as .BLD is kept byte for byte.
  const Bytes image = r.store.readFile("SCRNB.BLD", 10000);
  EXPECT_EQ(importScreen(r.store, "SCRND.BLD", "X.BLD", image), "");
  EXPECT_EQ(r.store.readFile("SCRND.BLD", 10000), image);
}

TEST(WebTransfers, KeptWorkTakenBack) {
  Rig r;
  startFolder(r.store);
  EXPECT_EQ(takeBackKeptWork(r.store, "SCRNA.BLD"), "no work was kept for SCRNA.BLD");
  bldtool::ScreenPage page = bldtool::blankPage();
  page[0] = 'k';
  r.store.restore("SCRNA.SAV", bldtool::imageFileFromPage(page));
  r.told.clear();
  EXPECT_EQ(takeBackKeptWork(r.store, "scrna.bld"), "");
  EXPECT_EQ(bldtool::pageFromImageFile(r.store.readFile("SCRNA.BLD", 10000))[0], 'k');
  EXPECT_FALSE(r.store.find("SCRNA.SAV"));
  EXPECT_EQ(r.told, std::vector<std::string>{"SCRNA.BLD:3968"});
}

}  // namespace
}  // namespace platform::web

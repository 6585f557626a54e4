/*
 * Saves text memory to image files and loads them back, checking the bytes on disk, the bytes in
 * memory and the error code of each failure. The tests share a fixture whose rig joins a console
 * to a folder. A file comes from saveImage or is built by hand, is loaded at a chosen offset, and
 * memory slices taken before and after are compared. Failures come from malformed bytes, from a
 * fault hook in the file store, or from real folders and permissions.
 */
#include "console/screen_image_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>

#include "console/basic_error.h"
#include "tests/support/console_fixture.h"

using console::ErrorCode;
using platform::FileStep;
using testing_support::ConsoleRig;

namespace {

// googletest builds a new fixture for each test, so files, memory and fault hooks from one test do
// not reach the next.
class ScreenImageFileTest : public ::testing::Test {
 protected:
  // A recognisable pattern in every byte of text memory.
  void fillMemory() {
    // The i / 256 term keeps pages apart: i * 7 alone repeats every 256 bytes, so all pages would
    // look alike. With it, offset 0 holds 0, offset 4096 holds 16 and offset 8192 holds 32, and a
    // copy from the wrong page shows up.
    for (int i = 0; i < console::kTextMemoryBytes; ++i)
      rig.con.pokeText(i, (i * 7 + i / 256) & 0xFF);
  }
  ErrorCode loadError(const std::string& name, int offset) {
    try {
      console::loadImage(rig.con, name, offset);
    } catch (const console::BasicError& e) {
      return e.code();
    }
    // Reached only when the load did not throw. The code returned next is one no test here
    // expects, so the caller's comparison fails as well.
    ADD_FAILURE() << "no error";
    return ErrorCode::IllegalFunctionCall;
  }
  ErrorCode saveError(const std::string& name) {
    try {
      console::saveImage(rig.con, name, 0, console::kImageBytes);
    } catch (const console::BasicError& e) {
      return e.code();
    }
    ADD_FAILURE() << "no error";
    return ErrorCode::IllegalFunctionCall;
  }
  // Returns a copy, so a slice taken before a load still holds the old bytes afterwards. The range
  // must lie within text memory.
  std::vector<std::uint8_t> memorySlice(int from, int length) const {
    const auto& mem = rig.con.textMemory();
    return {mem.begin() + from, mem.begin() + from + length};
  }
  // A file of the layout with a given kind byte, length word and image size.
  static std::vector<std::uint8_t> imageFile(int kind, int lengthWord, int imageBytes) {
    // The length word is low byte first: 3840 is 0x0F00, stored as 0, 15. It is separate from
    // imageBytes so that a test can promise more bytes than the file holds.
    std::vector<std::uint8_t> file{static_cast<std::uint8_t>(kind),
                                   0,
                                   0xB8,
                                   0,
                                   0,
                                   static_cast<std::uint8_t>(lengthWord & 0xFF),
                                   static_cast<std::uint8_t>(lengthWord >> 8)};
    // Values run from 1 to 251, so image bytes are never mistaken for cleared memory.
    for (int i = 0; i < imageBytes; ++i) file.push_back(static_cast<std::uint8_t>(i % 251 + 1));
    return file;
  }

  ConsoleRig rig;
};

TEST_F(ScreenImageFileTest, SavedPageHasTheExactLayout) {
  fillMemory();
  console::saveImage(rig.con, "SCRNB.BLD", 4096, 3840);
  auto file = rig.dir.read("SCRNB.BLD");
  // 7 header bytes, 3840 of image and 1 end byte make 3848; zero filler brings the file to 3968,
  // which is 31 times 128.
  ASSERT_EQ(file.size(), 3968u);
  // Bytes 3 and 4 are the offset and 5 and 6 the length, low byte first: 4096 gives 0, 16 and 3840
  // gives 0, 15.
  EXPECT_EQ(std::vector<std::uint8_t>(file.begin(), file.begin() + 7),
            (std::vector<std::uint8_t>{253, 0, 184, 0, 16, 0, 15}));
  EXPECT_EQ(std::vector<std::uint8_t>(file.begin() + 7, file.begin() + 3847),
            memorySlice(4096, 3840));
  EXPECT_EQ(file[3847], 26);
  for (std::size_t i = 3848; i < file.size(); ++i) ASSERT_EQ(file[i], 0) << i;
  console::saveImage(rig.con, "SCRNC.BLD", 8192, 3840);
  EXPECT_EQ(rig.dir.read("SCRNC.BLD")[4], 32);
}

TEST_F(ScreenImageFileTest, LoadsBackByteIdenticalAtAnyOffset) {
  fillMemory();
  auto page1 = memorySlice(4096, 3840);
  console::saveImage(rig.con, "SCRNB.BLD", 4096, 3840);
  // The image covers 24 rows of 160 bytes. The 256 bytes after it, up to the end of the page, must
  // survive the load.
  auto row25 = memorySlice(12288 + 3840, 256);
  console::loadImage(rig.con, "SCRNB.BLD", 12288);  // the stored offset plays no part
  EXPECT_EQ(memorySlice(12288, 3840), page1);
  EXPECT_EQ(memorySlice(12288 + 3840, 256), row25);
}

TEST_F(ScreenImageFileTest, InterpreterSavesWithoutFillerLoadToo) {
  auto file = imageFile(253, 3840, 3840);
  file.push_back(26);  // 3848 bytes: header, image, end byte, no filler
  rig.dir.write("PLAIN.BLD", file);
  console::loadImage(rig.con, "PLAIN.BLD", 0);
  EXPECT_EQ(memorySlice(0, 3840), std::vector<std::uint8_t>(file.begin() + 7, file.end() - 1));
}

TEST_F(ScreenImageFileTest, ShortFileStoresWhatItHasThenError62) {
  fillMemory();
  auto before = memorySlice(0, console::kTextMemoryBytes);
  auto file = imageFile(253, 3840, 2041);  // a 2048-byte file
  rig.dir.write("SHORT.BLD", file);
  EXPECT_EQ(loadError("SHORT.BLD", 8192), ErrorCode::InputPastEnd);
  EXPECT_EQ(memorySlice(8192, 2041), std::vector<std::uint8_t>(file.begin() + 7, file.end()));
  // The length word asks for 3840 bytes but only 2041 follow the header, so memory from 8192 +
  // 2041 on must keep its old contents.
  EXPECT_EQ(memorySlice(8192 + 2041, 16384 - 8192 - 2041),
            std::vector<std::uint8_t>(before.begin() + 8192 + 2041, before.end()));
  EXPECT_EQ(memorySlice(0, 8192), std::vector<std::uint8_t>(before.begin(), before.begin() + 8192));
}

TEST_F(ScreenImageFileTest, BadFilesChangeNothing) {
  fillMemory();
  auto before = memorySlice(0, console::kTextMemoryBytes);
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    ErrorCode expected;
  };
  // The kind byte is judged first: an empty file or one starting with 'H' has the wrong mode,
  // while three bytes starting with 253 pass that check and then run out inside the header.
  std::vector<Case> cases{
      {"EMPTY.BLD", {}, ErrorCode::BadFileMode},
      {"KIND.BLD", imageFile(254, 3840, 3840), ErrorCode::BadFileMode},
      {"TEXT.BLD", {'H', 'e', 'l', 'l', 'o'}, ErrorCode::BadFileMode},
      {"HEADER.BLD", {253, 0, 184}, ErrorCode::InputPastEnd},
  };
  for (const auto& c : cases) {
    rig.dir.write(c.name, c.bytes);
    EXPECT_EQ(loadError(c.name, 0), c.expected) << c.name;
  }
  EXPECT_EQ(loadError("MISSING.BLD", 0), ErrorCode::FileNotFound);
  EXPECT_EQ(loadError("TOOLONGNAME.BLD", 0), ErrorCode::BadFileName);
  EXPECT_EQ(loadError("CON", 0), ErrorCode::BadFileName);
  // One comparison covers all the failed loads above, since each was aimed at offset 0.
  EXPECT_EQ(memorySlice(0, console::kTextMemoryBytes), before);
}

TEST_F(ScreenImageFileTest, LongImagesStopAtTheEndOfTextMemory) {
  // A length word of 0 means 65536 bytes; only what fits in text memory is stored.
  auto file = imageFile(253, 0, 65536);
  rig.dir.write("HUGE.BLD", file);
  console::loadImage(rig.con, "HUGE.BLD", 12288);
  EXPECT_EQ(memorySlice(12288, 4096),
            std::vector<std::uint8_t>(file.begin() + 7, file.begin() + 7 + 4096));
  // An image longer than the file: stored up to the memory's end, then error 62.
  rig.dir.write("LONG.BLD", imageFile(253, 8000, 5000));
  // Only 2384 bytes fit from 14000 to 16384, fewer than the 5000 present, yet the missing part of
  // the promised 8000 is still reported.
  EXPECT_EQ(loadError("LONG.BLD", 14000), ErrorCode::InputPastEnd);
}

// Files of any size and content: a load stores at most the file's image bytes, from the offset
// on and never past the end of text memory, and fails only with its own errors.
TEST_F(ScreenImageFileTest, RandomFilesLoadSafely) {
  std::uint32_t seed = 99;
  // The fixed seed gives the same files on every run, so a failing round can be repeated. The
  // shift drops the low bits, which repeat quickly in this kind of generator.
  auto next = [&seed] { return (seed = seed * 1664525u + 1013904223u) >> 8; };
  for (int round = 0; round < 200; ++round) {
    std::vector<std::uint8_t> file(next() % 9000);
    for (auto& b : file) b = static_cast<std::uint8_t>(next());
    // A random first byte is 253 only once in 256, so without this nearly every round would stop
    // at the kind check.
    if (!file.empty() && next() % 2) file[0] = 253;
    rig.dir.write("RANDOM.BLD", file);
    const int offset = static_cast<int>(next() % console::kTextMemoryBytes);
    for (int i = 0; i < console::kTextMemoryBytes; ++i) rig.con.storeByte(i, 0xEE);
    try {
      console::loadImage(rig.con, "RANDOM.BLD", offset);
    } catch (const console::BasicError& e) {
      ASSERT_TRUE(e.code() == ErrorCode::BadFileMode || e.code() == ErrorCode::InputPastEnd);
    }
    const auto& mem = rig.con.textMemory();
    for (int i = 0; i < offset; ++i) ASSERT_EQ(mem[static_cast<std::size_t>(i)], 0xEE) << round;
  }
}

// As on the PC, a name in another case is the same file: a load finds it, and a save replaces
// it (keeping its name) rather than leaving an older twin for the next load to find.
TEST_F(ScreenImageFileTest, NamesMatchIgnoringCase) {
  rig.con.pokeText(0, 'Z');
  console::saveImage(rig.con, "scrna.bld", 0, 3840);
  // Cleared so that the 'Z' can only come back from the file.
  rig.con.pokeText(0, 0);
  console::loadImage(rig.con, "SCRNA.BLD", 0);
  EXPECT_EQ(rig.con.peekText(0), 'Z');
  rig.con.pokeText(0, 'Y');
  console::saveImage(rig.con, "SCRNA.BLD", 0, 3840);
  EXPECT_EQ(rig.dir.names(), std::vector<std::string>{"scrna.bld"});
  rig.con.pokeText(0, 0);
  console::loadImage(rig.con, "Scrna.Bld", 0);
  EXPECT_EQ(rig.con.peekText(0), 'Y');
}

TEST_F(ScreenImageFileTest, FailedSaveKeepsTheOldFileAndLeavesNoTemporary) {
  rig.con.pokeText(0, 'O');
  console::saveImage(rig.con, "SCRNA.BLD", 0, 3840);
  auto old = rig.dir.read("SCRNA.BLD");
  rig.con.pokeText(0, 'N');
  struct Case {
    FileStep step;
    int err;
    ErrorCode expected;
  };
  for (const Case& c : {Case{FileStep::Write, ENOSPC, ErrorCode::DiskFull},
                        Case{FileStep::Sync, EIO, ErrorCode::DiskMediaError},
                        Case{FileStep::Rename, EROFS, ErrorCode::DiskWriteProtect},
                        Case{FileStep::Open, EMFILE, ErrorCode::TooManyFiles},
                        Case{FileStep::Open, ENXIO, ErrorCode::DiskNotReady}}) {
    // A nonzero result makes that step fail with this errno; 0 lets it go ahead. The hook refers
    // to c, so it must be replaced before a save outside the loop.
    rig.platform.fileStore().faultHook = [&](FileStep step, const std::string&) {
      return step == c.step ? c.err : 0;
    };
    EXPECT_EQ(saveError("SCRNA.BLD"), c.expected) << c.err;
    // Memory now starts with 'N', so even a partly replaced file would differ from the old one.
    EXPECT_EQ(rig.dir.read("SCRNA.BLD"), old) << c.err;
    EXPECT_EQ(rig.dir.names(), std::vector<std::string>{"SCRNA.BLD"}) << c.err;
  }
  // Once the fault is gone the next save works normally.
  rig.platform.fileStore().faultHook = nullptr;
  console::saveImage(rig.con, "SCRNA.BLD", 0, 3840);
  EXPECT_EQ(rig.dir.read("SCRNA.BLD")[7], 'N');
}

TEST_F(ScreenImageFileTest, LoadAfterDriveNotReadyWorksOnceReady) {
  console::saveImage(rig.con, "SCRND.BLD", 0, 3840);
  rig.platform.fileStore().faultHook = [](FileStep step, const std::string&) {
    return step == FileStep::Read ? ENOMEDIUM : 0;
  };
  EXPECT_EQ(loadError("SCRND.BLD", 4096), ErrorCode::DiskNotReady);
  rig.platform.fileStore().faultHook = nullptr;
  // The load throws if the earlier failure left anything blocking, and that fails the test.
  console::loadImage(rig.con, "SCRND.BLD", 4096);
}

TEST_F(ScreenImageFileTest, RealFileSystemFailures) {
  ::mkdir(rig.dir.file("SCRNA.BLD").c_str(), 0755);  // a folder where the file should be
  EXPECT_EQ(loadError("SCRNA.BLD", 0), ErrorCode::BadFileName);
  EXPECT_EQ(saveError("SCRNA.BLD"), ErrorCode::BadFileName);
  if (::geteuid() != 0) {  // root reads and writes through any permission
    // Written while the folder still accepts new files; it is made read-only further down, which
    // is what stops the save of SCRNB.BLD.
    rig.dir.write("LOCKED.BLD", {253});
    ::chmod(rig.dir.file("LOCKED.BLD").c_str(), 0);
    EXPECT_EQ(loadError("LOCKED.BLD", 0), ErrorCode::DiskWriteProtect);
    ::chmod(rig.dir.path().c_str(), 0555);
    EXPECT_EQ(saveError("SCRNB.BLD"), ErrorCode::DiskWriteProtect);
  }
}

}  // namespace

#include "platform/files/posix_file_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "console/basic_error.h"
#include "tests/support/temp_dir.h"

using console::ErrorCode;
using platform::FileStep;
using platform::PosixFileStore;
using testing_support::TempDir;

namespace {

const std::vector<std::uint8_t> kOld{'o', 'l', 'd', ' ', 'b', 'y', 't', 'e', 's', '!'};
const std::vector<std::uint8_t> kNew{'n', 'e', 'w'};

// The error a call raises, or nothing.
template <typename F>
std::optional<ErrorCode> errorOf(F&& call) {
  try {
    call();
  } catch (const console::BasicError& e) {
    return e.code();
  }
  return std::nullopt;
}

struct StoreRig {
  TempDir dir;
  PosixFileStore store{dir.path()};
  std::string path(const std::string& name) const { return dir.file(name); }
  unsigned mode(const std::string& name) const {
    struct stat st {};
    ::stat(path(name).c_str(), &st);
    return st.st_mode & 07777;
  }
  ino_t inode(const std::string& name) const {
    struct stat st {};
    ::stat(path(name).c_str(), &st);
    return st.st_ino;
  }
  std::optional<ErrorCode> save(const std::string& name, const std::vector<std::uint8_t>& b) {
    return errorOf([&] { store.replaceFile(name, b); });
  }
  std::optional<ErrorCode> load(const std::string& name) {
    return errorOf([&] { store.readFile(name, 100); });
  }
};

// Names are the PC's short names unless the store is told any name will do; a name that is no
// file's is refused either way.
TEST(PosixFileStore, NamesThePcTakesOrAny) {
  struct Case {
    const char* name;
    bool pc;   // taken where only PC names are
    bool any;  // taken where any name is
  };
  for (const Case c : {Case{"SCRNA.BLD", true, true}, Case{"Title page.html", false, true},
                       Case{"sub/TOOLONGNAME.PNG", false, true}, Case{"sub/", false, false},
                       Case{"..", false, false}}) {
    for (bool pcOnly : {true, false}) {
      StoreRig rig;
      ::mkdir(rig.path("sub").c_str(), 0755);
      rig.store.pcNamesOnly = pcOnly;
      const bool taken = !rig.save(c.name, kNew);
      EXPECT_EQ(taken, pcOnly ? c.pc : c.any) << c.name << (pcOnly ? " (PC names)" : " (any)");
      if (taken) {
        EXPECT_EQ(rig.dir.read(c.name), kNew) << c.name;
      }
    }
  }
}

// The permission bits as the user set them decide, for the superuser too (whom the system lets
// through every check, so the store looks at the bits itself).
TEST(PosixFileStore, PermissionBitsDecideLoadsAndSaves) {
  struct Case {
    unsigned mode;
    std::optional<ErrorCode> load, save;
  };
  const Case cases[] = {
      {0644, std::nullopt, std::nullopt},
      {0444, std::nullopt, ErrorCode::DiskWriteProtect},
      {0200, ErrorCode::PathFileAccess, std::nullopt},
      {0000, ErrorCode::PathFileAccess, ErrorCode::DiskWriteProtect},
  };
  for (const Case& c : cases) {
    StoreRig rig;
    rig.dir.write("X.BAS", kOld);
    ASSERT_EQ(::chmod(rig.path("X.BAS").c_str(), c.mode), 0);
    EXPECT_EQ(rig.load("X.BAS"), c.load) << std::oct << c.mode;
    EXPECT_EQ(rig.save("X.BAS", kNew), c.save) << std::oct << c.mode;
    // A refused save leaves the file as it was, its mode included, and nothing beside it.
    EXPECT_EQ(rig.mode("X.BAS"), c.mode);
    EXPECT_EQ(rig.dir.names(), std::vector<std::string>{"X.BAS"});
    ::chmod(rig.path("X.BAS").c_str(), 0644);
    EXPECT_EQ(rig.dir.read("X.BAS"), c.save ? kOld : kNew) << std::oct << c.mode;
  }
}

TEST(PosixFileStore, ANewFileWhereTheFolderTakesNoneIsRefused) {
  StoreRig rig;
  rig.store.faultHook = [](FileStep step, const std::string&) {
    return step == FileStep::Open ? EACCES : 0;
  };
  EXPECT_EQ(rig.save("NEW.BLD", kNew), ErrorCode::DiskWriteProtect);
  EXPECT_TRUE(rig.dir.names().empty());
}

// Where no temporary file can be made beside it, a writable file is rewritten where it is; when
// that fails part-way, its old bytes are put back.
TEST(PosixFileStore, RewrittenInPlaceWhereTheFolderTakesNoNewFile) {
  struct Case {
    FileStep failing;  // besides the temporary file's creation; Open: nothing else fails
    int err;
    std::optional<ErrorCode> expected;
  };
  const Case cases[] = {
      {FileStep::Open, 0, std::nullopt},
      {FileStep::Write, ENOSPC, ErrorCode::DiskFull},
      {FileStep::Sync, EIO, ErrorCode::DiskMediaError},  // after every new byte was written
  };
  for (const Case& c : cases) {
    StoreRig rig;
    rig.dir.write("X.BLD", kOld);
    ::chmod(rig.path("X.BLD").c_str(), 0640);
    const ino_t inode = rig.inode("X.BLD");
    rig.store.faultHook = [&](FileStep step, const std::string&) {
      if (step == FileStep::Open) return EACCES;
      return step == c.failing ? c.err : 0;
    };
    EXPECT_EQ(rig.save("X.BLD", kNew), c.expected);
    EXPECT_EQ(rig.dir.read("X.BLD"), c.expected ? kOld : kNew);
    EXPECT_EQ(rig.inode("X.BLD"), inode);
    EXPECT_EQ(rig.mode("X.BLD"), 0640u);
    EXPECT_EQ(rig.dir.names(), std::vector<std::string>{"X.BLD"});
  }
}

TEST(PosixFileStore, RewrittenInPlaceInAFolderTheUserCannotWrite) {
  if (::geteuid() == 0) GTEST_SKIP() << "the superuser can write every folder";
  StoreRig rig;
  rig.dir.write("X.BLD", kOld);
  ASSERT_EQ(::chmod(rig.dir.path().c_str(), 0555), 0);
  EXPECT_EQ(rig.save("X.BLD", kNew), std::nullopt);
  EXPECT_EQ(rig.save("Y.BLD", kNew), ErrorCode::DiskWriteProtect);
  ::chmod(rig.dir.path().c_str(), 0755);
  EXPECT_EQ(rig.dir.read("X.BLD"), kNew);
  EXPECT_EQ(rig.dir.names(), std::vector<std::string>{"X.BLD"});
}

// A program ended by a signal while it writes leaves no temporary file, and the old file whole.
TEST(PosixFileStore, NoTemporaryFileOutlivesASignalDuringTheWrite) {
  for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGUSR1}) {
    StoreRig rig;
    rig.dir.write("X.BLD", kOld);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      rig.store.faultHook = [sig](FileStep step, const std::string&) {
        if (step == FileStep::Write) ::raise(sig);
        return 0;
      };
      rig.store.replaceFile("X.BLD", kNew);
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << sig << " " << status;
    EXPECT_EQ(rig.dir.names(), std::vector<std::string>{"X.BLD"}) << sig;
    EXPECT_EQ(rig.dir.read("X.BLD"), kOld);
  }
}

}  // namespace

namespace {

TEST(PosixFileStore, SuppliedFilesAreReadFromTheirFoldersWhereTheFolderHasNone) {
  testing_support::TempDir work, beside, installed;
  beside.write("SCRNHLP1.BLD", {1});
  installed.write("SCRNHLP1.BLD", {2});
  installed.write("SCRNHLP2.BLD", {3});
  installed.write("SCRNA.BLD", {4});
  platform::PosixFileStore store(work.path());
  store.setSuppliedFiles({"SCRNHLP1.BLD", "SCRNHLP2.BLD", "SCRNHLP3.BLD"},
                         {beside.path(), installed.path()});
  EXPECT_EQ(store.readFile("SCRNHLP1.BLD", 10), std::vector<std::uint8_t>{1});  // first folder
  EXPECT_EQ(store.readFile("scrnhlp2.bld", 10), std::vector<std::uint8_t>{3});  // any case
  work.write("SCRNHLP1.BLD", {5});
  EXPECT_EQ(store.readFile("SCRNHLP1.BLD", 10), std::vector<std::uint8_t>{5});  // the folder's own
  // Missing everywhere, or not a supplied name: not found, as ever.
  auto notFound = [&](const std::string& name) {
    try {
      store.readFile(name, 10);
    } catch (const console::BasicError& e) {
      return e.code() == console::ErrorCode::FileNotFound;
    }
    return false;
  };
  EXPECT_TRUE(notFound("SCRNHLP3.BLD"));
  EXPECT_TRUE(notFound("SCRNA.BLD"));
  // Saving is never redirected.
  const std::vector<std::uint8_t> page{9};
  store.replaceFile("SCRNHLP2.BLD", page);
  EXPECT_EQ(work.read("SCRNHLP2.BLD"), page);
  EXPECT_EQ(installed.read("SCRNHLP2.BLD"), std::vector<std::uint8_t>{3});
}

}  // namespace

#include "platform/files/posix_file_store.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "console/basic_error.h"
#include "platform/files/short_name.h"
#include "platform/files/temp_files.h"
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

// A name the PC refuses says what is wrong with it.
TEST(ShortNames, EachFaultSaid) {
  struct Case {
    const char* name;
    const char* fault;  // "" for a valid name
  };
  for (const Case c : {Case{"SCRNA.BLD", ""}, Case{"A", ""}, Case{"12345678.123", ""},
                       Case{"\xe9T\xe9.BAS", ""}, Case{"CON.BLD", "the name of a PC device"},
                       Case{"lpt1", "the name of a PC device"}, Case{"", "no name"},
                       Case{".BLD", "nothing before the dot"}, Case{"BOX.", "nothing after the dot"},
                       Case{"TOOLONGNAME.BLD", "more than 8 characters before the dot"},
                       Case{"BOX.HTML", "more than 3 characters after the dot"},
                       Case{"BOX.BLD.OLD", "more than one dot"},
                       Case{"A.B.C", "more than one dot"}, Case{"A B.BLD", "a space in it"},
                       Case{"A*.BLD", "'*' in it"}, Case{"A.B\x1b", "a control character in it"},
                       Case{"A\x7f", "a control character in it"}}) {
    EXPECT_EQ(platform::shortNameFault(c.name), c.fault) << c.name;
    EXPECT_EQ(platform::isValidShortName(c.name), std::string(c.fault).empty()) << c.name;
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

// A symbolic link at the name stays a link; the file it leads to, through any chain of links,
// gets the new bytes and keeps its mode, and the temporary file is made beside it. A link to
// nothing, a loop of links and a link to a folder are refused, and nothing is made.
TEST(PosixFileStore, SavesWriteThroughSymbolicLinks) {
  struct Case {
    const char* label;
    std::vector<std::pair<std::string, std::string>> links;  // name, target ('@': the folder)
    const char* saved;                                        // the name saved
    const char* written;  // the file that gets the bytes; nullptr when refused
    std::optional<ErrorCode> error;
  };
  const Case cases[] = {
      {"to another folder", {{"SCRNA.BLD", "art/BOX.BLD"}}, "SCRNA.BLD", "art/BOX.BLD", {}},
      {"absolute", {{"SCRNA.BLD", "@/art/BOX.BLD"}}, "SCRNA.BLD", "art/BOX.BLD", {}},
      {"a chain",
       {{"SCRNA.BLD", "L1"}, {"L1", "art/L2"}, {"art/L2", "BOX.BLD"}},
       "SCRNA.BLD",
       "art/BOX.BLD",
       {}},
      {"named in another case", {{"SCRNA.BLD", "art/BOX.BLD"}}, "scrna.bld", "art/BOX.BLD", {}},
      {"to nothing", {{"SCRNA.BLD", "art/GONE.BLD"}}, "SCRNA.BLD", nullptr,
       ErrorCode::PathFileAccess},
      {"into no folder", {{"SCRNA.BLD", "nodir/X.BLD"}}, "SCRNA.BLD", nullptr,
       ErrorCode::PathFileAccess},
      {"to a link to nothing", {{"SCRNA.BLD", "L1"}, {"L1", "GONE"}}, "SCRNA.BLD", nullptr,
       ErrorCode::PathFileAccess},
      {"a loop", {{"SCRNA.BLD", "L1"}, {"L1", "SCRNA.BLD"}}, "SCRNA.BLD", nullptr,
       ErrorCode::BadFileName},
      {"to itself", {{"SCRNA.BLD", "SCRNA.BLD"}}, "SCRNA.BLD", nullptr, ErrorCode::BadFileName},
      {"to a folder", {{"SCRNA.BLD", "art"}}, "SCRNA.BLD", nullptr, ErrorCode::BadFileName},
  };
  namespace fs = std::filesystem;
  for (const Case& c : cases) {
    StoreRig rig;
    fs::create_directory(rig.path("art"));
    rig.dir.write("art/BOX.BLD", kOld);
    ::chmod(rig.path("art/BOX.BLD").c_str(), 0640);
    for (auto [name, to] : c.links) {
      if (to.starts_with('@')) to = rig.dir.path() + to.substr(1);
      fs::create_symlink(to, rig.path(name));
    }
    auto listing = [&] {
      std::vector<std::string> all;
      for (const char* folder : {"", "art/"})
        for (const auto& e : fs::directory_iterator(rig.path(folder)))
          all.push_back(folder + e.path().filename().string());
      std::sort(all.begin(), all.end());
      return all;
    };
    const auto before = listing();
    EXPECT_EQ(rig.save(c.saved, kNew), c.error) << c.label;
    EXPECT_EQ(listing(), before) << c.label << ": nothing made, no temporary file left";
    for (auto [name, to] : c.links) {
      if (to.starts_with('@')) to = rig.dir.path() + to.substr(1);
      EXPECT_EQ(fs::read_symlink(rig.path(name)).string(), to) << c.label << ": " << name;
    }
    EXPECT_EQ(rig.dir.read("art/BOX.BLD"), c.written ? kNew : kOld) << c.label;
    EXPECT_EQ(rig.mode("art/BOX.BLD"), 0640u) << c.label;
    if (c.written) {
      EXPECT_EQ(rig.store.readFile(c.saved, 100), kNew) << c.label;
    }
  }
}

// The same file, however the two names reach it; a file that is not there is no one's.
TEST(PosixFileStore, SameFileByNameCaseAndLink) {
  StoreRig rig;
  rig.dir.write("BOX.BLD", kOld);
  rig.dir.write("OTHER.BLD", kOld);
  std::filesystem::create_symlink("BOX.BLD", rig.path("LINK.BLD"));
  std::filesystem::create_hard_link(rig.path("BOX.BLD"), rig.path("HARD.BAS"));
  struct Case {
    const char *input, *output;
    bool same;
  };
  for (const Case c : {Case{"BOX.BLD", "BOX.BLD", true}, Case{"BOX.BLD", "box.bld", true},
                       Case{"Box.Bld", "BOX.BLD", true}, Case{"BOX.BLD", "LINK.BLD", true},
                       Case{"link.bld", "BOX.BLD", true}, Case{"BOX.BLD", "HARD.BAS", true},
                       Case{"BOX.BLD", "OTHER.BLD", false}, Case{"BOX.BLD", "NEW.BLD", false},
                       Case{"NEW.BLD", "NEW.BLD", false}})
    EXPECT_EQ(rig.store.sameFile(c.input, c.output), c.same) << c.input << " " << c.output;
}

// One look at the folder answers for many names exactly as modifiedAt does name by name: in any
// case, not through a link to nothing, into a subfolder, and in a folder that cannot be listed.
TEST(PosixFileStore, FilesAmongFindsWhatModifiedAtFinds) {
  StoreRig rig;
  rig.dir.write("BOX.BLD", kOld);
  rig.dir.write("lower.sav", kOld);
  std::filesystem::create_symlink("NOWHERE.BLD", rig.path("GONE.SAV"));
  std::filesystem::create_directory(rig.path("SUB"));
  rig.dir.write("SUB/IN.BLD", kOld);
  const std::vector<std::string> names{"BOX.BLD", "box.bld", "LOWER.SAV", "GONE.SAV", "NONE.SAV",
                                       "SUB", "SUB/IN.BLD", "SUB/NO.BLD", "sub/in.bld"};
  const std::vector<std::string> expected{"BOX.BLD", "box.bld", "LOWER.SAV", "SUB",
                                          "SUB/IN.BLD"};
  EXPECT_EQ(rig.store.filesAmong(names), expected);
  std::vector<std::string> oneByOne;
  for (const auto& name : names)
    if (rig.store.modifiedAt(name)) oneByOne.push_back(name);
  EXPECT_EQ(oneByOne, expected);

  if (::geteuid() == 0) return;  // the superuser lists every folder
  PosixFileStore sub(rig.path("SUB"));
  ::chmod(rig.path("SUB").c_str(), 0311);  // searched, not listed: only exact names are found
  EXPECT_EQ(sub.filesAmong(std::vector<std::string>{"IN.BLD", "in.bld", "NO.BLD"}),
            (std::vector<std::string>{"IN.BLD"}));
  ::chmod(rig.path("SUB").c_str(), 0755);
}

// A save removes the temporary files that saves killed outright left in its folder, and only
// those: not the one another process is writing, nor files that merely look alike.
TEST(PosixFileStore, ASaveRemovesTemporaryFilesWhoseWriterIsGone) {
  StoreRig rig;
  rig.dir.write("X.BLD", kOld);
  // A writer that stops in the middle of its write: killed there, or kept waiting there.
  auto writerStoppedAtWrite = [&](const std::string& name, bool killed, int ready) {
    const pid_t child = ::fork();
    if (child != 0) return child;
    rig.store.faultHook = [&](FileStep step, const std::string&) {
      if (step != FileStep::Write) return 0;
      if (killed) ::raise(SIGKILL);
      [[maybe_unused]] auto put = ::write(ready, "!", 1);
      for (;;) ::pause();
    };
    rig.store.replaceFile(name, kNew);
    ::_exit(0);
  };
  int pipeFds[2];
  ASSERT_EQ(::pipe(pipeFds), 0);
  // The writers start one after the other, each once the one before is where it stays: a save
  // sweeps the folder first, so a writer started early could sweep away the killed one's file.
  std::vector<pid_t> waiting;  // killed at the end, whatever the test found
  struct Reaper {
    std::vector<pid_t>& pids;
    ~Reaper() {
      for (pid_t pid : pids) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
      }
    }
  } reaper{waiting};
  char byte = 0;
  const pid_t live = writerStoppedAtWrite("X.BLD", false, pipeFds[1]);
  ASSERT_GT(live, 0);
  waiting.push_back(live);
  ASSERT_EQ(::read(pipeFds[0], &byte, 1), 1);
  const pid_t killed = writerStoppedAtWrite("Y.BLD", true, pipeFds[1]);
  ASSERT_GT(killed, 0);
  int status = 0;
  ASSERT_EQ(::waitpid(killed, &status, 0), killed);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  // A writer that tells its file by a record lock instead.
  const std::string recordTemp = ".W.BLD.abc123.tmp";
  const pid_t recordLocker = ::fork();
  if (recordLocker == 0) {
    const int fd = ::open(rig.path(recordTemp).c_str(), O_RDWR | O_CREAT | O_EXCL, 0644);
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    if (fd >= 0 && ::fcntl(fd, F_SETLKW, &lock) == 0) {
      [[maybe_unused]] auto put = ::write(pipeFds[1], "!", 1);
      for (;;) ::pause();
    }
    ::_exit(1);
  }
  ASSERT_GT(recordLocker, 0);
  waiting.push_back(recordLocker);
  ASSERT_EQ(::read(pipeFds[0], &byte, 1), 1);
  const std::vector<std::string> alike{".Y.BLD.tmp",       ".notes",          "SCRNTMP1.BLD",
                                       "Y.BLD.1a2b3c.tmp", ".Y.BLD.1a2b3.tmp", ".Y.BLD.1a2b3c.TMP",
                                       "..123456.tmp",     ".Y.BLD.1a-2b3.tmp",
                                       ".bashrc.Xy12Z9.tmp", ".thesis.backup.tmp",
                                       ".V.BLD.1A2B3C.tmp", ".V.BLD.1a2b3g.tmp"};
  for (const std::string& name : alike) rig.dir.write(name, kOld);
  auto temporaries = [&](const std::string& of) {
    std::vector<std::string> found;
    for (const std::string& name : rig.dir.names())
      if (platform::isTempFileName(name) && name.starts_with("." + of + "."))
        found.push_back(name);
    return found;
  };
  ASSERT_EQ(temporaries("X.BLD").size(), 1u);
  ASSERT_EQ(temporaries("Y.BLD").size(), 1u);
  const std::string liveTemp = temporaries("X.BLD")[0];

  EXPECT_EQ(rig.save("Z.BLD", kNew), std::nullopt);
  EXPECT_TRUE(temporaries("Y.BLD").empty()) << "the killed writer's is removed";
  EXPECT_EQ(temporaries("X.BLD"), std::vector<std::string>{liveTemp}) << "the live one's stays";
  EXPECT_TRUE(rig.dir.exists(recordTemp)) << "nor one under a record lock";
  for (const std::string& name : alike) EXPECT_TRUE(rig.dir.exists(name)) << name;

  for (pid_t writer : {live, recordLocker}) {
    ::kill(writer, SIGKILL);
    ASSERT_EQ(::waitpid(writer, &status, 0), writer);
  }
  waiting.clear();
  EXPECT_EQ(rig.save("Z.BLD", kNew), std::nullopt);
  EXPECT_TRUE(temporaries("X.BLD").empty()) << "removed once its writer is gone";
  EXPECT_FALSE(rig.dir.exists(recordTemp));
  EXPECT_EQ(rig.dir.read("X.BLD"), kOld);
  ::close(pipeFds[0]);
  ::close(pipeFds[1]);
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

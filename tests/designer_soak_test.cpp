// A long run of random keys through the whole designer, with file failures injected at random,
// checking its invariants at every check point. Seeded: a failure names its seed and replays.
// VIDPAD_SOAK_KEYS sets how many keys (the default keeps the test quick), VIDPAD_SOAK_SEED the
// seed.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <map>
#include <optional>
#include <random>
#include <set>

#include "console/program_end.h"
#include "tests/support/designer_fixture.h"

using console::KeyEvent;
using platform::FileStep;
using platform::HeadlessPlatform;
using testing_support::DesignerRig;

namespace {

std::uint64_t envNumber(const char* name, std::uint64_t fallback) {
  const char* text = std::getenv(name);
  return text ? std::strtoull(text, nullptr, 10) : fallback;
}

class Soak {
 public:
  explicit Soak(std::uint64_t seed) : random_(seed) {}

  // Runs one designer session of about `keys` keys; gives how many it used.
  std::size_t session(std::size_t keys) {
    DesignerRig rig;
    rig_ = &rig;
    rig.withHelpPages();
    if (chance(2)) rig.dir.write("SCRNOTES.BLD", testing_support::markedScreenFile("N", "N"));
    rig.startEditing();
    script(rig.platform, keys);
    const std::size_t scripted = rig.platform.keysLeft();
    rig.platform.fileStore().faultHook = [this](FileStep step, const std::string& name) {
      return fault(step, name);
    };
    rig.platform.onFetch = [this] { check(); };
    rig.watch = [this](designer::Entry ran) {
      if (ran == designer::Entry::RestartEditing) checkStatusLine();
    };
    rig.run();
    rig.platform.onFetch = nullptr;
    // A break ends the program with its message and a new line from row 25: not checked.
    check(false);
    rig_ = nullptr;
    return scripted - rig.platform.keysLeft();
  }

  std::size_t faultsInjected = 0, savesChecked = 0, restartsChecked = 0, quits = 0;

 private:
  bool chance(int oneIn) { return random_() % static_cast<unsigned>(oneIn) == 0; }
  int below(int n) { return static_cast<int>(random_() % static_cast<unsigned>(n)); }

  KeyEvent randomKey() {
    using console::TrapKey;
    const int kind = below(100);
    if (kind < 45) return console::ordinaryKey(static_cast<std::uint8_t>(1 + below(255)));
    if (kind < 65) {
      static constexpr std::pair<std::uint8_t, TrapKey> kCursor[] = {
          {72, TrapKey::Up}, {75, TrapKey::Left}, {77, TrapKey::Right}, {80, TrapKey::Down}};
      const auto& [scanCode, trap] = kCursor[below(4)];
      return console::extendedKey(scanCode, trap);
    }
    if (kind < 82) {
      // F1-F9 under any modifier; F10 quits, so it comes seldom.
      const int n = chance(60) ? 10 : 1 + below(9);
      static constexpr std::uint8_t kBase[] = {59, 84, 94, 104};
      return console::extendedKey(static_cast<std::uint8_t>(kBase[below(4)] + n - 1),
                                  static_cast<TrapKey>(n));
    }
    if (kind < 99) return console::extendedKey(static_cast<std::uint8_t>(below(256)));
    return chance(20) ? console::breakKeyEvent() : console::ordinaryKey(static_cast<std::uint8_t>('0' + below(10)));
  }

  void script(HeadlessPlatform& platform, std::size_t keys) {
    for (std::size_t i = 0; i < keys;) {
      // Now and then a burst that arrives at once, while the designer is busy (a tone, a save).
      const bool burst = chance(25);
      const int count = burst ? 2 + below(30) : 1;
      for (int k = 0; k < count; ++k, ++i)
        platform.key(randomKey(), burst ? HeadlessPlatform::When::Now : HeadlessPlatform::When::OnWait);
    }
  }

  int fault(FileStep step, const std::string& name) {
    if (!chance(40)) {
      if (step == FileStep::Rename) justSaved_.insert(name);
      return 0;
    }
    static constexpr int kErrors[] = {ENOSPC, EROFS, EIO, ENOENT, EACCES, EISDIR, ENOTDIR};
    ++faultsInjected;
    // Whatever the operation, the file on disk must be as it is now if it fails.
    if (!before_.count(name))
      before_[name] = rig_->dir.exists(name) ? std::optional(rig_->dir.read(name)) : std::nullopt;
    return kErrors[below(static_cast<int>(std::size(kErrors)))];
  }

  void check(bool running = true) {
    const designer::EditSession& s = rig_->d.s;
    for (std::size_t k = 0; k < 4; ++k) {
      ASSERT_GE(s.cursorRow[k], 1);
      ASSERT_LE(s.cursorRow[k], 24);
      ASSERT_GE(s.cursorCol[k], 1);
      ASSERT_LE(s.cursorCol[k], 80);
    }
    ASSERT_TRUE(s.notesPageOffset == designer::kNotesClosed ||
                (s.notesPageOffset % 4096 == 0 && s.notesPageOffset <= 12288))
        << s.notesPageOffset;
    if (running) {
      ASSERT_EQ(rig_->con.row25Overflows(), 0)
        << "text output moved on from row 25; row 24 now: '" << rig_->rowText(s.currentSlot, 24)
        << "', row 25: '" << rig_->rowText(s.currentSlot, 25) << "'";
    }
    // A failure injected into one step may still end in success (a save the store completes
    // another way): only an operation that failed, and so brought up the error handler, must
    // have left its file as it was.
    const bool failed = rig_->keys.errorHandlerRunning();
    for (const auto& [name, bytes] : before_) {
      if (!failed) break;
      ASSERT_EQ(rig_->dir.exists(name), bytes.has_value()) << name;
      if (bytes) {
        ASSERT_EQ(rig_->dir.read(name), *bytes) << name << " changed by a failed operation";
      }
    }
    before_.clear();
    for (const std::string& name : justSaved_) {
      if (!rig_->dir.exists(name)) continue;  // the rename itself may still be to come
      const auto file = rig_->dir.read(name);
      ASSERT_EQ(file.size(), 3968u) << name;
      ASSERT_EQ(file[0], 253) << name;
      ASSERT_EQ(file[5] + 256 * file[6], 3840) << name;
      ASSERT_EQ(file[3847], 26) << name;
      ++savesChecked;
    }
    justSaved_.clear();
  }

  void checkStatusLine() {
    const designer::EditSession& s = rig_->d.s;
    const int page = s.currentSlot;
    for (std::size_t k = 0; k < 4; ++k)
      ASSERT_EQ(s.slotLetter[k], std::string(1, static_cast<char>('A' + k))) << "slot " << k;
    const std::string slot = s.notesPageOffset == s.page()
                                 ? "NOTES  "
                                 : s.slotLetter[static_cast<std::size_t>(page)] + "      ";
    ASSERT_EQ(rig_->cells(page, 25, 1, 79),
              "CURRENT SCREEN=" + slot + "F1=SCREEN  F2=COLOR  F3=FILE  F4=ALIGN  F5=HELP  F10=QUIT");
    ASSERT_EQ(rig_->attrRuns(page, 25), "4x15 12x7 14x49 15x9");
    ++restartsChecked;
  }

  std::mt19937_64 random_;
  DesignerRig* rig_ = nullptr;
  std::map<std::string, std::optional<std::vector<std::uint8_t>>> before_;
  std::set<std::string> justSaved_;
};

TEST(DesignerSoak, RandomKeysAndFileFailuresKeepTheInvariants) {
  const std::uint64_t seed = envNumber("VIDPAD_SOAK_SEED", 20261223);
  const std::uint64_t total = envNumber("VIDPAD_SOAK_KEYS", 40000);
  Soak soak(seed);
  std::uint64_t used = 0;
  int sessions = 0;
  while (used < total && !::testing::Test::HasFailure()) {
    used += soak.session(4000);
    ++sessions;
  }
  EXPECT_FALSE(::testing::Test::HasFailure()) << "seed " << seed << ", session " << sessions;
  RecordProperty("keys", static_cast<int>(used));
  std::printf("soak: seed %llu, %llu keys in %d sessions, %zu faults, %zu saves and %zu restarts "
              "checked\n",
              static_cast<unsigned long long>(seed), static_cast<unsigned long long>(used), sessions,
              soak.faultsInjected, soak.savesChecked, soak.restartsChecked);
}

}  // namespace

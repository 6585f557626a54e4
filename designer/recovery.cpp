#include "designer/recovery.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <utility>

#include "console/basic_error.h"
#include "console/colours.h"
#include "console/screen_image_file.h"
#include "designer/designer.h"
#include "designer/files.h"

namespace designer {
namespace {

constexpr std::size_t kNotesRecovery = kSlotCount;

bool isHelpPage(std::string_view name) {
  return std::any_of(kHelpFiles.begin(), kHelpFiles.end(),
                     [name](const DesignerFile& f) { return f.name == name; });
}

// A page as start-up's clear leaves it: blanks in bright white on black.
std::uint64_t startupPageDigest() {
  std::array<std::uint8_t, console::kImageBytes> page{};
  for (std::size_t i = 0; i < page.size(); i += 2) {
    page[i] = ' ';
    page[i + 1] = static_cast<std::uint8_t>(
        console::attributeFor(console::colour::BrightWhite, console::colour::Black));
  }
  return console::imageDigest(page);
}

}  // namespace

std::vector<RecoveryWrite> planRecovery(const RecoveryState& state) {
  std::vector<RecoveryWrite> slots;
  std::vector<RecoveryWrite> notes;
  for (int page = 0; page < kSlotCount; ++page) {
    const auto slot = static_cast<std::size_t>(page);
    const std::uint64_t now = state.pageDigests[slot];
    // What the page's owner (the slot, or the notes pad) last had on disk.
    auto lastOnDisk = [&](std::string_view file, std::uint64_t otherwise) {
      const auto* r = state.log.of(page, file);
      return r ? r->digest : otherwise;
    };
    const std::uint64_t slotOnDisk = lastOnDisk(kSlotFiles[slot].name, state.blankDigest);

    // The owner's own content: on the page, or under a help page it shows unchanged.
    RecoveryWrite content{{}, page, {}, now};
    const auto* latest = state.log.latest(page);
    if (latest && !latest->saved && isHelpPage(latest->name) && latest->digest == now) {
      const auto* covered = state.log.of(page, kHelpCovers.name);
      if (!covered) continue;  // nothing of the owner's is known to be anywhere else
      content = {{}, page, kHelpCovers.name, covered->digest};
    }

    if (page == state.notesPage) {
      const auto* notesLoaded = state.log.of(page, kNotesFile.name);
      if (!notesLoaded || content.digest != notesLoaded->digest) {
        content.name = kRecoveryFiles[kNotesRecovery];
        notes.push_back(content);
      }
      // The drawing under the pad waits in its temporary file.
      const auto* covered = state.log.of(page, kNotesCovers.name);
      if (covered && covered->saved && covered->digest != slotOnDisk)
        slots.push_back({kRecoveryFiles[slot], page, kNotesCovers.name, covered->digest});
    } else if (content.digest != slotOnDisk) {
      content.name = kRecoveryFiles[slot];
      slots.push_back(content);
    }
  }
  slots.insert(slots.end(), notes.begin(), notes.end());
  return slots;
}

namespace {

// Copies the drawing a temporary file holds for a page to `to`, unless the file is not the
// drawing we wrote there (gone, cut short, or changed on disk since).
bool copyFromFile(console::FileStore& files, const RecoveryWrite& w, std::uint8_t* to) {
  try {
    const auto file = files.readFile(std::string(w.fromFile),
                                     console::kImageHeaderBytes + console::kImageBytes);
    const console::DecodedImage image = console::decodeImage(file);
    if (image.bytes.size() < static_cast<std::size_t>(console::kImageBytes)) return false;
    const auto bytes = image.bytes.first(console::kImageBytes);
    if (console::imageDigest(bytes) != w.digest) return false;
    std::copy(bytes.begin(), bytes.end(), to);
    return true;
  } catch (const console::BasicError&) {
    return false;
  }
}

}  // namespace

RecoveryOutcome writeRecoveryFiles(Designer& d) {
  RecoveryOutcome outcome;
  // Before editing begins (the title screen, the start-up loads) nothing is the user's yet.
  if (!d.keys.trap(1).handler) return outcome;
  console::TextConsole& con = d.con;
  std::string_view current;  // the file being written, for a failure outside its own try
  try {
    RecoveryState state{con.imageFiles(), {}, d.s.notesPageOffset, startupPageDigest()};
    if (state.notesPage >= 0) state.notesPage /= console::kPageStride;
    for (int page = 0; page < kSlotCount; ++page)
      state.pageDigests[static_cast<std::size_t>(page)] = console::pageImageDigest(con, page);
    console::FileStore& files = con.platform().files();
    for (const RecoveryWrite& w : planRecovery(state)) {
      current = w.name;
      const std::vector<std::string> targets = recoveryTargets(files, w.name);
      const int offset = w.page * console::kPageStride;
      // The bytes go through a copy of text memory, so that the file says the page it is from.
      std::array<std::uint8_t, console::kTextMemoryBytes> memory = con.textMemory();
      if (!w.fromFile.empty() && !copyFromFile(files, w, memory.data() + offset)) {
        outcome.lost.push_back(targets.front() + " (" + std::string(w.fromFile) +
                               ", which held it, is gone or has changed)");
        continue;
      }
      const auto image = console::encodeImage(memory, offset, console::kImageBytes);
      // A name that will not take the file gives way to the next; the first one's failure is
      // the one told when none does.
      std::string firstFailure;
      for (const std::string& target : targets) {
        try {
          files.replaceFile(target, image);
          outcome.kept.push_back(target);
          firstFailure.clear();
          break;
        } catch (const console::BasicError& e) {
          if (firstFailure.empty())
            firstFailure = target + " (" + std::string(console::errorMessage(e.code())) +
                           (e.reason().empty() ? "" : ": " + e.reason()) + ")";
        }
      }
      // This one is lost to a file error; the others may still be written.
      if (!firstFailure.empty()) outcome.lost.push_back(firstFailure);
    }
  } catch (const std::exception& e) {
    outcome.lost.push_back((current.empty() ? std::string("the work") : std::string(current)) +
                           " (" + e.what() + ")");
  }
  return outcome;
}

namespace {

struct AtExit {
  Designer* designer = nullptr;
  std::function<void(const RecoveryOutcome&)> report;
};
AtExit& atExit() {
  static AtExit* const kept = new AtExit;  // never destroyed: exit() may still need it
  return *kept;
}

void keepWorkNow() {
  AtExit& a = atExit();
  Designer* d = std::exchange(a.designer, nullptr);
  if (d == nullptr) return;
  const RecoveryOutcome outcome = writeRecoveryFiles(*d);
  if (a.report) a.report(outcome);
}

}  // namespace

void KeepWorkAtExit::registerHook() {
  static const bool registered = std::atexit(keepWorkNow) == 0;
  (void)registered;
}

KeepWorkAtExit::KeepWorkAtExit(Designer& d, std::function<void(const RecoveryOutcome&)> report) {
  registerHook();
  atExit() = {&d, std::move(report)};
}

KeepWorkAtExit::~KeepWorkAtExit() { atExit() = {}; }

namespace {

// Version 0 is the .SAV name itself, 1 to 9 its .SV1 to .SV9.
std::string versionName(std::string_view savName, int version) {
  std::string name(savName);
  if (version > 0) name.replace(name.size() - 3, 3, "SV" + std::to_string(version));
  return name;
}

std::string_view stemOf(std::string_view name) { return name.substr(0, name.find('.')); }

}  // namespace

std::vector<std::string> recoveryTargets(console::FileStore& files, std::string_view savName) {
  std::vector<std::string> free;
  for (int version = 0; version <= kRecoveryVersions; ++version) {
    std::string name = versionName(savName, version);
    if (!files.hasEntry(name)) free.push_back(std::move(name));
  }
  if (!free.empty()) return free;
  // All there: the oldest further version that is a file (a link to nothing has no age).
  int oldest = 1;
  std::int64_t oldestTime = INT64_MAX;
  for (int version = 1; version <= kRecoveryVersions; ++version) {
    const std::optional<std::int64_t> time = files.modifiedAt(versionName(savName, version));
    if (time && *time < oldestTime) {
      oldest = version;
      oldestTime = *time;
    }
  }
  return {versionName(savName, oldest)};
}

std::vector<std::string> recoveryReport(const RecoveryOutcome& outcome) {
  std::vector<std::string> lines;
  for (const std::string& name : outcome.kept)
    lines.push_back("vidpad: unsaved work kept in " + name + "; rename it to " +
                    std::string(stemOf(name)) + ".BLD to take it back");
  if (!outcome.lost.empty()) {
    std::string names;
    for (const std::string& name : outcome.lost) names += (names.empty() ? "" : ", ") + name;
    lines.push_back("vidpad: unsaved work could NOT be kept: " + names);
  }
  return lines;
}

std::vector<std::string> recoveryFilesPresent(console::FileStore& files) {
  std::vector<std::string> names;
  for (std::string_view sav : kRecoveryFiles)
    for (int version = 0; version <= kRecoveryVersions; ++version)
      names.push_back(versionName(sav, version));
  return files.filesAmong(names);
}

constexpr std::string_view kNoticeLead = "UNSAVED WORK KEPT:";
constexpr std::string_view kNoticeHint = " (SEE README)";
// Every .SAV name at once fits the row.
static_assert(kNoticeLead.size() + 4 * 10 + 13 <= kRecoveryNoticeWidth);

std::string recoveryNotice(std::span<const std::string> present) {
  if (present.empty()) return {};
  // One entry a file: its name, then the extensions of its other versions, three or more in a
  // row as a range (SV1-SV4).
  struct Named {
    std::string text;
    std::size_t files = 0;
  };
  std::vector<Named> entries;
  for (std::size_t i = 0; i < present.size();) {
    const std::string_view stem = stemOf(present[i]);
    std::vector<std::string_view> exts;
    for (; i < present.size() && stemOf(present[i]) == stem; ++i)
      exts.push_back(std::string_view(present[i]).substr(stem.size() + 1));
    Named entry{std::string(stem) + ".", exts.size()};
    for (std::size_t k = 0; k < exts.size();) {
      std::size_t end = k + 1;  // one past the run of versions numbered on from exts[k]
      if (exts[k].starts_with("SV"))
        while (end < exts.size() && exts[end][2] == exts[end - 1][2] + 1) ++end;
      if (k > 0) entry.text += ',';
      if (end - k >= 3) {
        entry.text += std::string(exts[k]) + "-" + std::string(exts[end - 1]);
        k = end;
      } else {
        entry.text += exts[k];
        ++k;
      }
    }
    entries.push_back(std::move(entry));
  }
  std::string line(kNoticeLead);
  std::size_t shownFiles = 0;
  for (std::size_t e = 0; e < entries.size(); ++e) {
    const bool last = e + 1 == entries.size();
    // Room for the count of what does not fit, unless this is the last entry.
    const std::size_t reserve = last ? 0 : std::string(" +50 MORE").size();
    if (line.size() + 1 + entries[e].text.size() + reserve > kRecoveryNoticeWidth) break;
    (line += ' ') += entries[e].text;
    shownFiles += entries[e].files;
  }
  if (shownFiles < present.size())
    line += " +" + std::to_string(present.size() - shownFiles) + " MORE";
  if (line.size() + kNoticeHint.size() <= kRecoveryNoticeWidth) line += kNoticeHint;
  return line;
}

}  // namespace designer

// Speed of the pieces on the path from a key to the screen: text output, the screen writer's
// update (a whole frame against one changed cell), the key decoder on a paste, the designer
// handling typed keys headless, its menus opened and closed, a page saved and loaded through
// the real file system, and undo: its boundary between two keys, and its memory after 10,000
// changes.
// Machines are shared: compare the figures of one run with each other, not across runs.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "console/key_source.h"
#include "console/program_end.h"
#include "console/screen_image_file.h"
#include "console/text_console.h"
#include "designer/designer.h"
#include "designer/undo_recorder.h"
#include "platform/headless/headless_platform.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/screen_writer.h"

namespace {

struct Rig {
  explicit Rig(std::string dir = ".") : platform(std::move(dir)) {}
  platform::HeadlessPlatform platform;
  console::KeySource keys{platform};
  console::TextConsole con{platform, keys};
};

void textOutputScrolling(benchmark::State& state) {
  Rig rig;
  const std::string line(80, 'x');
  rig.con.placeCursor(24, 1);
  for (auto _ : state) rig.con.printText(line);  // every line scrolls rows 1 to 24
  state.SetItemsProcessed(state.iterations() * 80);
}
BENCHMARK(textOutputScrolling);

console::Frame frameOf(const std::array<std::uint8_t, console::kPageBytes>& cells) {
  console::Frame frame{std::span<const std::uint8_t, console::kPageBytes>(cells)};
  frame.cursorShown = true;
  return frame;
}

// arg 0: every cell changes between frames; arg 1: one cell changes.
void screenWriterUpdate(benchmark::State& state) {
  platform::ScreenWriter writer(platform::TerminalCaps{true, false});
  std::array<std::uint8_t, console::kPageBytes> a{}, b{};
  for (std::size_t i = 0; i < a.size(); i += 2) {
    a[i] = static_cast<std::uint8_t>('A' + i % 26);
    a[i + 1] = static_cast<std::uint8_t>(i % 128);
    b[i] = state.range(0) ? a[i] : static_cast<std::uint8_t>('a' + i % 26);
    b[i + 1] = state.range(0) ? a[i + 1] : static_cast<std::uint8_t>((i / 2) % 128);
  }
  b[2 * 1000] = '#';
  std::size_t bytes = 0;
  bool flip = false;
  for (auto _ : state) {
    std::string out = writer.update(frameOf(flip ? a : b), true, {80, 25});
    bytes += out.size();
    flip = !flip;
  }
  state.counters["bytes/frame"] =
      benchmark::Counter(static_cast<double>(bytes) / static_cast<double>(state.iterations()));
}
BENCHMARK(screenWriterUpdate)->Arg(0)->Arg(1);

void keyDecoderPaste(benchmark::State& state) {
  std::string paste;
  while (paste.size() < 65536) paste += "Hello, world \xe2\x95\x90\xe2\x95\x97 \x1b[A\x1b[1;5P\r";
  std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(paste.data()),
                                      paste.size());
  std::vector<console::KeyEvent> out;
  for (auto _ : state) {
    platform::KeyDecoder decoder;
    out.clear();
    decoder.feed(bytes, 0, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(paste.size()));
}
BENCHMARK(keyDecoderPaste);

// Runs the designer until the scripted keys run out.
void runUntilKeysRunOut(designer::Designer& d) {
  try {
    designer::runDesigner(d);
  } catch (const platform::ScriptEnded&) {
  }
}

// A temporary folder holding four blank slot files, so that start-up goes straight to editing.
class SlotFolder {
 public:
  SlotFolder() : path_((std::filesystem::temp_directory_path() / "vidpad-bench-XXXXXX").string()) {
    if (!::mkdtemp(path_.data())) {
      path_.clear();
      return;
    }
    std::string image{'\xfd', '\x00', '\xb8', '\x00', '\x00', '\x00', '\x0f'};
    for (int i = 0; i < 1920; ++i) image += " \x07";
    image += '\x1a';
    image.resize(3968, '\0');
    for (char slot : std::string_view("ABCD"))
      std::ofstream(path_ + "/SCRN" + slot + ".BLD", std::ios::binary) << image;
  }
  ~SlotFolder() {
    if (!path_.empty()) std::filesystem::remove_all(path_);
  }
  SlotFolder(const SlotFolder&) = delete;
  SlotFolder& operator=(const SlotFolder&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// The folder, or the benchmark skipped with the reason.
bool haveFolder(const SlotFolder& folder, benchmark::State& state) {
  if (!folder.path().empty()) return true;
  state.SkipWithError("no temporary folder");
  return false;
}

// The whole designer: start-up over four blank slot files, then a page full of typed keys
// arriving at once; each key passes undo's boundary, and the page is one run of typing.
void designerTyping(benchmark::State& state) {
  std::string text;
  for (int i = 0; i < 1920; ++i) text.push_back(static_cast<char>('A' + i % 26));
  SlotFolder folder;
  if (!haveFolder(folder, state)) return;
  for (auto _ : state) {
    Rig rig(folder.path());
    rig.platform.type(" ").pause(1).type(text);
    designer::Designer d(rig.con);
    runUntilKeysRunOut(d);
  }
  state.SetItemsProcessed(state.iterations() * 1920);
}
BENCHMARK(designerTyping)->Unit(benchmark::kMillisecond);

// The whole designer: a menu opened and closed (F1, F2 or F4, then F10) 100 times, each key
// given when the program waits for it, as after its bar is drawn.
void designerMenuOpenClose(benchmark::State& state) {
  static constexpr std::array<std::string_view, 3> kMenuKeys{"F1", "F2", "F4"};
  const std::string_view key = kMenuKeys[static_cast<std::size_t>(state.range(0))];
  SlotFolder folder;
  if (!haveFolder(folder, state)) return;
  for (auto _ : state) {
    Rig rig(folder.path());
    rig.platform.type(" ");
    for (int i = 0; i < 100; ++i) rig.platform.press(key).press("F10");
    designer::Designer d(rig.con);
    runUntilKeysRunOut(d);
  }
  state.SetLabel(std::string(key) + " F10");
  state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(designerMenuOpenClose)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// Undo's boundary between two keys, on its own: the four pages compared with what they held
// before. arg 0: nothing changed (a cursor move, an empty poll); 1: a typed key that goes on a
// run of typing (the run's step taken anew from the page before its first key); 2: a key that
// is a step of its own.
void undoBoundary(benchmark::State& state) {
  std::array<std::uint8_t, console::kTextMemoryBytes> memory{};
  designer::UndoRecorder recorder;
  const designer::PagesNow now{memory};
  recorder.settle(now);
  const auto kind = state.range(0) == 1 ? designer::ActionKind::Typing : designer::ActionKind::Other;
  std::size_t cell = 0;
  for (auto _ : state) {
    recorder.begin(kind);
    if (state.range(0) != 0) {
      memory[2 * cell] = static_cast<std::uint8_t>(memory[2 * cell] + 1);
      cell = (cell + 1) % 80;  // a run along row 1, over and over
    }
    recorder.settle(now);
  }
  state.counters["history_KiB"] =
      static_cast<double>(recorder.histories().bytesHeld()) / 1024.0;
}
BENCHMARK(undoBoundary)->DenseRange(0, 2);

// Slot A's page full of text, every row different, so that each editing key changes it.
std::vector<std::uint8_t> fullPageFile() {
  std::array<std::uint8_t, console::kTextMemoryBytes> memory{};
  for (int i = 0; i < console::kImageBytes; i += 2) {
    memory[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>('a' + (i / 2) % 23);
    memory[static_cast<std::size_t>(i + 1)] = 0x1E;
  }
  return console::encodeImage(memory, 0, console::kImageBytes);
}

// The whole designer over 10,000 changes to slot A's full page, and what the undo histories
// hold at the end (history_KiB), beside the steps slot A keeps. arg 0: in groups of ten, six
// typed characters each followed by Right (a step each), Del, Ins, Alt-D and Alt-I at the
// cursor; arg 1: whole-page changes, Alt-I and Alt-D on row 1 in turn, each moving every row.
void designerTenThousandChanges(benchmark::State& state) {
  SlotFolder folder;
  if (!haveFolder(folder, state)) return;
  const auto file = fullPageFile();
  std::ofstream(folder.path() + "/SCRNA.BLD", std::ios::binary)
      .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  std::size_t bytes = 0, steps = 0;
  for (auto _ : state) {
    Rig rig(folder.path());
    rig.platform.type(" ");
    for (int i = 0; i < 10000; ++i) {
      if (state.range(0) == 1) {
        rig.platform.press(i % 2 ? "M-d" : "M-i");
        continue;
      }
      static constexpr std::array<const char*, 4> kEditingKeys{"Del", "Ins", "M-d", "M-i"};
      if (i % 10 < 6) {
        rig.platform.type(std::string(1, static_cast<char>('A' + i % 26))).press("Right");
      } else {
        rig.platform.press(kEditingKeys[static_cast<std::size_t>(i % 10 - 6)]);
      }
    }
    designer::Designer d(rig.con);
    runUntilKeysRunOut(d);
    bytes = d.undo.histories().bytesHeld();
    steps = d.undo.histories()[0].size();
  }
  state.counters["history_KiB"] = static_cast<double>(bytes) / 1024.0;
  state.counters["steps_kept"] = static_cast<double>(steps);
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(designerTenThousandChanges)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void imageSaveLoad(benchmark::State& state) {
  std::string dir = (std::filesystem::temp_directory_path() / "vidpad-bench-XXXXXX").string();
  if (!::mkdtemp(dir.data())) {
    state.SkipWithError("no temporary folder");
    return;
  }
  Rig rig(dir);
  for (auto _ : state) {
    console::saveImage(rig.con, "SCRNA.BLD", 0, console::kImageBytes);
    console::loadImage(rig.con, "SCRNA.BLD", 4096);
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(imageSaveLoad)->Unit(benchmark::kMicrosecond);

}  // namespace

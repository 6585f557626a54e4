// VIDPAD in a web page: the designer on the page's platform, over the files the page keeps in
// the browser's storage, and the functions the page calls (keys, files in and out, the page
// going away). The page fills the store before it starts the program (page/vidpad.js).
#include <emscripten.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "console/key_source.h"
#include "console/pc_keyboard.h"
#include "console/program_end.h"
#include "console/text_console.h"
#include "converter/convert_command.h"
#include "designer/designer.h"
#include "designer/recovery.h"
#include "platform/web/canvas_mouse.h"
#include "platform/web/dom_keys.h"
#include "platform/web/memory_file_store.h"
#include "platform/web/web_assets.h"
#include "platform/web/web_platform.h"
#include "platform/web/web_transfers.h"

EM_JS(void, vidpad_js_saved, (const char* name, const std::uint8_t* bytes, int size), {
  Module.vidpadPage.saved(UTF8ToString(name), HEAPU8.slice(bytes, bytes + size));
});
EM_JS(void, vidpad_js_ended, (int exitCode), { Module.vidpadPage.ended(exitCode); });

namespace {

using platform::web::MemoryFileStore;
using platform::web::WebPlatform;

platform::font::PcGlyphs shippedGlyphs() {
  platform::font::PcGlyphs glyphs{};
  for (std::size_t code = 0; code < 256; ++code)
    std::memcpy(glyphs[code].data(), &platform::web::kShippedGlyphs[code * 16], 16);
  return glyphs;
}

const platform::font::PcGlyphs& glyphs() {
  static const platform::font::PcGlyphs g = shippedGlyphs();
  return g;
}

MemoryFileStore& store() {
  static MemoryFileStore s;
  return s;
}

std::unique_ptr<WebPlatform> thePlatform;
designer::Designer* running = nullptr;  // while the designer runs
std::string result;                     // what the last call handed back

}  // namespace

extern "C" {

// Files from the page's storage, before the program starts.
EMSCRIPTEN_KEEPALIVE void vidpad_restore_file(const char* name, const std::uint8_t* bytes, int size) {
  store().restore(name, {bytes, bytes + size});
}

EMSCRIPTEN_KEEPALIVE int vidpad_dom_key(const char* code, const char* key, int mods) {
  const platform::web::DomKeyResult r =
      platform::web::pcKeysForDom(code, key, static_cast<unsigned>(mods));
  if (thePlatform)
    for (const console::KeyEvent& k : r.keys) thePlatform->arrive(k);
  return r.taken ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE void vidpad_paste(const char* utf8) {
  if (!thePlatform) return;
  for (const console::KeyEvent& k : platform::web::pcKeysForPaste(utf8)) thePlatform->arrive(k);
}

// A key by its name in the PC keyboard table ("C-PgUp", "M-d", "Break"): the page's row of
// keys that browsers keep for themselves.
EMSCRIPTEN_KEEPALIVE int vidpad_named_key(const char* name) {
  const std::optional<console::KeyEvent> k = console::keyboard::keyByName(name);
  if (!k || !thePlatform) return 0;
  thePlatform->arrive(*k);
  return 1;
}

// The mouse at a pixel of the canvas (the PC's pixels): action 1 the left button pressed, 2 moved
// with it held, 3 released, 4 the right button pressed (console::MouseAction's values).
EMSCRIPTEN_KEEPALIVE void vidpad_mouse(int action, int x, int y) {
  static platform::web::CanvasMouse mouse;
  if (!thePlatform || action < 1 || action > 4) return;
  if (const auto e = mouse.event(static_cast<console::MouseAction>(action), x, y))
    thePlatform->arrive(*e);
}

// The page is going away: the work that changed is kept as on a hang-up.
EMSCRIPTEN_KEEPALIVE void vidpad_page_closing() {
  if (running == nullptr) return;
  const designer::RecoveryOutcome kept = designer::writeRecoveryFiles(*running);
  for (const std::string& name : kept.kept) std::printf("vidpad: unsaved work kept in %s\n", name.c_str());
  for (const std::string& name : kept.lost)
    std::printf("vidpad: unsaved work could NOT be kept: %s\n", name.c_str());
}

EMSCRIPTEN_KEEPALIVE void vidpad_hold_phases(int hold) {
  if (!thePlatform) return;
  thePlatform->holdPhases(hold ? std::optional<platform::BlinkPhases>({true, true}) : std::nullopt);
}

// PAGEDATA's command line over the page's files (arguments one a line); the exit status, with
// the program (-o -) or the messages in the result.
EMSCRIPTEN_KEEPALIVE int vidpad_pagedata(const char* lines) {
  std::vector<std::string> args;
  std::string arg;
  for (const char* p = lines; *p; ++p) {
    if (*p == '\n') {
      args.push_back(arg);
      arg.clear();
    } else {
      arg += *p;
    }
  }
  if (!arg.empty()) args.push_back(arg);
  const converter::CommandOutcome outcome = converter::runCommandLine(args, store());
  result = outcome.exitCode == converter::kExitWritten ? outcome.standardOutput
                                                       : outcome.standardError;
  return outcome.exitCode;
}

// A file of the outside (.BLD, .ANS, .BIN, .TXT) into the page's file target; "" on success,
// else why not, in the result.
EMSCRIPTEN_KEEPALIVE int vidpad_import(const char* target, const char* sourceName,
                                       const std::uint8_t* bytes, int size) {
  result = platform::web::importScreen(store(), target, sourceName, {bytes, bytes + size});
  return result.empty() ? 0 : 1;
}

// The picture of a screen file (640x384 RGBA in the result), as bldtool export draws it.
EMSCRIPTEN_KEEPALIVE int vidpad_picture(const char* name) {
  const std::optional<std::string> pixels = platform::web::screenPicture(store(), name, glyphs());
  if (!pixels) return 0;
  result = *pixels;
  return 1;
}

// A file of the store, in the result; 0 when there is none.
EMSCRIPTEN_KEEPALIVE int vidpad_file(const char* name) {
  const std::vector<std::uint8_t>* bytes = store().find(name);
  if (bytes == nullptr) return 0;
  result.assign(bytes->begin(), bytes->end());
  return 1;
}

// The work kept for a slot file (SCRNA.SAV for SCRNA.BLD) back in its place, as `mv` takes it
// back on disk; "" when done, else why not, in the result.
EMSCRIPTEN_KEEPALIVE int vidpad_take_back(const char* slotFile) {
  result = platform::web::takeBackKeptWork(store(), slotFile);
  return result.empty() ? 0 : 1;
}

EMSCRIPTEN_KEEPALIVE const char* vidpad_result() { return result.data(); }
EMSCRIPTEN_KEEPALIVE int vidpad_result_size() { return static_cast<int>(result.size()); }

}  // extern "C"

int main() {
  MemoryFileStore& files = store();
  for (std::size_t i = 0; i < platform::web::kShippedFileCount; ++i) {
    const platform::web::ShippedFile& f = platform::web::kShippedFiles[i];
    files.supply(f.name, {f.bytes, f.bytes + f.size});
  }
  files.onReplace = [](const std::string& name, const std::vector<std::uint8_t>& bytes) {
    vidpad_js_saved(name.c_str(), bytes.data(), static_cast<int>(bytes.size()));
  };
  platform::web::startFolder(files);
  thePlatform = std::make_unique<WebPlatform>(glyphs(), files);
  int exitCode = 0;
  {
    console::KeySource keys(*thePlatform);
    console::TextConsole con(*thePlatform, keys);
    designer::Designer d(con);
    running = &d;
    try {
      designer::runDesigner(d);
    } catch (const console::ProgramEnd& end) {
      exitCode = end.exitCode;
    }
    running = nullptr;
  }
  vidpad_js_ended(exitCode);
  return exitCode;
}

// VIDPAD played from a key script on the headless platform and its virtual clock, over the files
// of a folder, as `vidpad --play SCRIPT` runs it: the last frame is printed as text at the end.
#pragma once

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "console/platform.h"
#include "console/text_console.h"
#include "designer/recovery.h"
#include "platform/headless/headless_platform.h"
#include "platform/script/key_script.h"

namespace vidpad {

using platform::RecordedTone;
using platform::script::ScriptStep;

constexpr int kPlayScriptEnded = 3;  // the script ran out while the designer waited for a key
constexpr int kPlayFailed = 1;
constexpr int kPlayUsage = 2;

// Called with the platform before the designer starts.
using PreparePlatform = std::function<void(console::Platform&)>;

struct PlayOptions {
  std::string directory = ".";         // where the designer's files are read and written
  std::optional<std::string> dumpDir;  // each page also written there as PAGEn.BLD
  bool tones = false;                  // the tones sounded, on err
  PreparePlatform prepare;             // passed on to play
};

// What a played script left: the exit status (the designer's own when it ended, 0 after quitting;
// kPlayScriptEnded when the script ran out while it waited for a key), the last frame, the text
// memory, the tones and the virtual clock.
struct PlayOutcome {
  int status = 0;
  console::StoredFrame frame;
  std::array<std::uint8_t, console::kTextMemoryBytes> memory{};
  std::vector<RecordedTone> tones;
  console::Micros clock = 0;
  designer::RecoveryOutcome keptAtQuit;  // unsaved work that quitting kept in recovery files
};

// The next step of a script, nothing at its end. A mistake it finds (ScriptError, ScriptReadError)
// ends the run where it stands: what the steps before it did, saves included, stays done.
using StepSource = std::function<std::optional<ScriptStep>()>;
// Each tone as it sounds; set, the outcome keeps none.
using ToneSink = std::function<void(const RecordedTone&)>;

// Runs the designer over the files of directory, reading the steps only as the designer takes
// them. A wait begins once the designer waits for a key after the keys before it. Nothing is
// written but what the designer writes itself. prepare, when given, sees the platform before the
// designer starts (the program supplies its help pages through it).
PlayOutcome play(const StepSource& steps, const std::string& directory,
                 const PreparePlatform& prepare = {}, const ToneSink& tones = {});
PlayOutcome play(const std::vector<ScriptStep>& steps, const std::string& directory,
                 const PreparePlatform& prepare = {});

// play, then the frame goes to out and the pages to the dump folder; the tones go to err as they
// sound. Gives the exit status.
int playScript(const StepSource& steps, const PlayOptions& options, std::FILE* out, std::FILE* err);
int playScript(const std::vector<ScriptStep>& steps, const PlayOptions& options, std::FILE* out,
               std::FILE* err);

// The frame as text: its 25 rows of glyphs (trailing blanks trimmed), a blank line, its 25 rows
// of attributes as runs ("31x2 14x16" is two cells of 31 then sixteen of 14), then the cursor
// and the border.
std::string frameText(const console::StoredFrame& frame);

// One tone as the --tones lines show it: "tone 800 Hz 55 ms".
std::string toneLine(double frequencyHz, console::Micros duration);

// `vidpad --play SCRIPT|- [--dump DIR] [--tones] [FOLDER]`, options in any order: args are the
// words after the program's name; "-" reads the script from the descriptor inFd as the bytes
// come. The designer works in FOLDER (made when missing); the script and DIR are named from the
// current folder.
int runPlayCommand(const std::vector<std::string>& args, int inFd, std::FILE* out, std::FILE* err,
                   const PreparePlatform& prepare = {});

}  // namespace vidpad

// What VIDPAD's program entry shares with its two ways of reaching SDL. `vidpad` itself never
// loads SDL and its many libraries, so that it starts as fast as a terminal program should;
// asked for a window or for sound it hands the whole command over to `vidpad-sdl` beside it,
// which is the same program with SDL in (vidpad_sdl.cpp against vidpad_handoff.cpp).
#pragma once

#include "console/platform.h"
#include "designer/recovery.h"
#include "platform/terminal/terminal_platform.h"

#include <memory>

namespace vidpad {

struct Outcome {
  int exitCode = 0;
  int endSignal = 0;                   // SIGHUP or SIGTERM that ended the program, to die of
  designer::RecoveryOutcome recovery;  // the recovery files written on the way out, or not
};

// The designer on a platform until it ends, keeping the work if the platform goes away.
Outcome runDesigner(console::Platform& platform);

// The designer in a window of its own; with mouse, clicks and drags in it are the designer's.
Outcome runInWindow(char** argv, bool mouse);
// The sound device for tones on the terminal; nothing when there is none (said on stderr).
std::unique_ptr<platform::ToneOutput> openSoundDevice(char** argv);
// Gives back what SDL holds, if it was started.
void endSdl();

}  // namespace vidpad

// VIDPAD's routines share the console and the one session record through this context. Control
// never returns into a step a key trap interrupted: handlers continue at an entry point of the
// edit loop by throwing Resume, which the designer's one trampoline loop catches.
#pragma once

#include "console/key_source.h"
#include "console/text_console.h"
#include "designer/edit_session.h"

namespace designer {

// The places control continues at.
enum class Entry {
  RestartEditing,
  ArmKeyTraps,
  EditLoopTop,
  PollForKey,
  QuitProgram,
  StartupLoad,  // the start-up load of Resume::slot, then the ones after it
};

struct Resume {
  Entry entry;
  int slot = 0;
};

// Where a failure happened, as the error handler needs to know it.
// The start-up loads are numbered by their slot.
enum class FailurePlace {
  StartupLoadA = 0,
  StartupLoadB = 1,
  StartupLoadC = 2,
  StartupLoadD = 3,
  Elsewhere
};

struct Designer {
  explicit Designer(console::TextConsole& textConsole)
      : con(textConsole), keys(textConsole.keys()) {}
  console::TextConsole& con;
  console::KeySource& keys;
  EditSession s;
};

// Runs the designer until it ends (by quitting: console::ProgramEnd is thrown).
[[noreturn]] void runDesigner(Designer& d);

// Ends the running handler, if any, and continues at the entry point.
[[noreturn]] void continueAt(Designer& d, Entry entry, int slot = 0);

// Start-up: never returns, continues at restartEditing.
[[noreturn]] void startDesigner(Designer& d);
void showTitleScreen(Designer& d);
// Loads the slot files from firstSlot on, then continues at restartEditing.
[[noreturn]] void loadStartupSlots(Designer& d, int firstSlot);

// The edit loop's entry points; each runs on into the loop and never returns.
[[noreturn]] void runEntry(Designer& d, const Resume& at);
void drawStatusLine(Designer& d);
void blankLastCell(Designer& d);
void armKeyTrapHandlers(Designer& d);
void dispatchExtendedKey(Designer& d);

// Trap handlers.
[[noreturn]] void cursorUp(Designer& d);
[[noreturn]] void cursorDown(Designer& d);
[[noreturn]] void cursorLeft(Designer& d);
[[noreturn]] void cursorRight(Designer& d);
[[noreturn]] void spareKeyHandler(Designer& d);
[[noreturn]] void quitProgram(Designer& d);

// The one error handler: shows the failure and resumes at the place it chooses.
[[noreturn]] void recoverFromError(Designer& d, int errorNumber, FailurePlace place);

}  // namespace designer

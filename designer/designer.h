// VIDPAD's routines share the console and the one session record through this context. Control
// never returns into a step a key trap interrupted: handlers continue at an entry point by
// calling continueAt, which throws Resume to the designer's one trampoline (trampoline.cpp).
// designer/README.md draws the chain.
#pragma once

#include <cstdint>
#include <array>
#include <functional>
#include <optional>

#include "console/basic_error.h"
#include "console/key_source.h"
#include "console/text_console.h"
#include "designer/block_edits.h"
#include "designer/edit_session.h"
#include "designer/glyph_picker.h"
#include "designer/recovery.h"
#include "designer/undo_recorder.h"

namespace designer {

// The places control continues at. The trampoline runs the first three itself; the other four
// are the edit loop's entry points.
enum class Entry {
  StartDesigner,
  StartupLoad,  // the start-up loads from Resume::slot on (4: none left, editing starts)
  QuitProgram,
  RestartEditing,
  ArmKeyTraps,
  EditLoopTop,
  PollForKey,
};

struct Resume {
  Entry entry;
  int slot = 0;
  friend bool operator==(const Resume&, const Resume&) = default;
};

// Where a file operation that fails was made: the error handler resumes by it.
struct FailurePlace {
  enum class Kind {
    StartupLoad,
    Editing,
    // A load into the current page while the page's own content waits in a file, which the
    // error handler loads back: the help viewer's pages (the slot in kHelpCovers), opening the
    // notes pad (the slot in kNotesCovers), closing it (the notes in kNotesFile); files.h.
    HelpShown,
    NotesOpening,
    NotesClosing,
    // Saving the notes on the way out: the quit answer then leaves without that save.
    QuitNotesSave,
  };
  Kind kind = Kind::Editing;
  int slot = 0;  // the slot of a start-up load
  friend bool operator==(const FailurePlace&, const FailurePlace&) = default;
};

struct Designer {
  explicit Designer(console::TextConsole& textConsole)
      : con(textConsole), keys(textConsole.keys()) {}
  console::TextConsole& con;
  console::KeySource& keys;
  EditSession s;
  // The marked block, the designer's clipboard and the mouse (block_keys.cpp).
  struct Blocks {
    std::optional<Cursor> mark;  // the corner Alt-B set on the current page
    Clip clipboard;              // outlives slot switches
    std::optional<Cursor> pressedAt;  // where the left button went down on a drawing cell
    bool dragging = false;            // and it has moved off that cell since
    // The function key a click on each column of row 25 answers (0: none), from the last bar.
    std::array<std::uint8_t, 81> barKeys{};
  } blocks;

  // Set by loadIntoPage for each start-up slot load and each load that replaces a page's own
  // content, and by the notes save of quitting; editing otherwise.
  FailurePlace failurePlace;
  // The notes could not be saved on the way out and the user chose to quit all the same.
  bool quitWithoutNotesSave = false;
  // The unsaved work quitting kept in recovery files, for the program to report.
  RecoveryOutcome keptAtQuit;
  // Undo and redo of every drawing (undo_keys.cpp).
  UndoRecorder undo;
  // The glyph picker opens on the code last typed from it.
  int lastPickedCode = 1;
  // Row 25 shows the cell inspector's line until the next key.
  bool inspectorShown = false;
};

// Told of each step of the edit loop once it has run, with the entry it ran (restartEditing has
// then drawn the status line); for a caller that watches the session, such as a test.
using StepWatch = std::function<void(Entry)>;

// Runs the designer until it ends (by quitting: console::ProgramEnd is thrown).
[[noreturn]] void runDesigner(Designer& d, const StepWatch& watch = {});

// Ends the running handler, if any, and continues at the entry point.
[[noreturn]] void continueAt(Designer& d, Entry entry, int slot = 0);

// Start-up: continues at restartEditing through the slot loads.
[[noreturn]] void startDesigner(Designer& d);
void showTitleScreen(Designer& d);
// F1 to F10 type their numbers whenever their traps are off.
void defineAnswerSoftKeys(Designer& d);
// Loads the slot files from firstSlot on, then continues at restartEditing.
[[noreturn]] void loadStartupSlots(Designer& d, int firstSlot);

// The edit loop, from one of its four entry points; it never ends by itself.
[[noreturn]] void runEditLoop(Designer& d, Entry entry, const StepWatch& watch = {});
// The steps of the loop: each does its part and gives the entry the loop goes on at.
Entry restartEditing(Designer& d);
Entry armKeyTraps(Designer& d);
Entry editLoopTop(Designer& d);
Entry pollForKey(Designer& d);
void drawStatusLine(Designer& d);
void blankLastCell(Designer& d);
void armKeyTrapHandlers(Designer& d);
// A two-byte key the poll returned, by its scan code: the editing keys; others are ignored.
Entry dispatchExtendedKey(Designer& d, std::uint8_t scanCode);

// The boundary between two actions, which the edit loop and the trap handlers mark: the pages
// are compared for undo steps (undo_keys.cpp). A key or trap that begins an action says which
// kind it is; row 25 then gets back the status line if the inspector had it.
void actionBoundary(Designer& d);
void actionBegins(Designer& d, ActionKind kind);
// Alt-Z and Alt-Y: the current page's last step undone, or the next one redone, with its
// cursor; two beeps when there is none.
void undoStep(Designer& d);
void redoStep(Designer& d);
// Alt-G: the glyph picker, until Esc or Alt-G; Alt-Q: the cell inspector's line on row 25.
void pickGlyphs(Designer& d);
void inspectCell(Designer& d);
// Block marking and the block keys (Alt-B, Alt-K, Alt-W, Alt-F, Alt-R, Alt-P), and mouse events,
// by the scan code the poll returned; nothing for any other key.
std::optional<Entry> dispatchBlockKey(Designer& d, std::uint8_t scanCode);
// The mark goes, and its highlight with it.
void dropMark(Designer& d);
// The highlight follows the mark and the cursor; the edit loop calls it before each poll.
void showMark(Designer& d);
// The drawing colours become those of the cell, with Alt-='s falling pair of tones.
void pickUpColoursOf(Designer& d, int row, int col);

// Trap handlers. Each ends by continuing at an entry point, or ends the program.
[[noreturn]] void screenMenu(Designer& d);
[[noreturn]] void colourMenu(Designer& d);
[[noreturn]] void fileMenu(Designer& d);
[[noreturn]] void alignMenu(Designer& d);
[[noreturn]] void helpViewer(Designer& d);
[[noreturn]] void spareKeyHandler(Designer& d);
[[noreturn]] void quitProgram(Designer& d);
[[noreturn]] void cursorUp(Designer& d);
[[noreturn]] void cursorDown(Designer& d);
[[noreturn]] void cursorLeft(Designer& d);
[[noreturn]] void cursorRight(Designer& d);

// Where the error handler's continue answer resumes after a failure at the given place.
Resume resumeAfterFailure(const FailurePlace& place);
// The one error handler: shows the failure, asks continue or quit and continues at the place
// the resume table gives (or at quitProgram).
[[noreturn]] void recoverFromError(Designer& d, console::ErrorCode error,
                                   const FailurePlace& place);

}  // namespace designer

// Alt-G, the glyph picker, and Alt-Q, the cell inspector. The picker's table is an overlay on the
// frame, so text memory (and whatever is saved, dumped or kept on a hang-up from it) holds only
// the drawing under it; the key traps and the function keys' answer texts are off while it is
// open, so that every key comes to it as itself.
#include <string>

#include "designer/cell_inspector.h"
#include "designer/designer.h"
#include "designer/glyph_picker.h"
#include "designer/layout.h"
#include "designer/menus/menu_frame.h"
#include "designer/page_edits.h"

namespace designer {
namespace {

// While one lives, F1 to F10 give their own two-byte codes instead of a number, and the frame
// shows the overlay given last; both end with it, on every way out.
class PickerOpen {
 public:
  explicit PickerOpen(Designer& d) : d_(d) {
    for (int n = 1; n <= 10; ++n) d_.keys.defineSoftKey(n, "");
  }
  ~PickerOpen() {
    d_.con.hideOverlay();
    defineAnswerSoftKeys(d_);
  }
  PickerOpen(const PickerOpen&) = delete;
  PickerOpen& operator=(const PickerOpen&) = delete;

 private:
  Designer& d_;
};

// The code stored at the cursor in the drawing colours, as it is (a control code does nothing
// but show its glyph); the cursor moves on as after typing.
void storeCode(Designer& d, int code) {
  EditSession& s = d.s;
  const int at = s.page() + console::cellOffset(s.row(), s.col());
  d.con.pokeText(at, code);
  d.con.pokeText(at + 1, console::attributeFor(s.drawFg, s.drawBg));
  s.moveCursor(nextCell(s.cursor()));
}

}  // namespace

void pickGlyphs(Designer& d) {
  PickerOpen open(d);
  PickerState picker;
  picker.code = d.lastPickedCode;
  for (;;) {
    picker.tableLeft = pickerTableLeft(picker.tableLeft, d.s.cursor());
    d.con.showOverlay(pickerOverlay(picker));
    std::string key;
    while (key.empty()) key = d.keys.pollKeyboard();  // an empty poll waits for input
    const PickerAction action = pickerKey(picker, key);
    if (action == PickerAction::Leave) return;
    if (action == PickerAction::Type) {
      // Each glyph typed is an undo step of its own; the picker itself never is one.
      actionBegins(d, ActionKind::Other);
      storeCode(d, picker.code);
      d.lastPickedCode = picker.code;
      actionBoundary(d);
    }
  }
}

void inspectCell(Designer& d) {
  const EditSession& s = d.s;
  const Cursor at = s.cursor();
  const std::string line = padded(inspectorLine(s.page(), at, d.con.readCellChar(at.row, at.col),
                                                d.con.readCellAttr(at.row, at.col)));
  // Set first: a trap handler that starts while the line is drawn finds it to take back.
  d.inspectorShown = true;
  const int row25 = s.page() + console::cellOffset(kStatusRow, 1);
  const int attr = console::attributeFor(colours::ItemLabel, colours::BarBackground);
  for (std::size_t i = 0; i < line.size(); ++i) {
    d.con.pokeText(row25 + static_cast<int>(2 * i), static_cast<std::uint8_t>(line[i]));
    d.con.pokeText(row25 + static_cast<int>(2 * i) + 1, attr);
  }
}

}  // namespace designer

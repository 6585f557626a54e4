// The current slot's page as PageCells, by direct cell access: what the editing keys and undo
// write through.
#pragma once

#include "designer/designer.h"
#include "designer/page_edits.h"

namespace designer {

class SlotPage final : public PageCells {
 public:
  explicit SlotPage(Designer& d) : con_(d.con), base_(d.s.page()) {}
  int peek(int offset) override { return con_.peekText(base_ + offset); }
  void poke(int offset, int value) override { con_.pokeText(base_ + offset, value); }

 private:
  console::TextConsole& con_;
  int base_;
};

}  // namespace designer

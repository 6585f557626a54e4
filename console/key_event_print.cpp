// A key written to a stream as its name, for test output; in a file of its own so that a
// program that never prints a key links no stream code.
#include <ostream>

#include "console/key_event.h"
#include "console/pc_keyboard.h"

namespace console {

std::ostream& operator<<(std::ostream& os, const KeyEvent& event) {
  if (!event.isMouse()) return os << keyboard::keyName(event);
  constexpr const char* kActions[] = {"", "Press", "Drag", "Release", "RightPress"};
  return os << kActions[static_cast<int>(event.mouse)] << ' ' << event.row << ',' << event.col;
}

}  // namespace console

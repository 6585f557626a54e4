// Any text as a menu answer: its value is a number (never NaN), and the answer protocol's range
// check and conversion stay defined for every value.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "designer/menus/menu_frame.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view answer(reinterpret_cast<const char*>(data), size);
  const double value = designer::menuChoiceValue(answer);
  if (std::isnan(value)) std::abort();
  // As readChoice takes it: a choice 1..9 becomes an int, anything else is refused.
  if (value >= 1 && value <= 9) {
    const int choice = static_cast<int>(value);
    if (choice < 1 || choice > 9) std::abort();
  }
  // The same text again gives the same value.
  if (designer::menuChoiceValue(answer) != value) std::abort();
  return 0;
}

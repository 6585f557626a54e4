// What a command line asks of the BASIC program PAGEDATA writes: its form, its line numbers, the
// text page the screen goes to and whether it ends with a key wait. The defaults give the
// program the converter has always written.
#pragma once

#include <stdexcept>
#include <string>

namespace converter {

enum class Form { Data, Bload, Compact, Print };

// The interpreter's limits, which every form keeps.
constexpr int kMaxLineNumber = 65529;
constexpr int kLastPage = 3;

struct ProgramOptions {
  Form form = Form::Data;
  int start = 10;    // the first line number
  int step = 10;     // between one line number and the next
  int page = 0;      // the text page the screen goes to, 0 to kLastPage
  bool wait = true;  // the key prompt on row 25, the wait and the STOP at the end
  int border = -1;   // the border colour 0-15 set before the screen is drawn; -1 leaves it
};

// The program cannot be written with these options (its line numbers would pass the highest
// one); what() says why and what to change.
class ProgramRefused : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace converter

#include "tests/support/designer_fixture.h"

#include "console/program_end.h"

namespace testing_support {

void DesignerRig::run() {
  try {
    designer::runDesigner(d);
  } catch (const platform::ScriptEnded&) {
  } catch (const console::ProgramEnd& end) {
    exitCode = end.exitCode;
  }
}

}  // namespace testing_support

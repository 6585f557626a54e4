#include "designer/designer.h"

namespace designer {

void screenMenu(Designer& d) { spareKeyHandler(d); }

}  // namespace designer

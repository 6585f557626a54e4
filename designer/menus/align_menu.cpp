#include "designer/designer.h"

namespace designer {

void alignMenu(Designer& d) { spareKeyHandler(d); }

}  // namespace designer

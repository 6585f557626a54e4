#include "designer/designer.h"

namespace designer {

void helpViewer(Designer& d) { spareKeyHandler(d); }

}  // namespace designer

#include "designer/designer.h"

namespace designer {

void fileMenu(Designer& d) { spareKeyHandler(d); }

}  // namespace designer

#include "designer/designer.h"

namespace designer {

void colourMenu(Designer& d) { spareKeyHandler(d); }

}  // namespace designer

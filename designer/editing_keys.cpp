// The two-byte keys the edit loop's poll returns: the editing keys. Keys not listed are ignored.
#include "designer/designer.h"

namespace designer {

Entry dispatchExtendedKey(Designer&) { return Entry::PollForKey; }

}  // namespace designer

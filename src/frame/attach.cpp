// The routine the platform's runtime start-up calls on every attach and
// detach notification (reasons 0 to 3).  The library has nothing to set up
// or release, so it reports success for every reason.
#include "vek_internal.h"

namespace vek {

int vekAttachDetach(void* /*module*/, unsigned long /*reason*/, void* /*reserved*/) { return 1; }

}  // namespace vek

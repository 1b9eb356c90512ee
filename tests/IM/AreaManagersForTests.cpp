// Every test program of the client's windows starts with the managers the
// shell hands in at start-up; a test puts its own in front of one with
// CScopedAreaManager.
#include "IM/Shell/AreaManagers.h"

namespace {
const bool s_bRegistered = (RegisterAreaManagers(), true);
} // namespace

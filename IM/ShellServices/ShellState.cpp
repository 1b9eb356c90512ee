/*
 * Hands out one process-wide state object, created with its defaults on the first call.
 */
#include "IM/ShellServices/ShellState.h"

stShellState& GetShellState()
{
    static stShellState s_state;
    return s_state;
}

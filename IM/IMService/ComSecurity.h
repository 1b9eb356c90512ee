#pragma once
// The process's COM security: only processes of the current user may call
// the client's objects (games, the link handler, other copies of the
// client under the same account). Call once after COM is initialised on
// the main thread and before any object is registered or marshalled.
#include <objbase.h>

// S_OK, or COM's error; without it COM's defaults apply.
HRESULT InitUserOnlyComSecurity();

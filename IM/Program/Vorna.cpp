// The client program Vorna: its one application object. The framework's
// entry point runs it.
#include "IM/Shell/IMApp.h"

CIMApp theApp;

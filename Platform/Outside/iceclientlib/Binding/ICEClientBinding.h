#pragma once
// The late binding of iceclientlib.dll, compiled into the program that uses
// ICEClient. The program links the library's delay-import table, which
// ICEClientBind fills before the first call into it: it loads the library
// from the program's own folder by its full path and checks it has every
// operation the program takes from it, so a missing or older library is
// reported instead of stopping the program inside a call.
#include <string>
#include <vector>

// The decorated names of the operations this program takes from the library.
std::vector<std::string> ICEClientImports();

// True when ICEClient can be used. On false, *pMissing (when given) holds
// the first operation the library lacks, or is empty when the library
// itself cannot be loaded. Calling it again is harmless.
bool ICEClientBind(std::string* pMissing = nullptr);
